#pragma once

#include <QString>

// The statement with the passwords of its "identified by" clauses (and the old password of a
// "replace" clause after one) replaced by "********", so that it can be shown or saved.
QString MaskPasswords(const QString &sql);
