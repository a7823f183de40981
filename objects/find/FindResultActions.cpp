#include "objects/find/FindResultActions.h"

#include "core/errors/SilentAbort.h"
#include "core/images/ProgramImages.h"
#include "core/messages/Messages.h"
#include "core/objects/ObjectKinds.h"
#include "core/services/CmdWindowServices.h"
#include "core/services/ObjectServices.h"
#include "core/services/SqlWindowServices.h"
#include "core/settings/SettingsStore.h"
#include "core/sqltext/DdlText.h"
#include "objects/find/FoundRows.h"
#include "objects/find/FoundRowsTable.h"
#include "objects/find/TFrmFindDatabaseObjects.h"
#include "objects/menu/MenuOperationForObjectType.h"
#include "objects/operations/DbmsMetadata.h"
#include "objects/operations/ObjectChanges.h"
#include "objects/operations/ObjectDdl.h"
#include "objects/operations/ObjectEditorKinds.h"
#include "platform/grid/DataGrid.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/connections/WaitCursor.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <algorithm>

QSet<QString> VisibleFindResultItems(TObjectTypeWj current, bool readOnlyItems)
{
    QSet<QString> visible = {QStringLiteral("dbmsmetadata1"), QStringLiteral("Hidefromset1")};
    const auto showIf = [&visible](bool condition, const char *name) {
        if (condition)
            visible.insert(QLatin1StringView(name));
    };
    const bool open = CheckMenuItem_Open(current);
    showIf(open, "OpenFDbObj1");
    showIf(open, "DDLFDbObj1");
    showIf(open && readOnlyItems, "ViewFDbObj1");
    showIf(CheckMenuItem_Drop(current), "DropFDbObj1");
    showIf(CheckMenuItem_DropWithPurge(current), "DropWithPurgeFDbObj1");
    const bool query = CheckMenuItem_Query(current);
    showIf(query, "QueryDataFDbObj1");
    showIf(query && readOnlyItems, "ViewDataFDbObj1");
    showIf(GetObjectEditorType(current) == 2, "RecompileFDbObj1");
    return visible;
}

QString GetDopInfo(TObjectTypeWj type, const QString &parent)
{
    switch (type) {
    case wjColumn:
    case wjColumnComment:
    case wjIndex:
    case wjTableComment:
        return parent;
    case wjConstraint:
        return QStringLiteral("X_") + parent.mid(parent.indexOf(u'.') + 1);
    default:
        return {};
    }
}

FindResultActions::FindResultActions(TFrmFindDatabaseObjects &window)
    : QObject(&window)
    , m_window(window)
    , PMFindDatabaseObjects(new QMenu(&window))
{
    PMFindDatabaseObjects->setObjectName(QStringLiteral("PMFindDatabaseObjects"));
    QMenu &m = *PMFindDatabaseObjects;
    const auto add = [this](QMenu &menu, const char *name, const QString &caption, int image, std::function<void()> handler) {
        QAction *action = menu.addAction(caption);
        action->setObjectName(QLatin1StringView(name));
        if (image >= 0)
            action->setIcon(ProgramImages::objectImage(image));
        connect(action, &QAction::triggered, this, std::move(handler));
        return action;
    };
    add(m, "ViewFDbObj1", QStringLiteral("View"), 127, [this] { ViewFDbObj1Click(); });
    add(m, "OpenFDbObj1", QStringLiteral("Open"), 128, [this] { OpenFDbObj1Click(); });
    add(m, "ViewDataFDbObj1", QStringLiteral("View data"), 129, [this] { QueryData(true); });
    add(m, "QueryDataFDbObj1", QStringLiteral("Query data"), 130, [this] { QueryData(false); });
    add(m, "CompareFDbObj1", QStringLiteral("Compare"), 123, [this] { CompareFDbObj1Click(); });
    add(m, "DDLFDbObj1", QStringLiteral("DDL"), 143, [this] { DDLFDbObj1Click(); });
    QMenu *metadata = m.addMenu(QStringLiteral("dbms_metadata"));
    metadata->menuAction()->setObjectName(QStringLiteral("dbmsmetadata1"));
    add(*metadata, "DDL1", QStringLiteral("DDL"), -1, [this] { Show_dbms_metadata_DDL(false); });
    add(*metadata, "XML1", QStringLiteral("XML"), -1, [this] { Show_dbms_metadata_DDL(true); });
    m.addSeparator();
    add(m, "DropFDbObj1", QStringLiteral("Drop"), 186, [this] { Drop(false); });
    add(m, "DropWithPurgeFDbObj1", QStringLiteral("Drop with purge"), 187, [this] { Drop(true); });
    m.addSeparator();
    add(m, "RecompileFDbObj1", QStringLiteral("Recompile"), 133, [this] { RecompileFDbObj1Click(); });
    m.addSeparator();
    add(m, "Hidefromset1", QStringLiteral("Hide from set"), 193, [this] { Hidefromset1Click(); });
}

bool FindResultActions::isEmpty() const
{
    return m_window.MT_FindDbObj.isEmpty();
}

FindResultActions::ActedRow FindResultActions::acted(int row) const
{
    FoundRow data = FoundRowsTable::rowAt(m_window.MT_FindDbObj, row);
    const TObjectTypeWj type = GetObjectTypeFromText(data.Type);
    return {row, std::move(data), type};
}

QList<FindResultActions::ActedRow> FindResultActions::actedRows(bool selectionOnlyWhenSeveral) const
{
    QList<ActedRow> rows;
    if (isEmpty())
        return rows;
    const QModelIndexList selected = m_window.DBGridFindDatabaseObjects->selectionModel()->selectedRows();
    if (selected.size() > (selectionOnlyWhenSeveral ? 1 : 0)) {
        for (const QModelIndex &index : selected)
            rows << acted(index.row());
        return rows;
    }
    const int current = m_window.MT_FindDbObj.recNo() - 1;
    if (current >= 0)
        rows << acted(current);
    return rows;
}

bool FindResultActions::PMFindDatabaseObjectsPopup()
{
    if (isEmpty())
        return false;
    const int current = std::max(m_window.MT_FindDbObj.recNo() - 1, 0);
    const QSet<QString> visible = VisibleFindResultItems(acted(current).type,
                                                         Preferences().boolean(QStringLiteral("CBShowReadOnlyMenuItems")));
    for (const char *name : {"ViewFDbObj1", "OpenFDbObj1", "ViewDataFDbObj1", "QueryDataFDbObj1", "DDLFDbObj1",
                             "dbmsmetadata1", "DropFDbObj1", "DropWithPurgeFDbObj1", "RecompileFDbObj1", "Hidefromset1"}) {
        const QString itemName = QLatin1StringView(name);
        PMFindDatabaseObjects->findChild<QAction *>(itemName)->setVisible(visible.contains(itemName));
    }
    PMFindDatabaseObjects->findChild<QAction *>(QStringLiteral("CompareFDbObj1"))->setVisible(!comparedRows().isEmpty());
    return true;
}

QList<ComparedObject> FindResultActions::comparedRows() const
{
    if (isEmpty() || m_window.DBGridFindDatabaseObjects->selectionModel()->selectedRows().size() != 2)
        return {};
    const QList<ActedRow> rows = actedRows();
    if (!ComparableObjectKinds(rows.at(0).type, rows.at(1).type))
        return {};
    QList<ComparedObject> compared;
    for (const ActedRow &row : rows)
        compared << ComparedObject{row.type, row.data.Type, row.data.Owner, row.data.Name, {}};
    return compared;
}

void FindResultActions::CompareFDbObj1Click()
{
    const QList<ComparedObject> compared = comparedRows();
    if (compared.size() == 2)
        CompareObjectsDdl(compared.at(0), compared.at(1));
}

void FindResultActions::OpenFDbObj1Click()
{
    const QList<ActedRow> rows = actedRows();
    if (rows.isEmpty())
        return;
    const WaitCursor wait;
    const auto openWithInfo = [](const ActedRow &row) {
        ObjectOps::get().GlobOpenObjectEditor(row.type, row.data.Owner, row.data.Name, GetDopInfo(row.type, row.data.Parent),
                                              QString(), false);
    };
    if (rows.size() > 1) {
        for (const ActedRow &row : rows)
            openWithInfo(row);
        return;
    }
    const ActedRow &row = rows.first();
    const QList<int> lines = HitLines(row.data.Lines);
    if (row.data.Cnt < 1 || lines.isEmpty()) {
        openWithInfo(row);
        return;
    }
    if (isViewType(row.data.Type))
        ObjectOps::get().OpenObjectEditor(row.type, row.data.Owner, row.data.Name, QString(), false, false, QString());
    else
        ObjectOps::get().OpenScriptEditor(row.type, row.data.Owner, row.data.Name, QString(), QString(), false, false,
                                          lines.first(), true);
}

void FindResultActions::ViewFDbObj1Click()
{
    const WaitCursor wait;
    for (const ActedRow &row : actedRows())
        ObjectOps::get().GlobOpenObjectEditor(row.type, row.data.Owner, row.data.Name, QString(), QString(), true);
}

void FindResultActions::QueryData(bool readOnly)
{
    const WaitCursor wait;
    for (const ActedRow &row : actedRows())
        ObjectOps::get().QueryObject(row.type, row.data.Owner, row.data.Name, readOnly, QString(), QString());
}

void FindResultActions::DDLFDbObj1Click()
{
    const QList<ActedRow> rows = actedRows();
    if (rows.isEmpty())
        return;
    QString text;
    {
        const WaitCursor wait;
        for (const ActedRow &row : rows)
            text += GetDDLForObj(row.type, row.data.Owner, row.data.Name, QString());
    }
    CmdWindows::get().NewCmdWindowWithText(text);
}

void FindResultActions::Show_dbms_metadata_DDL(bool AXML)
{
    const QList<ActedRow> rows = actedRows();
    if (rows.isEmpty())
        return;
    const auto fetch = [AXML](const ActedRow &row) {
        return AXML ? Get_DBMS_Metadata_XML(row.data.Type, row.data.Owner, row.data.Name)
                    : Get_DBMS_Metadata_DDL(row.data.Type, row.data.Owner, row.data.Name);
    };
    QString text;
    {
        const WaitCursor wait;
        if (rows.size() == 1) {
            text = fetch(rows.first());
        } else {
            for (const ActedRow &row : rows)
                text += fetch(row) + QStringLiteral("\r\n");
        }
    }
    SqlWindows::get().NewSQLWindowWithText(text, {});
}

void FindResultActions::Drop(bool withPurge)
{
    const QList<ActedRow> rows = actedRows();
    if (rows.isEmpty() || !CheckDropObjPermission())
        return;
    const QString ending = withPurge ? QStringLiteral(" with purge?") : QStringLiteral("?");
    const QString question = rows.size() > 1
                                 ? QString(QStringLiteral("Drop selected objects") + ending)
                                 : QStringLiteral("Drop ") + rows.first().data.Type.toLower() + u' ' + rows.first().data.FullName + ending;
    if (!UserQ(question))
        return;
    QList<int> dropped;
    TObjectTypeWj lastDropped = wjUnknown;
    for (const ActedRow &row : rows) {
        try {
            if (DropObject(row.type, row.data.Owner, row.data.Name, QString(), withPurge)) {
                dropped << row.row;
                lastDropped = row.type;
            }
        } catch (const SilentAbort &) {
            // The failure was shown; the row stays and the other objects follow.
        }
    }
    removeRows(dropped);
    if (!dropped.isEmpty())
        ObjectBrowser::get().RefreshObjectType(lastDropped);
}

void FindResultActions::RecompileFDbObj1Click()
{
    const WaitCursor wait;
    for (const ActedRow &row : actedRows()) {
        try {
            m_window.ExecuteSQLCommand(GetReCompileObjectScript(row.data.Type, row.data.Owner, row.data.Name, false));
        } catch (const std::exception &) {
            // A unit that does not compile is left as it is; the next one follows.
        }
    }
}

void FindResultActions::Hidefromset1Click()
{
    QList<int> rows;
    for (const ActedRow &row : actedRows())
        rows << row.row;
    removeRows(rows);
    m_window.DBGridFindDatabaseObjects->clearSelection();
}

void FindResultActions::removeRows(QList<int> rows)
{
    // From the last row up, so that the rows still to go keep their places.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    MemTable &table = m_window.MT_FindDbObj;
    for (int row : std::as_const(rows)) {
        table.setRecNo(row + 1);
        table.deleteRecord();
    }
}
