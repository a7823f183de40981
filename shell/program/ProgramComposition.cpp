#include "shell/program/ProgramComposition.h"

#include "cmdwindow/CmdWindowRegistration.h"
#include "codeassist/CodeAssistance.h"
#include "codeassist/hints/CodeAssistParameterHints.h"
#include "core/files/SettingsDir.h"
#include "editors/EditorsRegistration.h"
#include "objects/ObjectsRegistration.h"
#include "plsql/ProgramUnitsRegistration.h"
#include "shell/app/AppGlobals.h"
#include "shell/app/StartupSequence.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/restore/ProgramSessionRestore.h"
#include "shell/updates/ProgramUpdateCheck.h"
#include "shell/updates/TFrmCheckForUpdates.h"
#include "sqlwindows/SqlWindowsRegistration.h"
#include "sqlwindows/StatementToolsRegistration.h"
#include "sqlwindows/valueeditor/ValueEditorRegistration.h"
#include "tools/DbaToolsRegistration.h"

ProgramComposition::ProgramComposition()
    : m_writeJournal(GetProgramSettingsDir())
    , m_connections(m_connectionHost)
{
    Connections::install(std::make_unique<ProgramConnectionServices>(m_connections));
    MainSessions::install(std::make_unique<ProgramMainSessions>());
    registerCodeAssist();
    ParameterHints::install(std::make_unique<CodeAssistParameterHints>());
    UpdateCheck::install(std::make_unique<ProgramUpdateCheck>());
    registerSqlWindows();
    registerValueEditors();
    registerCmdWindows();
    registerObjectOperations();
    registerProgramUnits();
    registerObjectEditorDialogs();
    registerObjectEditors();
    registerDbaTools();
    SessionRestore::install(std::make_unique<ProgramSessionRestore>());
}

ProgramComposition::~ProgramComposition()
{
    SessionRestore::install(nullptr);
    UpdateCheck::install(nullptr);
    ParameterHints::install(nullptr);
    MainSessions::install(nullptr);
    Connections::install(nullptr);
}

void ProgramComposition::registerGlobals(AppGlobals &globals)
{
    StartupSequence::registerShellGlobals(globals);
    m_connections.registerGlobals(globals);
    registerObjectsGlobals(globals);
    registerStatementToolsGlobals(globals);
    registerEditorGlobals(globals);
    globals.setFactory(GlobalForm::FrmCheckForUpdates, [] { return std::make_unique<TFrmCheckForUpdates>(FrmMain); });
}
