#pragma once

class EmulatorDatabase;

// DBMS_ALERT: REGISTER, REMOVE, REMOVEALL, SIGNAL (delivered when the signalling transaction commits,
// dropped when it rolls back), WAITONE and WAITANY (STATUS 0 with the alert, 1 after the timeout),
// SET_DEFAULTS (a polling interval, which signals delivered at once make needless). Alert names are
// upper-cased; a wait holds no database lock.
void registerAlertPackage(EmulatorDatabase &database);
