#pragma once

#include "platform/oracle/driver/ColumnInfo.h"
#include "platform/oracle/oci/OciColumnType.h"
#include "platform/oracle/oci/OciLongValueBuffer.h"
#include "platform/oracle/oci/OciSession.h"

#include <QByteArray>
#include <QVariant>
#include <vector>

// The fetch buffer of one select-list column for a batch of rows. LONG and LONG RAW columns are
// fetched a row at a time in pieces of any number, so no length limit cuts them short.
class RowSink;

class OciDefine
{
public:
    OciDefine(std::shared_ptr<OciSession> session, const OciColumnType &kind, const ColumnInfo &column, int leadingPrecision,
              int fractionPrecision);

    // Bytes one row takes, for choosing the batch size.
    qsizetype rowWidth() const { return m_width; }
    bool isPiecewise() const;

    // Allocates room for `rows` rows and defines the column at its 1-based position.
    void define(oci::OCIStmt *stmt, oci::ub4 position, int rows);

    // Piecewise columns: before each fetch, and for each piece the library asks for.
    void startRow();
    bool owns(const void *defineHandle) const { return defineHandle && defineHandle == m_handle; }
    void supplyPiece(oci::ub4 handleType, oci::ub1 piece);

    // The value of a fetched row of the batch, in the form OracleType.h gives.
    QVariant value(int row);
    // The same value put into `sink` as `field`: numbers, dates and text straight from the
    // buffer, LOBs with their content.
    void putInto(int row, RowSink &sink, int field);

private:
    QVariant number(int row) const;
    QVariant interval(int row) const;
    QVariant lob(int row);
    // A nested cursor's rows, fetched through its child statement.
    QVariant nestedRows(int row);
    QVariant pieces();
    // A collection's elements as nested rows, another object's value as NULL; frees the instance.
    QVariant objectValue(int row);
    const char *slot(int row) const { return m_data.constData() + row * m_width; }

    std::shared_ptr<OciSession> m_session;
    OciColumnType m_kind;
    OracleType m_type;
    QString m_name;
    int m_leadingPrecision;
    int m_fractionPrecision;
    qsizetype m_width = 0;
    QByteArray m_data;
    std::vector<oci::sb2> m_indicators;
    std::vector<oci::ub2> m_lengths;
    std::vector<OciHandle> m_descriptors;
    std::vector<void *> m_pointers;
    std::vector<void *> m_objects;
    oci::OCIDefine *m_handle = nullptr;
    OciLongValueBuffer m_pieces;
};
