#include "platform/oracle/oci/OciLongValueBuffer.h"

#include "platform/oracle/driver/OracleError.h"

#include <QLocale>
#include <algorithm>

using namespace oci;

OciLongValueBuffer::OciLongValueBuffer(QString valueName, ub4 pieceSize, qsizetype limit)
    : m_valueName(std::move(valueName))
    , m_pieceSize(pieceSize)
    , m_limit(limit)
{
}

void OciLongValueBuffer::clear()
{
    m_data.clear();
    m_used = 0;
    m_lastLength = 0;
    m_lastRoom = 0;
    m_pieces = 0;
    m_indicator = 0;
    m_returnCode = 0;
}

void OciLongValueBuffer::settleLastPiece()
{
    if (m_lastLength > m_lastRoom)
        throw OracleError(0, QStringLiteral("The client library reported %1 bytes of %2 in room for %3.")
                                 .arg(m_lastLength)
                                 .arg(m_valueName)
                                 .arg(m_lastRoom));
    m_used += m_lastLength;
    m_lastLength = 0;
    m_lastRoom = 0;
}

OciLongValueBuffer::Room OciLongValueBuffer::nextPiece()
{
    settleLastPiece();
    if (m_used >= m_limit)
        throw OracleError(0, QStringLiteral("%1 is larger than %2, the most the program reads of one value.")
                                 .arg(m_valueName, QLocale::c().formattedDataSize(m_limit)));
    const auto room = ub4(std::min<qsizetype>(m_pieceSize, m_limit - m_used));
    if (m_data.size() < m_used + room) {
        // Doubling keeps the copies of a long value linear in its size.
        m_data.resize(std::max(m_used + room, std::min(m_limit, 2 * m_data.size())));
    }
    ++m_pieces;
    m_lastRoom = room;
    m_lastLength = room;
    return {m_data.data() + m_used, &m_lastLength};
}

QByteArray OciLongValueBuffer::take()
{
    settleLastPiece();
    m_data.truncate(m_used);
    QByteArray value = std::move(m_data);
    clear();
    return value;
}
