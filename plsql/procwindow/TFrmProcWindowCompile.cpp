// Compiling a program unit and showing its errors.
#include "plsql/procwindow/TFrmProcWindow.h"

#include "core/editor/EditorHelpers.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ObjectServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/SessionRuns.h"
#include "plsql/procwindow/UnitErrorsGrid.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/mdichild/QueryForOneCall.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTabWidget>

namespace {

const QString kExecutingStatus = QStringLiteral("Executing...");

bool messageIsShown(const QString &message)
{
    if (message.contains(QLatin1String("ORA-06545")))
        return true;
    return !message.contains(QLatin1String("ORA-24344")) && !message.contains(QLatin1String("PLS-"));
}

bool blankAtLeft(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

} // namespace

void TFrmProcWindow::ExecuteSQL()
{
    if (m_compiling || !CheckExecProgWndPermission())
        return;
    StartExecution();
    m_compiling = true;
    // Whatever ends the compile, also an error of a read before or after it, the window can run again.
    const auto ended = qScopeGuard([this] {
        m_compiling = false;
        SetCanExecute(true);
        SetCanBreak(false);
    });
    if (Preferences().boolean(QStringLiteral("CBCheckForUpdatesBeforeCompiling")))
        MergeCode();
    ChooseSessionForExecute();
    bOKExec = true;
    SetStatusBarStatus(kExecutingStatus);
    for (UnitErrorsGrid *grid : {m_errors1, m_errors2}) {
        grid->errors().emptyTable();
        grid->showWhenFilled();
    }
    QCoreApplication::processEvents();
    QElapsedTimer elapsed;
    elapsed.start();

    bFGMustCompileSpec = MustCompileSpecific();
    if (bFGMustCompileSpec)
        ExecuteTab(1);
    bFGMustCompileBody = bOKExec && bodyTabVisible() && !blankAtLeft(m_synMemo2->text());
    if (bFGMustCompileBody)
        ExecuteTab(2);
    m_sourceCode1 = m_synMemo1->text();
    m_sourceCode2 = m_synMemo2->text();
    takeIdentityFromText();
    if (bOKExec && Preferences().boolean(QStringLiteral("CBAddDebugInfoWhenCompiling")))
        CompileWithDebug();
    CheckForJavaSource();
    ShowError12();
    SetCanExecute(true);
    SetCanBreak(false);
    finishCompile(elapsed.elapsed());
}

void TFrmProcWindow::ExecuteTab(int tab)
{
    const StatementWorker::Outcome outcome = ExecuteScriptInThread(editorOfTab(tab).text());
    if (!outcome.failed())
        return;
    // A unit with compile errors (the warning) fails silently: its errors show in the grids.
    bOKExec = false;
    m_pageControl->setCurrentIndex(tab - 1);
    SetStatusBarStatus({});
    if (!outcome.error.isEmpty() && messageIsShown(outcome.error))
        ShowErrorMsg(outcome.error);
}

StatementWorker::Outcome TFrmProcWindow::ExecuteScriptInThread(const QString &text)
{
    OraSQLSrc.setSql(WithoutTerminatorLine(text));
    // A compile can wait on the unit's lock for long: other windows on the session answer at once.
    const SessionRunScope running(OraSQLSrc.session(), windowTitle());
    return m_worker.run();
}

void TFrmProcWindow::BreakSQL()
{
    TFrmMDIChildWithScript::BreakSQL();
    m_worker.breakRun();
    SetCanExecute(true);
    SetCanBreak(false);
    SetStatusBarStatus(QStringLiteral("Execution was cancelled by user"));
}

void TFrmProcWindow::ChooseSessionForExecute()
{
    if (!DM->OraSessionMain.isConnected())
        return;
    OraSQLSrc.setSession(Preferences().boolean(QStringLiteral("CBProcWindowCompileInBackground"))
                             ? &m_compileSession.connected()
                             : OraSession1);
}

void TFrmProcWindow::takeIdentityFromText()
{
    const TOraObjectWj found = CodeAssist::get().GetOraObjectWjFromScript(m_sourceCode1, false);
    m_unit.FObjectOwner = found.ObjectOwner;
    m_unit.FObjectName = found.ObjectName;
    m_unit.FObjectType = GetWjObjectCommon(found.ObjectType, ExistSecondScript());
    m_unit.FObjectTypeStr = GetObjectTypeAsTextUpper(found.ObjectType);
}

void TFrmProcWindow::finishCompile(qint64 elapsedMs)
{
    const bool invalid = HaveErrors();
    if (!ObjectBrowser::get().RefreshObjectState(m_unit.FObjectType, m_unit.FObjectOwner, m_unit.FObjectName, invalid))
        ObjectBrowser::get().RefreshObjectType(m_unit.FObjectType);
    m_unit.bNewObject = false;
    m_synMemo1->setErrorLine(-1);
    m_synMemo2->setErrorLine(-1);
    SetStatusBarStatus(bOKExec ? QStringLiteral("Done in ") + QString::number(double(elapsedMs) / 1000)
                                     + QStringLiteral(" seconds")
                               : QString());
    if (!m_unit.bReadOnly) {
        InitCaptionInfo();
        SetPanelCaption(QStringLiteral("Edit ") + m_unit.FObjectTypeStr.toLower() + u' '
                            + GetFullVariantObjName(m_unit.FObjectOwner, m_unit.FObjectName),
                        false);
    }
    m_synMemo1->saveLineStates();
    if (bodyTabVisible())
        m_synMemo2->saveLineStates();
    RefreshNotFullCompile(true);
    SetNeedCompile(false);
}

bool TFrmProcWindow::MustCompileSpecific()
{
    const SpecificationState state{m_unit.FObjectType, m_unit.FObjectTypeStr, m_unit.FObjectOwner,
                                   m_unit.FObjectName,  bodyTabVisible(),       m_synMemo1->text(),
                                   m_synMemo2->text(),  m_sourceCode1};
    if (!SpecificationMayBeSkipped(m_notFullCompile, state))
        return true;
    const std::optional<QDateTime> serverTime = specificationDdlTime();
    return !serverTime || *serverTime != m_notFullCompile.SpecDate;
}

void TFrmProcWindow::RefreshNotFullCompile(bool exitIfNotEnabled)
{
    if (exitIfNotEnabled && !m_notFullCompile.Enabled)
        return;
    m_notFullCompile.Enabled = NotFullCompileApplies(m_unit.FObjectType, bodyTabVisible(), m_sourceCode1, m_sourceCode2,
                                                     m_unit.FObjectOwner, m_unit.FObjectName);
    if (!m_notFullCompile.Enabled)
        return;
    m_notFullCompile.ObjOwner = m_unit.FObjectOwner;
    m_notFullCompile.ObjName = m_unit.FObjectName;
    m_notFullCompile.ObjType = m_unit.FObjectTypeStr;
    const std::optional<QDateTime> serverTime = specificationDdlTime();
    m_notFullCompile.Enabled = serverTime.has_value();
    m_notFullCompile.SpecDate = serverTime.value_or(QDateTime());
}

std::optional<QDateTime> TFrmProcWindow::specificationDdlTime()
{
    const UnitQuery ddlTime = LastDdlTimeQuery(m_unit.FObjectType, m_unit.FObjectOwner, m_unit.FObjectName, DM->User);
    OracleQuery &query = DM->OraQuery1;
    const QueryForOneCall call(query, nullptr, ddlTime.sql);
    try {
        SetQueryParams(query.command(), ddlTime.names, ddlTime.values);
        query.open();
        if (query.recordCount() != 1)
            return std::nullopt;
        return query.value(1).toDateTime();
    } catch (const std::exception &) {
        // The specification is then compiled again.
        return std::nullopt;
    }
}

void TFrmProcWindow::MergeCode()
{
    QString server1, server2;
    GetSourceCodeFromDB(server1, server2);
    const bool showOwnChanges = Preferences().boolean(QStringLiteral("CBShowChangesBeforeCompiling"));
    const auto merge = [&](SyntaxEditor &editor, const QString &typeText, const QString &loaded, const QString &server) {
        const QString mine = editor.text();
        if (!MergeWindowNeeded(server, loaded, mine, showOwnChanges))
            return;
        QString merged;
        if (ObjectOps::get().ShowMergeWindow(typeText, m_unit.FObjectOwner, m_unit.FObjectName, typeText,
                                             m_unit.FObjectOwner, m_unit.FObjectName, loaded, server, mine, false,
                                             merged)) {
            // One undo step takes the merge back.
            editor.selectAll();
            editor.replaceSelectedText(merged);
        }
    };
    merge(*m_synMemo1, m_unit.FObjectTypeStr, m_sourceCode1, server1);
    if (bodyTabVisible())
        merge(*m_synMemo2, m_type2Str, m_sourceCode2, server2);
}

bool TFrmProcWindow::CompileWithDebug()
{
    const CompiledParts parts{m_unit.FObjectTypeStr, m_type2Str, m_unit.FObjectOwner, m_unit.FObjectName,
                              bFGMustCompileSpec, bFGMustCompileBody};
    bool compiled = true;
    for (const QString &statement : CompileWithDebugStatements(parts))
        compiled = ExecuteSQLCommandDM_Safe(statement) && compiled;
    return compiled;
}

void TFrmProcWindow::mAdddebuginformation1Click()
{
    if (m_unit.FObjectTypeStr.isEmpty() || m_unit.FObjectOwner.isEmpty() || m_unit.FObjectName.isEmpty()) {
        ShowErrorMsg(QStringLiteral("Please Compile before add debug information."));
        return;
    }
    bFGMustCompileSpec = true;
    bFGMustCompileBody = true;
    // As the browser's command says it; a failed statement has shown its error.
    if (CompileWithDebug())
        ShowInfoMsg(QStringLiteral("Debug information added."));
}

void TFrmProcWindow::ShowError12()
{
    if (m_unit.FObjectName.isEmpty())
        return;
    if (!bodyTabVisible()) {
        ShowError1();
        return;
    }
    const QString named = DM->TS.GetText(GetOracleVersion() > 9 ? QStringLiteral("GetErrors2") : QStringLiteral("GetErrors2Ora9"));
    const UnitQuery errors = UnitErrorsQuery(named, m_unit.FObjectTypeStr, m_type2Str, m_unit.FObjectOwner,
                                             m_unit.FObjectName, DM->User);
    const QueryForOneCall call(OraQuery1, nullptr, errors.sql);
    SetQueryParams(OraQuery1.command(), errors.names, errors.values);
    try {
        OraQuery1.open();
    } catch (const OracleError &error) {
        ShowError(error.message());
    }
    MemTable &first = m_errors1->errors();
    MemTable &second = m_errors2->errors();
    first.emptyTable();
    second.emptyTable();
    const auto field = [this](const char *name) { return OraQuery1.fieldByName(QString::fromLatin1(name)).index(); };
    const int part = field("T"), attribute = field("ATTRIBUTE"), line = field("LINE"), position = field("POSITION"),
              text = field("TEXT");
    for (OraQuery1.first(); !OraQuery1.eof(); OraQuery1.next()) {
        const QVariantList row = {OraQuery1.value(attribute), OraQuery1.value(line), OraQuery1.value(position),
                                  OraQuery1.value(text)};
        (OraQuery1.value(part).toInt() == 1 ? first : second).appendRow(row);
    }
    first.first();
    second.first();
    m_errors1->showWhenFilled();
    m_errors2->showWhenFilled();
}

void TFrmProcWindow::ShowError1()
{
    m_errors2->errors().emptyTable();
    m_errors2->showWhenFilled();
    GetErrors(m_errors1->errors(), m_synMemo1->text(), m_unit.FObjectTypeStr, m_unit.FObjectOwner, m_unit.FObjectName,
              OraSession1);
    m_errors1->showWhenFilled();
}

bool TFrmProcWindow::HaveErrors() const
{
    return m_errors1->hasErrors() || m_errors2->hasErrors();
}

void TFrmProcWindow::JumpToError(int tab)
{
    const UnitErrorsGrid &grid = tab == 2 ? *m_errors2 : *m_errors1;
    const MemTable &errors = grid.errors();
    if (errors.isEmpty())
        return;
    const int row = grid.currentIndex().isValid() ? grid.currentIndex().row() : 0;
    const auto value = [&](const char *field) {
        return errors.valueAt(row, errors.fieldByName(QString::fromLatin1(field)).index());
    };
    // A subprogram of the specification missing in the body is shown in the specification.
    const int targetTab = tab == 2 && !value("TEXT").toString().startsWith(QLatin1String("PLS-00323")) ? 2 : 1;
    SyntaxEditor &editor = editorOfTab(targetTab);
    m_pageControl->setCurrentIndex(targetTab - 1);
    if (const QVariant line = value("LINE"); !line.isNull())
        SetCaretY(editor, line.toInt());
    if (const QVariant position = value("POSITION"); !position.isNull())
        SetCaretX(editor, position.toInt());
    editor.setErrorLine(GetCaretY(editor));
    editor.setFocus();
    updateCaretInfo();
}
