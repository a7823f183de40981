#pragma once

#include "platform/data/MemTable.h"

#include <QVariantMap>
#include <QWidget>

class EditorRead;
class OracleSession;
class QCheckBox;
class RecordView;

// The table editor's Stats tab: the table's dictionary row and the size and extents of its segments
// (with its LOBs' when asked) as one record, built each time the tab shows or a box is clicked; the
// sizes come from a read on a worker and fill the record when it ends.
class TableStatsPage : public QWidget
{
    Q_OBJECT

public:
    explicit TableStatsPage(QWidget *parent = nullptr);

    // What a build reads: the table's row of the tables view (empty before a load), its link and
    // the main session.
    void setTable(const QVariantMap &tableInfo, const QString &dbLink);
    void build();
    RecordView &recordView() const { return *DBVertGridStats; }

    MemTable MTStats;
    QCheckBox *CBStatsShowTableInfo;
    QCheckBox *CBStatsShowSizeExtents;
    QCheckBox *CBStatsIncludeLobs;

private:
    void readSizes();
    void showSizes(const QString &size, const QString &extents);

    RecordView *DBVertGridStats;
    QVariantMap m_tableInfo;
    QString m_dbLink;
    EditorRead *m_sizeRead;
};
