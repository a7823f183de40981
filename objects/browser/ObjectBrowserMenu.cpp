#include "objects/browser/ObjectBrowserMenu.h"

#include "core/images/ProgramImages.h"
#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/DbaToolServices.h"
#include "core/services/ExplainPlanServices.h"
#include "core/services/ObjectEditorDialogServices.h"
#include "core/settings/SettingsStore.h"
#include "objects/browser/BrowserCommands.h"
#include "objects/browser/BrowserMenuRules.h"
#include "objects/browser/TFrmObjects.h"
#include "objects/links/TFrmLinksForObject.h"
#include "objects/menu/MenuOperationForObjectType.h"
#include "objects/operations/DbmsMetadata.h"
#include "objects/operations/ObjectDdl.h"
#include "objects/operations/ObjectEditorFactory.h"
#include "objects/operations/ObjectTools.h"
#include "objects/operations/TFrmAnalyzeAdvanced.h"
#include "objects/operations/TFrmRecordCount.h"
#include "objects/operations/UObjectsOperations.h"
#include "shell/connections/WaitCursor.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/mdichild/TextTargets.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QTreeView>

ObjectBrowserMenu::ObjectBrowserMenu(TFrmObjects &form)
    : QObject(&form)
    , PMObjects(new QMenu(&form))
    , m_form(form)
    , m_commands(std::make_unique<BrowserCommands>(form))
{
    PMObjects->setObjectName(QStringLiteral("PMObjects"));
    build();
}

ObjectBrowserMenu::~ObjectBrowserMenu() = default;

QAction *ObjectBrowserMenu::add(QMenu &menu, const QString &caption, const char *name, int image,
                                std::function<void()> handler)
{
    QAction *action = menu.addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (image >= 0)
        action->setIcon(ProgramImages::objectImage(image));
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    m_items.insert(action->objectName(), action);
    return action;
}

QMenu *ObjectBrowserMenu::addMenu(QMenu &menu, const QString &caption, const char *name, int image)
{
    QMenu *sub = menu.addMenu(caption);
    sub->menuAction()->setObjectName(QString::fromLatin1(name));
    if (image >= 0)
        sub->menuAction()->setIcon(ProgramImages::objectImage(image));
    m_items.insert(sub->menuAction()->objectName(), sub->menuAction());
    return sub;
}

QAction *ObjectBrowserMenu::item(const QString &name) const
{
    return m_items.value(name);
}

void ObjectBrowserMenu::build()
{
    QMenu &m = *PMObjects;
    BrowserCommands &c = *m_commands;
    add(m, QStringLiteral("New"), "miNew", 144, [this] { miNewClick(); });
    m.addSeparator();
    add(m, QStringLiteral("View"), "miView", 127, [this] { openSelected(true); });
    add(m, QStringLiteral("Open"), "miOpen", 128, [this] { openSelected(false); });
    add(m, QStringLiteral("View data"), "miViewData", 129, [this] { querySelected(true); });
    add(m, QStringLiteral("Query data"), "miQueryData", 130, [this] { querySelected(false); });
    add(m, QStringLiteral("Explain plan"), "miExplainPlan", 183, [this] { miExplainPlanClick(); });
    add(m, QStringLiteral("Restore"), "miRestore", 26, [&c] { c.miRestoreClick(); });
    add(m, QStringLiteral("Purge"), "miPurge", 9, [&c] { c.miPurgeClick(); });

    QMenu &other = *addMenu(m, QStringLiteral("Other ..."), "miOther", 188);
    add(other, QStringLiteral("Links ..."), "miLinks", 102, [this] {
        if (const ObjectNode *node = firstNode())
            ShowLinksObjectsFor(GetEngName(node->data.ObjectOwner) + u'.' + GetEngName(node->data.ObjectName));
    });
    add(other, QStringLiteral("Compare"), "miCompare", 123, [this] { miCompareClick(); });
    other.addSeparator();
    add(other, QStringLiteral("Delete All Records"), "miDeleteAllRecords", -1, [&c] { c.miDeleteAllRecordsClick(); });
    add(other, QStringLiteral("Truncate"), "miTruncate1", -1, [&c] { c.truncate(false); });
    add(other, QStringLiteral("Truncate cascade"), "miTruncateCascade1", -1, [&c] { c.truncate(true); });
    other.addSeparator();
    add(other, QStringLiteral("Export data"), "miExportdata1", 107, [this] { miExportdata1Click(); });
    other.addSeparator();
    QMenu &ddl = *addMenu(other, QStringLiteral("DDL"), "miDDL1", 143);
    for (const auto &[caption, name, target] :
         {std::tuple{"Clipboard", "miDDLClipboard1", "Clipboard"}, std::tuple{"File ...", "miDDLFile1", "File"},
          std::tuple{"Command Window", "miDDLCommandWindow1", "Command Window"},
          std::tuple{"SQL Window", "miDDLSQLWindow1", "SQL Window"},
          std::tuple{"Temp File", "miDDLTempfile1", "Temp File"}}) {
        const QString exportType = QString::fromLatin1(target);
        add(ddl, QString::fromLatin1(caption), name, -1, [this, exportType] { GetAndOpenDDLText(exportType); });
    }
    QMenu &metadata = *addMenu(other, QStringLiteral("dbms_metadata"), "miDBMS_metadata1", -1);
    add(metadata, QStringLiteral("DDL"), "DDL1", -1, [this] { CreateDDLFromDBMS_Metadata(QStringLiteral("DDL")); });
    add(metadata, QStringLiteral("XML"), "miXML1", -1, [this] { CreateDDLFromDBMS_Metadata(QStringLiteral("XML")); });
    add(other, QStringLiteral("Rename"), "miRename1", 108, [&c] { c.miRename1Click(); });
    add(other, QStringLiteral("Create synonym"), "miCreateSynonym1", 52, [this] {
        if (const ObjectNode *node = firstNode())
            CreateNewSynonymForObject(node->data.ObjectOwner, node->data.ObjectName);
    });
    add(other, QStringLiteral("Copy object"), "miCopyObject1", 145, [&c] { c.miCopyObject1Click(false); });
    add(other, QStringLiteral("Copy with data"), "miCopyWithData1", 123, [&c] { c.miCopyObject1Click(true); });
    add(other, QStringLiteral("Change to IOT"), "miChangeToIOT1", -1, [&c] { c.miChangeToIOT1Click(); });
    add(other, QStringLiteral("Create dbms_ErrLog Table"), "miCreatedbmsErrLogTable1", -1,
        [&c] { c.miCreatedbmsErrLogTable1Click(); });
    other.addSeparator();
    add(other, QStringLiteral("Record Count"), "miRecordCount1", 208, [this] {
        if (const ObjectNode *node = firstNode())
            ShowFrmRecordCount(node->data.ObjectType, node->data.ObjectOwner, node->data.ObjectName);
    });
    add(other, QStringLiteral("Analyze"), "miAnalyze1", 185, [&c] { c.miAnalyze1Click(); });
    add(other, QStringLiteral("Analyze Advanced ..."), "miAnalyzeAdvanced1", 185, [this] {
        if (const ObjectNode *node = firstNode())
            ShowFrmAnalyzeAdvanced(GetObjectTypeAsTextUpper(node->data.ObjectType), node->data.ObjectOwner,
                                   node->data.ObjectName);
    });
    add(other, QStringLiteral("Rebuild"), "miRebuild1", 133, [&c] { c.miRebuild1Click(); });
    m.addSeparator();
    add(m, QStringLiteral("Drop"), "miDrop", 186, [&c] { c.DropCommand(false); });
    add(m, QStringLiteral("Drop with purge"), "miDropWithPurge", 187, [&c] { c.DropCommand(true); });
    m.addSeparator();
    add(m, QStringLiteral("Recompile"), "miRecompile1", 133, [&c] { c.miRecompile1Click(); });
    add(m, QStringLiteral("Add Debug Information"), "miAddDebugInformation1", -1, [&c] { c.AddDebugInfo(wjUnknown); });
    QMenu &debug = *addMenu(m, QStringLiteral("Add Debug Information"), "miAddDebugInformation2", -1);
    add(debug, QStringLiteral("Body only"), "miAddDebugInformationBodyonly1", -1, [&c] { c.AddDebugInfo(wjPackage_Body); });
    add(debug, QStringLiteral("Specification only"), "miAddDebugInformationSpecificationonly1", -1,
        [&c] { c.AddDebugInfo(wjPackage_Header); });
    add(debug, QStringLiteral("Spec && Body"), "miAddDebugInformationSpecAndBody1", -1, [&c] { c.AddDebugInfo(wjUnknown); });
    add(m, QStringLiteral("Enable"), "miEnable", 131, [&c] { c.enableSelected(true); });
    add(m, QStringLiteral("Disable"), "miDisabled", 132, [&c] { c.enableSelected(false); });
    add(m, QStringLiteral("Test"), "miTest1", 184, [this] {
        if (const ObjectNode *node = firstNode())
            GlobTestButton(node->data.ObjectType, node->data.ObjectOwner, node->data.ObjectName, {});
    });
    add(m, QStringLiteral("Test Database Link"), "miTestDatabaseLink", 184, [this] { miTestDatabaseLinkClick(); });
    m.addSeparator();
    add(m, QStringLiteral("Refresh"), "miRefresh", 98, [this] { miRefreshClick(); });
    add(m, QStringLiteral("Copy the list"), "miCopyTheList", 126, [this] { miCopyTheListClick(); });
    m.addSeparator();
    add(m, QStringLiteral("Collapse All"), "miCollapseall1", -1, [this] { m_form.TVObjects->collapseAll(); });

    // The entries of these submenus always show; the submenus themselves follow the rules.
    for (const QMenu *sub : {&ddl, &metadata, &debug}) {
        for (const QAction *action : sub->actions())
            m_fixed.insert(action->objectName());
    }
}

ObjectNode *ObjectBrowserMenu::firstNode() const
{
    const QList<ObjectNode *> selected = m_form.selectedNodes();
    return selected.isEmpty() ? nullptr : selected.first();
}

bool ObjectBrowserMenu::PMObjectsPopup()
{
    QList<TtnData> selection;
    for (const ObjectNode *node : m_form.selectedNodes())
        selection.append(node->data);
    BrowserMenuContext context;
    context.oracleVersion = GetOracleVersion();
    context.readOnlyItems = Preferences().boolean(QStringLiteral("CBShowReadOnlyMenuItems"));
    context.exportData = DbaTools::get().provides(DbaTool::ExportTables);
    context.explainPlan = ExplainPlans::installed();
    context.links = true;
    context.copyObject = ObjectEditorDialogs::installed();
    context.changeToIot = HasDdlOf(wjTable);
    context.createSynonym = HasObjectEditor(wjSynonym);
    const QSet<QString> visible = VisibleBrowserMenuItems(selection, context);
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        if (!m_fixed.contains(it.key()))
            it.value()->setVisible(visible.contains(it.key()));
    }
    return !selection.isEmpty();
}

void ObjectBrowserMenu::popup(const QPoint &globalPos)
{
    if (PMObjectsPopup())
        PMObjects->popup(globalPos);
}

void ObjectBrowserMenu::miNewClick()
{
    if (ObjectNode *node = firstNode())
        m_form.OpenObjectFromNode(node, true, false);
}

void ObjectBrowserMenu::openSelected(bool readOnly)
{
    for (ObjectNode *node : m_form.selectedNodes()) {
        if (CheckMenuItem_Open(node->data.ObjectType))
            m_form.OpenObjectFromNode(node, false, readOnly);
    }
}

void ObjectBrowserMenu::querySelected(bool readOnly)
{
    for (ObjectNode *node : m_form.selectedNodes()) {
        if (CheckMenuItem_QueryPlus(node->data))
            m_form.QueryObjectFromNode(node, readOnly);
    }
}

void ObjectBrowserMenu::miExplainPlanClick()
{
    for (const ObjectNode *node : m_form.selectedNodes()) {
        const TtnData &d = node->data;
        if (d.ObjectType == wjView || d.ObjectType == wjMaterialized_View)
            ExplainPlans::get().ShowExplainPlanForObject({d.ObjectType, d.ObjectOwner, d.ObjectName, {}, d.ObjectDBLink});
    }
}

void ObjectBrowserMenu::miCompareClick()
{
    const QList<ObjectNode *> selected = m_form.selectedNodes();
    if (selected.size() != 2)
        return;
    const auto compared = [](const TtnData &d) {
        return ComparedObject{d.ObjectType, d.GetObjectTypeStr(), d.ObjectOwner, d.ObjectName, d.ObjectDBLink};
    };
    CompareObjectsDdl(compared(selected.at(0)->data), compared(selected.at(1)->data));
}

void ObjectBrowserMenu::miRefreshClick()
{
    ObjectNode *node = firstNode();
    if (!node)
        return;
    // An open folder, or one loaded empty, reloads; a collapsed or never opened one is only marked to load
    // when it opens.
    if (m_form.TVObjects->isExpanded(m_form.model().indexOf(node)) || !node->mayHaveChildren)
        m_form.RefreshNodeRecords(node);
    else
        node->data.bRefreshed = false;
}

void ObjectBrowserMenu::miCopyTheListClick()
{
    QStringList names;
    for (const ObjectNode *node : m_form.selectedNodes()) {
        const TtnData &d = node->data;
        names.append(AnsiUpperCaseForObjNameWithDelimiter(
            CheckMenuItem_CopyOnlyObjName(d.ObjectType) ? d.ObjectName : d.Caption, u'.', false));
    }
    QApplication::clipboard()->setText(names.join(QStringLiteral(",\r\n")));
}

void ObjectBrowserMenu::GetAndOpenDDLText(const QString &ExportType)
{
    CheckMainSessionConn_Abort();
    const QList<ObjectNode *> selected = m_form.selectedNodes();
    QString fileName;
    if (ExportType == u"File") {
        const std::optional<QString> chosen =
            ChooseSaveFile(&m_form, QStringLiteral("sql"), QStringLiteral("sql|*.sql|txt|*.txt|any|*.*"),
                           selected.size() == 1 ? selected.first()->data.ObjectName : QString());
        if (!chosen)
            return;
        fileName = *chosen;
    }
    QString text;
    {
        const WaitCursor wait;
        QApplication::processEvents();
        for (const ObjectNode *node : selected) {
            const TtnData &d = node->data;
            text += GetDDLForObj(d.ObjectType, d.ObjectOwner, d.ObjectName, d.ObjectDBLink) + QStringLiteral("\r\n");
        }
    }
    if (fileName.isEmpty())
        SendTextToTarget(text, ExportType);
    else
        WriteTextFileWhole(fileName, text);
}

void ObjectBrowserMenu::CreateDDLFromDBMS_Metadata(const QString &AFormat)
{
    CheckMainSessionConn_Abort();
    QString text;
    {
        const WaitCursor wait;
        QApplication::processEvents();
        for (const ObjectNode *node : m_form.selectedNodes()) {
            const TtnData &d = node->data;
            text += (AFormat == u"XML" ? Get_DBMS_Metadata_XML(d.GetObjectTypeStr(), d.ObjectOwner, d.ObjectName)
                                       : Get_DBMS_Metadata_DDL(d.GetObjectTypeStr(), d.ObjectOwner, d.ObjectName))
                    + QStringLiteral("\r\n");
        }
    }
    SendTextToTarget(text, QStringLiteral("SQL Window"));
}

void ObjectBrowserMenu::miTestDatabaseLinkClick()
{
    CheckMainSessionConn_Abort();
    QStringList reports;
    for (const ObjectNode *node : m_form.selectedNodes()) {
        if (node->data.ObjectType == wjDatabase_Link)
            reports.append(CheckValidDBLink(node->data.ObjectName) + QStringLiteral("\r\n\r\n"));
    }
    QString report = reports.join(QString(30, u'#') + QStringLiteral("\r\n\r\n"));
    CodeAssist::get().ShowTextEditor(report, 700, false);
}

void ObjectBrowserMenu::miExportdata1Click()
{
    const ObjectNode *node = firstNode();
    if (!node || !CheckMenuItem_ExportData(node->data.ObjectType))
        return;
    const QString owner = node->data.ObjectOwner.isEmpty() ? m_form.CBUsersList->currentText() : node->data.ObjectOwner;
    DbaTools::get().ShowExportTables(owner, node->data.ObjectName);
}
