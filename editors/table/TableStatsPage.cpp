/*
 * Shows one table's dictionary row and segment sizes as a single record whose fields are fixed in
 * the constructor. setTable only stores the source values; build empties the record set, fills the
 * dictionary part at once and posts it, then readSizes starts the slower read, which ends in
 * showSizes. So setTable has to come before build, and the record has to be posted before the
 * sizes arrive. MTStats is the state these steps share.
 */
#include "editors/table/TableStatsPage.h"

#include "core/messages/Messages.h"
#include "core/text/QuantityTexts.h"
#include "editors/framework/EditorRead.h"
#include "editors/table/TableStatistics.h"
#include "platform/grid/RecordView.h"
#include "shell/datamodules/TDM.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Stands in both size fields when the size read fails, whatever the error was.
const QString kGrantMessage = QStringLiteral("You need a grant to select sys.dba_segments");
const QString kSeparator = QStringLiteral("-");

// Each name is both field name and caption, and must equal a key of the table's dictionary row for
// build to fill it. NUM_ROWS and BLOCKS are missing here because the constructor adds them higher
// up, between the separators.
const char *const kTableInfoFields[] = {
    "OWNER", "TABLE_NAME", "TABLESPACE_NAME", "CLUSTER_NAME", "IOT_NAME", "STATUS", "PCT_FREE", "PCT_USED",
    "INI_TRANS", "MAX_TRANS", "INITIAL_EXTENT", "NEXT_EXTENT", "MIN_EXTENTS", "MAX_EXTENTS", "PCT_INCREASE",
    "FREELISTS", "FREELIST_GROUPS", "LOGGING", "BACKED_UP", "EMPTY_BLOCKS", "AVG_SPACE", "CHAIN_CNT", "AVG_ROW_LEN",
    "AVG_SPACE_FREELIST_BLOCKS", "NUM_FREELIST_BLOCKS", "DEGREE", "INSTANCES", "CACHE", "TABLE_LOCK", "SAMPLE_SIZE",
    "LAST_ANALYZED", "PARTITIONED", "IOT_TYPE", "TEMPORARY", "SECONDARY", "NESTED", "BUFFER_POOL", "FLASH_CACHE",
    "CELL_FLASH_CACHE", "ROW_MOVEMENT", "GLOBAL_STATS", "USER_STATS", "DURATION", "SKIP_CORRUPT", "MONITORING",
    "CLUSTER_OWNER", "DEPENDENCIES", "COMPRESSION", "COMPRESS_FOR", "DROPPED", "READ_ONLY", "SEGMENT_CREATED",
    "RESULT_CACHE"};

QCheckBox *statsBox(const QString &caption, const char *name)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    return box;
}

} // namespace

TableStatsPage::TableStatsPage(QWidget *parent)
    : QWidget(parent)
    , CBStatsShowTableInfo(statsBox(QStringLiteral("Show Table Info"), "CBStatsShowTableInfo"))
    , CBStatsShowSizeExtents(statsBox(QStringLiteral("Show Size/Extents"), "CBStatsShowSizeExtents"))
    , CBStatsIncludeLobs(statsBox(QStringLiteral("Include Lobs"), "CBStatsIncludeLobs"))
    , DBVertGridStats(new RecordView)
    , m_sizeRead(new EditorRead(this))
{
    DBVertGridStats->setObjectName(QStringLiteral("DBVertGridStats"));
    // The label goes to the last field, which is the one just added.
    const auto addField = [this](const QString &name, const QString &caption) {
        MTStats.addField({name, FieldKind::String, 4000});
        MTStats.field(MTStats.fieldCount() - 1).setDisplayLabel(caption);
    };
    addField(QStringLiteral("Size"), QStringLiteral("Size"));
    addField(QStringLiteral("Number_Extents"), QStringLiteral("Number Extents"));
    addField(QStringLiteral("SEPARATOR1"), kSeparator);
    addField(QStringLiteral("NUM_ROWS"), QStringLiteral("NUM_ROWS"));
    addField(QStringLiteral("BLOCKS"), QStringLiteral("BLOCKS"));
    addField(QStringLiteral("SEPARATOR2"), kSeparator);
    for (const char *field : kTableInfoFields)
        addField(QString::fromLatin1(field), QString::fromLatin1(field));
    MTStats.open();
    DBVertGridStats->setDataSet(&MTStats);

    auto *layout = new QVBoxLayout(this);
    auto *filters = new QHBoxLayout;
    for (QCheckBox *box : {CBStatsShowTableInfo, CBStatsShowSizeExtents, CBStatsIncludeLobs}) {
        filters->addWidget(box);
        // `clicked` comes only from the user, so setting a box from code does not start a build.
        connect(box, &QCheckBox::clicked, this, &TableStatsPage::build);
    }
    // LOB sizes are part of the size read, so their box is of use only while that read is on. Both
    // boxes start checked, which matches the enabled state before the first toggle.
    connect(CBStatsShowSizeExtents, &QCheckBox::toggled, CBStatsIncludeLobs, &QWidget::setEnabled);
    filters->addStretch();
    layout->addLayout(filters);
    layout->addWidget(DBVertGridStats);
}

void TableStatsPage::setTable(const QVariantMap &tableInfo, const QString &dbLink)
{
    m_tableInfo = tableInfo;
    m_dbLink = dbLink;
}

void TableStatsPage::build()
{
    // The earlier size read is dropped before the record it was meant to fill is removed.
    m_sizeRead->drop();
    // Emptied ahead of the checks below, so a lost connection or a table not yet loaded leaves no
    // old values on show.
    MTStats.emptyTable();
    if (!DM || !DM->OraSessionMain.isConnected()) {
        ShowErrorMsg(QStringLiteral("You haven't connected to database"));
        return;
    }
    if (m_tableInfo.isEmpty())
        return;
    // The record is added even with both filters off, since showSizes edits an existing record and
    // does not create one.
    MTStats.append();
    if (CBStatsShowTableInfo->isChecked()) {
        for (auto it = m_tableInfo.cbegin(); it != m_tableInfo.cend(); ++it) {
            // The dictionary row may hold columns that have no field here; they are skipped, and
            // null values leave their field empty.
            Field *field = MTStats.findField(it.key());
            if (!field || it.value().isNull())
                continue;
            // Oracle pads some of these columns with blanks, DEGREE and CACHE among them.
            const QString text = it.value().toString().trimmed();
            field->setValue(it.key() == u"NUM_ROWS" || it.key() == u"BLOCKS" ? AddSpaceToStrNumbers(text) : text);
        }
    }
    MTStats.post();
    if (CBStatsShowSizeExtents->isChecked())
        readSizes();
}

void TableStatsPage::readSizes()
{
    SegmentRequest request;
    request.owner = m_tableInfo.value(QStringLiteral("OWNER")).toString();
    request.table = m_tableInfo.value(QStringLiteral("TABLE_NAME")).toString();
    request.dbLink = m_dbLink;
    // Chosen at every build: another user's segments are only in the DBA view.
    request.otherOwner = request.owner != DM->User;
    // IOT_TYPE is null for an ordinary heap table and reads as an empty string here.
    request.indexOrganized = !m_tableInfo.value(QStringLiteral("IOT_TYPE")).toString().isEmpty();
    request.includeLobs = CBStatsIncludeLobs->isChecked();
    // The worker gets the request by value, so a later setTable or a click on a box does not
    // change a read under way. The session goes in as a pointer and has to outlive the read.
    m_sizeRead->start([session = &DM->OraSessionMain, request] { return ReadSegmentTotals(*session, request); },
                      [this](const SegmentTotals &totals) {
                          showSizes(AddSpaceToStrNumbers(BytesToStr(totals.bytes)),
                                    AddSpaceToStrNumbers(QString::number(totals.extents)));
                      },
                      [this](const QString &) { showSizes(kGrantMessage, kGrantMessage); });
}

void TableStatsPage::showSizes(const QString &size, const QString &extents)
{
    // Without a record there is nothing to fill, and the result is discarded.
    if (MTStats.isEmpty())
        return;
    MTStats.first();
    MTStats.edit();
    MTStats.fieldByName(QStringLiteral("Size")).setValue(size);
    MTStats.fieldByName(QStringLiteral("Number_Extents")).setValue(extents);
    MTStats.post();
}
