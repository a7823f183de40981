#pragma once

// What the stand-in client library puts into and reads out of the caller's buffers: the describe of
// a select-list item, fetched values into defines, bind values out of binds and out values back.

#include "StandInHandles.h"

#include "platform/data/RowSink.h"
#include "platform/oracle/driver/BindValue.h"

namespace standin {

template<class T>
T *as(const void *handle)
{
    return dynamic_cast<T *>(static_cast<Handle *>(const_cast<void *>(handle)));
}

// A select-list item as the describe attributes give it.
struct Description
{
    ub2 dataType = SQLT_CHR;
    ub1 form = SQLCS_IMPLICIT;
    sb2 precision = 0;
    sb1 scale = 0;
    ub2 dataSize = 0;
    ub2 charSize = 0;
    const TypeDescriptor *type = nullptr;
};
Description describe(const ColumnInfo &column);
Parameter *newParameter(const ColumnInfo &column);

QString textOf(const QVariant &value);
QByteArray bytesOf(const QVariant &value);
QVariant lobContent(const LobLocator &locator);

// An executed cursor placed into a statement handle: a REF CURSOR bind or a nested cursor column.
void openOn(Statement &statement, ServiceContext *context, std::shared_ptr<DriverCursor> cursor);
// A fetched value into a define's row.
void putValue(Define &define, int row, const QVariant &value, ServiceContext *context);

OracleType bindType(const Bind &bind);
QVariant boundValue(const Bind &bind, int row);
// Writes an out value back into the bind's first row.
void putOutValue(Bind &bind, BindValue &value, ServiceContext *context);

// Rows the Demo puts straight into plain define buffers, without a QVariant per value.
class DefineSink : public RowSink
{
public:
    explicit DefineSink(Statement &statement);

    void putNull(int field) override;
    void putInteger(int field, qint64 value) override;
    void putReal(int field, double value) override;
    void putScaled(int field, qint64 mantissa, int scale) override;
    void putDateTime(int field, qint64 julianDay, int msecsOfDay) override;
    void putText(int field, QStringView text) override;
    void putUtf8(int field, QByteArrayView text) override;
    void putValue(int field, const QVariant &value) override;
    void endRow() override { ++m_row; }

private:
    Define &define(int field) const { return *m_defines[size_t(field)]; }
    sb2 &indicator(int field) const { return define(field).indicators[m_row]; }
    char *slot(int field) const;
    void putBytes(int field, QByteArrayView bytes) const;
    void putNumber(int field, qint64 mantissa, int scale);
    bool takesVarnum(int field) const;
    // A VARNUM of `size` bytes was written into the field's slot.
    void placedNumber(int field, int size);

    Statement &m_statement;
    std::vector<Define *> m_defines; // looked up once, not for every value
    int m_row = 0;
};

// Whether every define takes its value in its own buffer, so the rows can go in through a DefineSink.
bool plainDefines(const Statement &statement);

} // namespace standin
