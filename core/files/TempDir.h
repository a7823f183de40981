#pragma once

#include <QString>

// The program's temporary folder: "tesmora-<uid>" under the system temporary folder, owned by the
// current user and open to no one else (mode 0700). Created when missing; throws Error when the name is
// taken by anything else (another user's folder, a symbolic link, a file). The path ends with "/".
QString GetTempDir();
