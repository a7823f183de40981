#pragma once

// The view editor's column-list box, kept in the preferences file (section "ViewEditor") so that it
// survives editors and sessions; false when missing.
bool ViewColumnListSetting();
// Written to the file at once; a failure to write is an Error naming the file.
void SaveViewColumnListSetting(bool on);
