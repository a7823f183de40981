// The program-unit window's files: loading a unit file into one or two tabs, saving in one file or
// in two, and the text a recently closed window keeps.
#include "plsql/procwindow/TFrmProcWindow.h"

#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/objects/ObjectKinds.h"
#include "core/preferences/SettingsTableRows.h"
#include "core/preferences/SettingsTables.h"
#include "core/preferences/TDM_Pref.h"
#include "core/services/CodeAssistServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/MemTable.h"
#include "platform/editor/SyntaxEditor.h"
#include "plsql/procwindow/ProgramUnitFiles.h"
#include "shell/dialogs/SharedFileDialog.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/mdichild/ScriptFiles.h"

#include <QFileInfo>
#include <QTabWidget>

namespace {

QList<FileKindRow> unitFileKinds()
{
    return DM_Pref ? SettingsTableRows::fileKinds(*DM_Pref->MT_FilesExtAndPaths) : SettingsTables::builtInFileKinds();
}

int fileKindIdOf(const QString &fileName)
{
    return DM_Pref ? DM_Pref->GetExtensionID(fileName)
                   : SettingsTables::GetExtensionID(SettingsTables::builtInFileKinds(), fileName);
}

bool isPackageOrType(TObjectTypeWj kind)
{
    return kind == wjPackage || kind == wjType;
}

// Reads a unit file; a file that cannot be read is reported and gives nothing.
std::optional<ScriptFileText> readUnitFile(const QString &fileName)
{
    try {
        return LoadScriptFile(fileName);
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
        return std::nullopt;
    }
}

void appendFilter(QString &filter, const FileKindRow *row)
{
    if (!row)
        return;
    if (!filter.isEmpty())
        filter += u'|';
    filter += row->ext + QStringLiteral("|*.") + row->ext;
}

} // namespace

int TFrmProcWindow::GetSaveTextToFileFormatID() const
{
    return GetCodeForSave(m_unit.FObjectType);
}

void TFrmProcWindow::LoadFromFile(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        return;
    TObjectTypeWj kind = UnitKindOfFileKind(fileKindIdOf(fileName));
    const int topLine1 = m_synMemo1->firstVisibleLine();
    const int topLine2 = m_synMemo2->firstVisibleLine();
    const std::optional<ScriptFileText> file = readUnitFile(fileName);
    if (!file)
        return;
    const QString text = file->text.trimmed();
    const TOraObjectWj found = CodeAssist::get().GetOraObjectWjFromScript(text, true);
    if (found.ObjectType != wjUnknown)
        kind = found.ObjectType;
    FileInfo().SetFileName(fileName);
    takeUnitKindOf(found, kind);

    const UnitFileParts parts = SplitUnitFile(text, m_unit.FObjectType, LineBreakOf(file->text));
    if (!parts.twoTabs) {
        setBodyTabVisible(false);
        m_synMemo1->setText(parts.specification);
        setFileFormat(*m_synMemo1, file->format);
    } else if (parts.bodyInSecondFile) {
        const QList<FileKindRow> kinds = unitFileKinds();
        const FileKindRow *bodyKind = FindFileKind(kinds, GetCodeForSave(GetWjObjectBody(m_unit.FObjectType)));
        const QString bodyName = bodyKind ? WithExtension(fileName, bodyKind->ext) : QString();
        if (!bodyName.isEmpty() && QFileInfo(bodyName).isFile()) {
            if (const std::optional<ScriptFileText> body = readUnitFile(bodyName)) {
                FileInfo().SetFileName2(bodyName);
                m_synMemo2->setText(BodyFileText(body->text, LineBreakOf(body->text)));
                setFileFormat(*m_synMemo2, body->format);
            }
        }
    } else {
        m_synMemo1->setText(parts.specification);
        m_synMemo2->setText(parts.body);
        setFileFormat(*m_synMemo1, file->format);
        setFileFormat(*m_synMemo2, file->format);
    }
    m_synMemo1->setFirstVisibleLine(topLine1);
    if (bodyTabVisible())
        m_synMemo2->setFirstVisibleLine(topLine2);
    for (SyntaxEditor *editor : {m_synMemo1, m_synMemo2}) {
        editor->resetLineStates();
        editor->setModified(false);
    }
    FileInfo().FalseChanged();
    FileInfo().FalseChanged2();
    SetNeedSave(false);
    SetNeedCompile(false);
}

void TFrmProcWindow::LoadFromFile2(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        return;
    const std::optional<ScriptFileText> file = readUnitFile(fileName);
    if (!file)
        return;
    const int topLine = m_synMemo2->firstVisibleLine();
    m_synMemo2->setText(BodyFileText(file->text, LineBreakOf(file->text)));
    setFileFormat(*m_synMemo2, file->format);
    m_synMemo2->setFirstVisibleLine(topLine);
    m_synMemo2->resetLineStates();
    m_synMemo2->setModified(false);
    FileInfo().SetFileName2(fileName);
}

void TFrmProcWindow::LoadFromFile(const QString &fileName, int index)
{
    if (index == 1)
        LoadFromFile2(fileName);
    else
        LoadFromFile(fileName);
}

QString TFrmProcWindow::watchedText(int index) const
{
    return (index == 1 ? m_synMemo2 : m_synMemo1)->text();
}

bool TFrmProcWindow::chooseUnitFile(QString &fileName, bool twoFiles)
{
    const QList<FileKindRow> kinds = unitFileKinds();
    const TObjectTypeWj kind = m_unit.FObjectType;
    const FileKindRow *row = FindFileKind(kinds, GetCodeForSave(kind));
    if (!row)
        return false;
    SharedFileDialog &dialog = DM_Dlg->SaveDialog1;
    dialog.Filter.clear();
    if (twoFiles) {
        const FileKindRow *header = FindFileKind(kinds, GetCodeForSave(GetWjObjectHeader(kind)));
        const FileKindRow *body = FindFileKind(kinds, GetCodeForSave(GetWjObjectBody(kind)));
        appendFilter(dialog.Filter, header);
        appendFilter(dialog.Filter, body);
        dialog.DefaultExt = header ? header->ext : body ? body->ext : row->ext;
        if (body || header)
            row = body ? body : header;
    } else {
        appendFilter(dialog.Filter, row);
        dialog.DefaultExt = row->ext;
    }
    AddStandardFilters(dialog);
    dialog.InitialDir = row->path;
    dialog.FileName = fileName.isEmpty() ? m_pageControl->tabText(0) : fileName;
    // The dialog asks before the chosen file is replaced; the body file's question is ours.
    if (!dialog.Execute(this))
        return false;
    fileName = dialog.FileName;
    return true;
}

bool TFrmProcWindow::SaveTextToFile(bool saveAs)
{
    const TObjectTypeWj kind = m_unit.FObjectType;
    const bool twoFiles = Preferences().boolean(QStringLiteral("RBHeadBodyPackageSavingSeparately")) && bodyTabVisible()
                          && isPackageOrType(kind);
    QString fileName = FileInfo().fileName();
    const bool throughDialog = saveAs || fileName.isEmpty();
    if (throughDialog && !chooseUnitFile(fileName, twoFiles))
        return false;
    const QList<FileKindRow> kinds = unitFileKinds();
    const FileKindRow *bodyKind = twoFiles ? FindFileKind(kinds, GetCodeForSave(GetWjObjectBody(kind))) : nullptr;

    UnitFileLayout layout;
    const QString specification = m_synMemo1->text();
    const QString body = m_synMemo2->text();
    layout.lineBreak = LineBreakOf(specification);
    layout.trimLines = Preferences().boolean(QStringLiteral("CBTrimRightWhitespacesBeforeSaveToFile"));
    const bool withBody = ExistSecondScript();
    QString bodyName;
    if (withBody && bodyKind) {
        bodyName = WithExtension(fileName, bodyKind->ext);
        if (throughDialog && QFileInfo::exists(bodyName)
            && !UserQ(QStringLiteral("The file %1 already exists.\r\nReplace the existing file?").arg(bodyName))) {
            bodyName.clear();
        } else if (!writeTextToFile(*m_synMemo2, layout.bodyFile(specification, body), bodyName)) {
            return false;
        }
    }
    const QString mainText = layout.specificationFile(specification, withBody && !bodyKind ? body : QString());
    if (!writeTextToFile(*m_synMemo1, mainText, fileName))
        return false;

    FileInfo().SetFileName(fileName);
    if (!bodyName.isEmpty())
        FileInfo().SetFileName2(bodyName);
    SetPanelCaption(fileName, true);
    for (SyntaxEditor *editor : {m_synMemo1, m_synMemo2}) {
        editor->saveLineStates();
        editor->setModified(false);
    }
    FileInfo().FalseChanged();
    FileInfo().FalseChanged2();
    SetNeedSave(false);
    if (FrmMain)
        FrmMain->AddReOpenFile(fileName);
    return true;
}

QString TFrmProcWindow::closedWindowText() const
{
    return ClosedWindowText(m_synMemo1->text(), ExistSecondScript() ? std::optional(m_synMemo2->text()) : std::nullopt);
}

void TFrmProcWindow::restoreClosedWindowText(const QString &text)
{
    SeparateStringTo2Tab(text);
}

void TFrmProcWindow::takeUnitKindOf(const TOraObjectWj &found, TObjectTypeWj kind)
{
    m_unit.FObjectType = GetWjObjectCommon(kind, ExistSecondScript());
    m_unit.FObjectTypeStr = GetObjectTypeAsTextUpper(m_unit.FObjectType);
    m_unit.bNewObject = false;
    SetPanelCaption(m_unit.FObjectTypeStr + u' ' + found.ObjectFullName, false);
    InitCaptionInfo();
    m_pageControl->setTabText(0, found.ObjectName);
    m_pageControl->setTabText(1, found.ObjectName);
    CheckForJavaSource();
    // The window was made for a text of unknown kind; a package or type brings the navigators.
    showCodeNavigators(HasCodeNavigatorKind(m_unit.FObjectType));
}

void TFrmProcWindow::identifyRestoredText()
{
    const TOraObjectWj found = CodeAssist::get().GetOraObjectWjFromScript(m_synMemo1->text(), false);
    if (found.ObjectType == wjUnknown)
        return;
    m_unit.FObjectOwner = found.ObjectOwner;
    m_unit.FObjectName = found.ObjectName;
    takeUnitKindOf(found, found.ObjectType);
}

void TFrmProcWindow::SeparateStringTo2Tab(const QString &Str)
{
    const ClosedWindowParts parts = SplitClosedWindowText(Str);
    m_synMemo1->setText(parts.specification);
    m_synMemo1->resetLineStates();
    setBodyTabVisible(parts.body.has_value());
    if (parts.body) {
        m_synMemo2->setText(*parts.body);
        m_synMemo2->resetLineStates();
    }
    // The window has no identity until it is compiled; its tabs still show whose text they hold.
    if (m_unit.FObjectName.isEmpty()) {
        const QString name = CodeAssist::get().GetOraObjectWjFromScript(parts.specification, false).ObjectName;
        m_pageControl->setTabText(0, name);
        m_pageControl->setTabText(1, name);
    }
}
