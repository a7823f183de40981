/*
 * Limits a file to reading and writing by its owner when asked to, and otherwise leaves its
 * permissions alone and reports success.
 */
#include "core/files/FileAccess.h"

#include <QFileDevice>

bool applyFileAccess(QFileDevice &file, FileAccess access)
{
    if (access == FileAccess::Default)
        return true;
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
