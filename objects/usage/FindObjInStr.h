#pragma once

#include <QString>

// Whether the text names the object: the name, compared without case, stands as a whole word, with no
// identifier character right before or after it (a double quote bounds it too). The owner is not used.
bool FindObjInStr(const QString &FindObjectOwner, const QString &FindObjectName, const QString &Text);
