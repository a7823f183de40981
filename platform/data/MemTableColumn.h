#pragma once

#include "platform/data/FieldKind.h"

#include <QVariant>
#include <memory>

// The values of one field of a memory table, one per stored row, held compactly by value class:
// integers, dates and times as 64-bit numbers, reals as doubles, text in one shared character
// pool, everything else as QVariant. Values given to `set` and `append` are already converted to
// the field's kind.
class MemTableColumn
{
public:
    virtual ~MemTableColumn() = default;
    virtual QVariant get(int row) const = 0;
    virtual void set(int row, const QVariant &value) = 0;
    virtual void append(const QVariant &value) = 0;
    virtual void remove(int row) = 0;
    virtual void clear() = 0;
    virtual void reserve(int rows) = 0;
    virtual int compare(int rowA, int rowB) const = 0; // nulls first
    virtual size_t memoryUsage() const = 0;            // bytes held, for measurements

    static std::unique_ptr<MemTableColumn> create(FieldKind kind);
};
