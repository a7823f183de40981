/*
 * Tests the buffer that collects a long value piece by piece. The caller asks for a room, fills
 * it, writes back the number of bytes used and repeats, then takes the joined value, which leaves
 * the buffer empty for the next row. Exceeding the limit or reporting more bytes than a room holds
 * raises OracleError.
 */
#include "platform/oracle/oci/OciLongValueBuffer.h"

#include "platform/oracle/driver/OracleError.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace oci;

namespace {

// Hands `value` over as the client library does: each room filled up before the next is asked for.
QByteArray deliver(OciLongValueBuffer &buffer, const QByteArray &value)
{
    // Drops pieces left by a delivery that ended in an exception, so the buffer can be used again.
    buffer.clear();
    qsizetype sent = 0;
    // The body runs at least once, so an empty value still fills one room, with length 0.
    do {
        const OciLongValueBuffer::Room room = buffer.nextPiece();
        // The length first holds the room's capacity and is then overwritten with the bytes used.
        // Ten bytes in rooms of four go as 4, 4 and 2.
        const auto piece = ub4(std::min<qsizetype>(*room.length, value.size() - sent));
        std::memcpy(room.data, value.constData() + sent, piece);
        *room.length = piece;
        sent += piece;
    } while (sent < value.size());
    return buffer.take();
}

QByteArray patterned(qsizetype size)
{
    // The pattern repeats every 251 bytes, which divides none of the piece sizes, so swapped or
    // repeated neighbouring pieces show up.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 7 % 251);
    return bytes;
}

TEST(OciLongValueBuffer, PiecesJoinIntoTheWholeValue)
{
    const struct
    {
        ub4 pieceSize;
        qsizetype valueSize;
    } cases[] = {
        {4, 0}, {4, 3}, {4, 8}, {4, 10}, {1024 * 1024, 3 * 1024 * 1024 + 17},
    };
    OciLongValueBuffer reused(QStringLiteral("value"), 5);
    for (const auto &c : cases) {
        OciLongValueBuffer buffer(QStringLiteral("value"), c.pieceSize);
        const QByteArray value = patterned(c.valueSize);
        EXPECT_EQ(deliver(buffer, value), value) << c.pieceSize << " " << c.valueSize;
        EXPECT_FALSE(buffer.hasPieces()) << "taking starts afresh";
        EXPECT_EQ(deliver(reused, value), value) << "one buffer serves row after row";
    }
}

TEST(OciLongValueBuffer, AValuePastTheLimitRaisesInsteadOfBeingCut)
{
    // The third argument is the limit in bytes; the first is the text that names the value in the
    // error.
    OciLongValueBuffer buffer(QStringLiteral("The LONG value of column TEXT"), 4, 10);
    try {
        deliver(buffer, patterned(11));
        FAIL() << "no error";
    } catch (const OracleError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("The LONG value of column TEXT"))) << error.what();
    }
    EXPECT_EQ(deliver(buffer, patterned(10)), patterned(10)) << "exactly the limit fits";
}

TEST(OciLongValueBuffer, ALengthBeyondTheRoomIsDamage)
{
    OciLongValueBuffer buffer(QStringLiteral("value"), 4);
    // The room holds four bytes, so the five reported below cannot be true and taking the value
    // must raise.
    const OciLongValueBuffer::Room room = buffer.nextPiece();
    *room.length = 5;
    EXPECT_THROW(buffer.take(), OracleError);
}

} // namespace
