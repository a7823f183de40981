#pragma once

#include <QString>
#include <QStringList>

class OracleSession;

// The size a table's segments take, with what the segment views of the dictionary report.
struct SegmentTotals
{
    qint64 bytes = 0;
    qint64 extents = 0;
};

// Which table and how to read its segments.
struct SegmentRequest
{
    QString owner; // as stored, no quotes
    QString table;
    QString dbLink;
    bool otherOwner = false; // another user's table: the DBA segment view, by owner
    bool indexOrganized = false; // the rows live in the table's IOT-TOP index
    bool includeLobs = false;
};

// The statement of the table's own segments (its partitions, or its IOT-TOP index's).
QString TableSegmentsSql(const SegmentRequest &request);
// The statement of the segments of the table's LOB columns, partitions and subpartitions included.
QString LobSegmentsSql(const SegmentRequest &request);
// Sums both; raises the session's error (a missing grant on the DBA view, say).
SegmentTotals ReadSegmentTotals(OracleSession &session, const SegmentRequest &request);

// The summed segment bytes of the named indexes ("select segment_name, sum(bytes)"): the user's own
// segments, or the DBA view's for `otherOwner` when it is given.
QString IndexSizesSql(const QStringList &indexes, const QString &otherOwner, const QString &dbLink);

// A byte count as the index grid's size cell shows it: GB, MB or KB with up to two decimals in the
// locale's form, or bytes up to 1 KB ("512 b"); empty for an empty or unreadable text.
QString IndexSizeText(const QString &bytes);
