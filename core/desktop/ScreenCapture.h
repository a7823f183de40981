#pragma once

class QWidget;

// What the keyboard's Print Screen key does on this desktop: a picture of the whole screen that `window`
// stands on goes to the clipboard. False when the screen could not be captured.
bool CopyScreenToClipboard(const QWidget &window);
