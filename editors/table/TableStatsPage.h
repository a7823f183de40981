#pragma once

#include "platform/data/MemTable.h"

#include <QVariantMap>
#include <QWidget>

class OracleSession;
class QCheckBox;
class RecordView;

// The table editor's Stats tab: the table's dictionary row and the size and extents of its segments
// (with its LOBs' when asked) as one record, built each time the tab shows or a box is clicked.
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
    void fillSizes();

    RecordView *DBVertGridStats;
    QVariantMap m_tableInfo;
    QString m_dbLink;
};
