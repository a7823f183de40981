#pragma once

// Installs the SQL windows: the SqlWindows service that opens them (File > New > SQL Window and every
// other caller) and "SQL Window" among the kinds a script window can be changed to.
void registerSqlWindows();
