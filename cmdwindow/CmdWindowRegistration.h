#pragma once

// Installs the command windows: the CmdWindows service that opens them (File > New > Command Window,
// the start window, the editor menu's "Command Window" target) and "Command Window" among the kinds
// a script window can be changed to.
void registerCmdWindows();
