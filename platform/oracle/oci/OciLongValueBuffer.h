#pragma once

#include "platform/oracle/oci/OciApi.h"

#include <QByteArray>
#include <QString>

// Gathers a value that the client library hands over in pieces (LONG and LONG RAW columns) into
// one buffer that grows as the pieces come. For each piece it offers room and a length field; the
// library writes the piece and its length before the next piece is asked for or the value taken.
// Holds no handle, so it works without the library.
class OciLongValueBuffer
{
public:
    static constexpr oci::ub4 DefaultPieceSize = 1024 * 1024;
    static constexpr qsizetype DefaultLimit = qsizetype(1) << 30;

    // `valueName` names the value in the error raised when it grows past `limit` bytes.
    explicit OciLongValueBuffer(QString valueName, oci::ub4 pieceSize = DefaultPieceSize, qsizetype limit = DefaultLimit);

    struct Room
    {
        char *data;
        oci::ub4 *length; // holds the room's size; the library replaces it with the bytes it wrote
    };

    // Starts a new value.
    void clear();
    // Room for the next piece. Throws OracleError when the value would grow past the limit or the
    // library reported more bytes than the last room held.
    Room nextPiece();
    // Whether any piece was asked for since clear().
    bool hasPieces() const { return m_pieces > 0; }
    // The whole value; the buffer starts afresh afterwards.
    QByteArray take();

    oci::sb2 *indicator() { return &m_indicator; }
    oci::ub2 *returnCode() { return &m_returnCode; }

private:
    // Counts the bytes the library wrote into the last room.
    void settleLastPiece();

    QString m_valueName;
    oci::ub4 m_pieceSize;
    qsizetype m_limit;
    QByteArray m_data;
    qsizetype m_used = 0;
    oci::ub4 m_lastLength = 0;
    oci::ub4 m_lastRoom = 0;
    int m_pieces = 0;
    oci::sb2 m_indicator = 0;
    oci::ub2 m_returnCode = 0;
};
