#pragma once

#include "platform/oracle/driver/OracleType.h"
#include "platform/oracle/oci/OciApi.h"

#include <QByteArray>
#include <QVariant>
#include <QVariantList>
#include <vector>

// How plain bind values travel: in one slot per row of a buffer the client library reads (and,
// for out values, writes).
enum class OciBufferForm {
    Text,       // SQLT_CHR, UTF-8, with a two-byte length per row
    LongText,   // SQLT_LVC: each slot starts with a four-byte length
    Number,     // SQLT_VNU through OracleNumber, exact
    Date,       // SQLT_DAT through OracleDate
    Binary,     // SQLT_BIN, with a two-byte length per row
    LongBinary, // SQLT_LVB: each slot starts with a four-byte length
};

// The values of one placeholder for one row, or for every row of an array execute, laid out as
// the client library expects: equally wide slots, an indicator per row (-1 for NULL) and, for the
// short forms, a length per row. Holds no handle, so it works without the library.
class OciBindBuffer
{
public:
    // Encodes a column of values (an invalid QVariant for NULL) of a type that is neither a
    // TIMESTAMP, a LOB locator nor a cursor; CLOB text and BLOB bytes travel as text and binary.
    // Slots are at least `outRoom` bytes wide, so that an out value fits. Values longer than a
    // two-byte length can say switch the column to a long form. Throws OracleError for a value
    // that does not convert.
    static OciBindBuffer encode(OracleType type, const QVariantList &values, qsizetype outRoom = 0);

    OciBufferForm form() const { return m_form; }
    oci::ub2 dataType() const;
    int rows() const { return int(m_indicators.size()); }
    qsizetype width() const { return m_width; }
    void *data() { return m_data.data(); }
    oci::sb2 *indicators() { return m_indicators.data(); }
    // nullptr for the long forms, whose slots carry their own length.
    oci::ub2 *lengths();

    // A row's value in the form OracleType.h gives for `type`; an invalid QVariant for NULL.
    // Throws OracleError when the library reports the value cut short.
    QVariant value(int row, OracleType type) const;

private:
    OciBindBuffer(OciBufferForm form, qsizetype width, int rows);
    void store(int row, const QByteArray &bytes);
    QByteArray bytesAt(int row) const;
    const char *slot(int row) const { return m_data.constData() + row * m_width; }

    OciBufferForm m_form;
    qsizetype m_width;
    QByteArray m_data;
    std::vector<oci::sb2> m_indicators;
    std::vector<oci::ub2> m_lengths;
};

// NULL for the client library: an invalid or null variant.
bool isNullBindValue(const QVariant &value);
