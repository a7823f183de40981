#pragma once

#include <QString>

// The version text shown by the splash and compared by the update check: major.minor.release.
extern QString Program_Version;

// The executable's version, three numbers joined by "."; never a build number.
QString GetAppVersion();

void InitProgramVersion();
