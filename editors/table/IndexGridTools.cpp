/*
 * Adds a segment size column, the analyze and rebuild commands and a storage dialog to a grid of
 * indexes, all over the rows of MT_Indexes. Sizes are read on a worker: the public showIndexSizes
 * builds the SQL and starts the read, and its private overload writes the returned rows back by
 * index name. maintainIndexes turns the chosen rows into statements and runs them one after
 * another on the window's session. EditRowStorage stands apart from the class because partitions
 * use it too. Record indexes count from 0 and setRecNo from 1, hence the + 1 where an index is
 * passed to it.
 */
#include "editors/table/IndexGridTools.h"

#include "core/controls/GridHelpers.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "editors/framework/EditorRead.h"
#include "editors/table/TableEditorTables.h"
#include "editors/table/TableStatistics.h"
#include "objects/operations/DictionaryRows.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"
#include "shell/datamodules/BreakableCall.h"
#include "shell/datamodules/TDM.h"
#include "shell/mdichild/TFrmMDIChild.h"

#include <QMenu>

namespace {

int indexField(const MemTable &table, const char *field)
{
    return table.fieldByName(QString::fromLatin1(field)).index();
}

} // namespace

// The grid is the QObject parent, so these tools and their m_sizeRead are destroyed with it. The
// tables and the window are held by reference and must live at least as long.
IndexGridTools::IndexGridTools(DataGrid &grid, TableEditorTables &tables, TFrmMDIChild &window)
    : QObject(&grid)
    , m_grid(grid)
    , m_tables(tables)
    , m_window(window)
    , m_sizeRead(new EditorRead(this))
{
    const MemTable &indexes = m_tables.MT_Indexes;
    const int size = indexField(indexes, "INDEX_SIZE_ALT");
    m_grid.setColumnReadOnly(size, true);
    m_grid.setCellText(size, IndexSizeText);
    // The size column stays hidden until a read has brought sizes; the private showIndexSizes
    // turns it on.
    m_grid.setFieldVisible(size, false);
    const int storage = indexField(indexes, "StorageInfo");
    // The cell shows a summary text, so it takes no typing; its button leads to the storage
    // dialog.
    m_grid.setColumnReadOnly(storage, true);
    m_grid.setEditButton(storage, true);
}

void IndexGridTools::showIndexSizes(const QString &owner, const QString &dbLink)
{
    if (!DM || !DM->OraSessionMain.isConnected()) {
        ShowErrorMsg(QStringLiteral("Not logged on"));
        return;
    }
    MemTable &indexes = m_tables.MT_Indexes;
    // Settles a row still in edit first, so that the loop below sees its name.
    indexes.checkBrowseMode();
    if (indexes.isEmpty())
        return;
    const int name = indexField(indexes, "INDEX_NAME");
    QStringList names;
    for (int record = 0; record < indexes.recordCount(); ++record)
        names.append(DeleteKavichki(indexes.valueAt(record, name).toString()));
    // The owner goes into the SQL only when it differs from the logged-on user, case ignored; for
    // the user's own indexes an empty owner is passed.
    const bool otherOwner = owner.compare(DM->User, Qt::CaseInsensitive) != 0;
    // The SQL is finished before the read starts: the worker gets a string and the session pointer
    // and touches neither grid nor table.
    m_sizeRead->start(
        [session = &DM->OraSessionMain, sql = IndexSizesSql(names, otherOwner ? owner : QString(), dbLink)] {
            return ReadRows(*session, sql, {}, {});
        },
        [this](const DictionaryRows &sizes) { showIndexSizes(sizes); },
        [](const QString &message) {
            ShowErrorMsg(message.contains(QStringLiteral("ORA-00942"))
                             ? QStringLiteral("You need SELECT privilege on DBA_SEGMENTS view to get this information.")
                             : message);
        });
}

// Matches by index name without quotes and with case respected. An index that has no returned row
// keeps the size cell it had.
void IndexGridTools::showIndexSizes(const DictionaryRows &sizes)
{
    MemTable &indexes = m_tables.MT_Indexes;
    indexes.checkBrowseMode();
    const int name = indexField(indexes, "INDEX_NAME");
    const int size = indexField(indexes, "INDEX_SIZE_ALT");
    const int current = indexes.recNo();
    for (qsizetype row = 0; row < sizes.rows.size(); ++row) {
        const QString segment = sizes.rows.at(row).value(0).toString();
        for (int record = 0; record < indexes.recordCount(); ++record) {
            if (DeleteKavichki(indexes.valueAt(record, name).toString()) != segment)
                continue;
            // edit and setValue work on the current record, so each match has to be made current
            // before it is written; the user's row is restored after the loops.
            indexes.setRecNo(record + 1);
            indexes.edit();
            indexes.setValue(size, sizes.rows.at(row).value(1).toString());
            indexes.post();
        }
    }
    indexes.setRecNo(current);
    m_grid.setFieldVisible(size, true);
}

void IndexGridTools::maintainIndexes(bool rebuild)
{
    MemTable &indexes = m_tables.MT_Indexes;
    if (indexes.isEmpty())
        return;
    indexes.checkBrowseMode();
    // Every row with a marked cell, as Drop takes them; else the current row.
    QList<int> records = ChosenRecords(m_grid, indexes);
    // -1 is no record index and must not reach valueAt below.
    records.removeAll(-1);
    std::reverse(records.begin(), records.end());
    if (records.isEmpty())
        return;
    const bool selection = records.size() > 1;
    // The names are collected before the first statement runs, so the long loop no longer depends
    // on the grid's rows or selection.
    QStringList names;
    for (const int record : std::as_const(records)) {
        names.append(GetEngOwnNameIgnoreCase(indexes.valueAt(record, indexField(indexes, "OWNER")).toString(),
                                             indexes.valueAt(record, indexField(indexes, "INDEX_NAME")).toString()));
    }
    // A rebuild or analyze may take minutes: each runs on a worker with Break, and the first failure
    // (a break included) ends the command with its statement shown.
    for (const QString &index : std::as_const(names)) {
        if (rebuild) {
            ExecuteWithBreak(*m_window.windowSession(), QStringLiteral("Rebuild Index"), QStringLiteral("Rebuilding %1...").arg(index),
                             QStringLiteral("alter index ") + index + QStringLiteral(" rebuild"));
        } else {
            ExecuteWithBreak(*m_window.windowSession(), QStringLiteral("Analyze Index"), QStringLiteral("Analyzing %1...").arg(index),
                             QStringLiteral("analyze index ") + index + QStringLiteral(" compute statistics"));
        }
    }
    // Reached only when the whole list went through; the wording follows the number of rows, not
    // whether they were selected.
    if (rebuild)
        ShowInfoMsg(selection ? QStringLiteral("Indexes rebuilded") : QStringLiteral("Index rebuilded"));
    else
        ShowInfoMsg(selection ? QStringLiteral("Indexes analyzed") : QStringLiteral("Index analyzed"));
}

// The summary is renewed only after a confirmed dialog, since a cancelled one leaves the row
// untouched.
void IndexGridTools::editStorage(int record, const QStringList &tablespaces, const TablespaceDefaults &defaults)
{
    if (EditRowStorage(m_tables.MT_Indexes, record, false, tablespaces, defaults, &m_window))
        m_tables.refreshStorageSummary(m_tables.MT_Indexes);
}

void IndexGridTools::addMaintenanceActions(QMenu &menu)
{
    menu.addAction(QStringLiteral("Analyze Index"), this, [this] { maintainIndexes(false); })
        ->setObjectName(QStringLiteral("mAnalyzeIndex"));
    menu.addAction(QStringLiteral("Rebuild Index"), this, [this] { maintainIndexes(true); })
        ->setObjectName(QStringLiteral("mRebuildIndex"));
}

// Reads the row into StorageValues, lets the dialog edit them and writes them back without
// posting, which leaves posting or cancelling to the caller. Sizes travel in bytes on both ways;
// the dialog does the unit conversion.
bool EditRowStorage(MemTable &table, int record, bool partition, const QStringList &tablespaces,
                    const TablespaceDefaults &defaults, QWidget *parent)
{
    if (record < 0)
        return false;
    // Partitions and indexes name their extent counts apart.
    const char *minField = partition ? "MIN_EXTENT" : "MIN_EXTENTS";
    const char *maxField = partition ? "MAX_EXTENT" : "MAX_EXTENTS";
    // An index keeps no %Increase: what a table lacks stays empty and is not written back.
    const auto text = [&](const char *field) {
        const Field *found = table.findField(QString::fromLatin1(field));
        return found ? table.valueAt(record, found->index()).toString() : QString();
    };
    const StorageValues values{text("TABLESPACE_NAME"), text("PCT_FREE"), partition ? text("PCT_USED") : QString(),
                               text("INI_TRANS"), text("MAX_TRANS"), text("INITIAL_EXTENT"), text("NEXT_EXTENT"),
                               text("PCT_INCREASE"), text(minField), text(maxField)};
    TFrmStorageParameters dialog(tablespaces, defaults, parent);
    dialog.show(values, partition);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QString problem;
    const std::optional<StorageValues> edited = dialog.values(problem);
    if (!edited)
        return false;
    // The row becomes current and enters edit only after the dialog has given valid values, so the
    // early returns above leave the table's state alone.
    table.setRecNo(record + 1);
    table.edit();
    const std::pair<const char *, QString> fields[] = {
        {"TABLESPACE_NAME", edited->tablespace}, {"PCT_FREE", edited->pctFree}, {"INI_TRANS", edited->iniTrans},
        {"MAX_TRANS", edited->maxTrans}, {"INITIAL_EXTENT", edited->initialExtent}, {"NEXT_EXTENT", edited->nextExtent},
        {"PCT_INCREASE", edited->pctIncrease}, {minField, edited->minExtents}, {maxField, edited->maxExtents}};
    // A cleared edit is stored as null instead of an empty string. Fields the table does not have
    // are skipped.
    for (const auto &[field, value] : fields)
        if (Field *found = table.findField(QString::fromLatin1(field)))
            found->setValue(value.isEmpty() ? QVariant() : QVariant(value));
    // Written apart from the list because %Used is read from the row and editable for partitions
    // only; here the field has to exist.
    if (partition)
        table.fieldByName(QStringLiteral("PCT_USED")).setValue(edited->pctUsed.isEmpty() ? QVariant() : QVariant(edited->pctUsed));
    return true;
}
