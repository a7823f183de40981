#pragma once

// Installs the DBA and data tools the main window opens.
void registerDbaTools();
