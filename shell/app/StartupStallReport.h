#pragma once

class QObject;

// With TESMORA_REPORT_STARTUP_STALL=<seconds> in the environment, writes the longest stall of the event
// loop in those first seconds after the main window shows to standard error, as
// "startup_max_stall_ms=<n>": the start-up benchmark reads it to see that no deferred work holds a frame.
void reportStartupStallWhenAsked(QObject &owner);
