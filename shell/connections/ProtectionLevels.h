#pragma once

// How strongly a stored connection guards a kind of command once it is in use: the item index of its
// box in the connection manager.
enum ProtectionLevel : int { plAllow = 0, plRefuse = 1, plAsk = 2 };

// The protection levels of the connection in use. Cleared at every connect and log off, set from the
// stored connection after a connect.
struct TActiveConnectionSettings
{
    int ProtDropCmd = plAllow;
    int ProtExecProgWnd = plAllow;
    int ProtExecSQLTestWnd = plAllow;

    void ClearSettings() { *this = {}; }

    friend bool operator==(const TActiveConnectionSettings &, const TActiveConnectionSettings &) = default;
};

// The settings of the connection in use, for every window of the process (GUI thread).
TActiveConnectionSettings &ActiveConnectionSettings();

// The checks the guarded commands make before they run: true to go on. Level 1 shows the refusal in
// the error dialog, level 2 asks; below 1 allows and above 2 refuses silently.
bool CheckDropObjPermission();
bool CheckExecProgWndPermission();
bool CheckExecSQLTestWndPermission();
