#pragma once

#include "platform/dbf/DbfField.h"
#include "platform/dbf/DbfTextCodec.h"

#include <QByteArray>
#include <QVariant>

// The bytes of a value in its field of a record, for every type but memo: text through `codec`
// and left-aligned, numbers right-aligned with their digits kept and extra decimals rounded, dates
// "YYYYMMDD", logicals "T", "F" or "?". An invalid QVariant is null (blank). A value that does not
// fit its field is a DataError naming it.
QByteArray DbfFieldBytes(const DbfField &field, const QVariant &value, const DbfTextCodec &codec);
