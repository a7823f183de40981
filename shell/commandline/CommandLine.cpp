/*
 * Turns the program's arguments into the global CmdLineParams and later applies them through a
 * CommandLineHost and the core services. Parsing records flags and values, and shows a box for a
 * named file that does not exist; it connects and opens nothing itself. Since the whole line is
 * parsed before anything is applied, a keyword works wherever it stands among the arguments. When
 * two arguments set the same field, the later one wins.
 */
#include "shell/commandline/CommandLine.h"

#include "core/errors/Error.h"
#include "core/errors/SilentAbort.h"
#include "core/services/CmdWindowServices.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ObjectServices.h"
#include "shell/connections/ConnectionString.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

TCmdLineParams CmdLineParams;

namespace {

enum class Keyword {
    NoLogon, NoSplash, ReadOnly, FullScreen, ShowInvalidObjects, ShowSessions, SessionMode,
    ShowConnectionList, Connect, OracleHome, PrefFile, CommandFile, OpenObject, QueryObject, OpenFile,
};

// The text must be lower case, because ParseParam compares it with a lowered copy of the argument.
// A trailing "=" belongs to the match, so the value starts right behind it.
struct KeywordEntry
{
    QLatin1StringView text;
    Keyword keyword;
};

// The order is the matching order: "showsessions" must not be shadowed, "nologon" comes first.
constexpr KeywordEntry kKeywords[] = {
    {QLatin1StringView("nologon"), Keyword::NoLogon},
    {QLatin1StringView("nosplash"), Keyword::NoSplash},
    {QLatin1StringView("readonly"), Keyword::ReadOnly},
    {QLatin1StringView("fullscreen"), Keyword::FullScreen},
    {QLatin1StringView("showinvalidobjects"), Keyword::ShowInvalidObjects},
    {QLatin1StringView("showsessions"), Keyword::ShowSessions},
    {QLatin1StringView("sessionmode="), Keyword::SessionMode},
    {QLatin1StringView("showconnectionlist"), Keyword::ShowConnectionList},
    {QLatin1StringView("connect="), Keyword::Connect},
    {QLatin1StringView("oraclehome="), Keyword::OracleHome},
    {QLatin1StringView("preffile="), Keyword::PrefFile},
    {QLatin1StringView("commandfile="), Keyword::CommandFile},
    {QLatin1StringView("openobject="), Keyword::OpenObject},
    {QLatin1StringView("queryobject="), Keyword::QueryObject},
    {QLatin1StringView("openfile="), Keyword::OpenFile},
};

// Takes the number or the word, in any case: "Dual" gives 2, "4" gives -1. -1 means not
// recognised.
int sessionModeFrom(const QString &value)
{
    const QString mode = value.toLower();
    if (mode == u"1" || mode == u"single")
        return 1;
    if (mode == u"2" || mode == u"dual")
        return 2;
    if (mode == u"3" || mode == u"multi")
        return 3;
    return -1;
}

// The value is kept even when the file is missing: its consumer reports again or falls back.
QString existingFileValue(const QString &value, const ErrorBox &errorBox)
{
    if (!QFileInfo::exists(value))
        errorBox(QStringLiteral("File not found.\n") + value);
    return value;
}

} // namespace

// Before any window exists activeWindow() is null and the box stands alone; the QApplication
// itself must already exist.
void showPlainErrorBox(const QString &message)
{
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Error"), message);
}

void TCmdLineParams::Init()
{
    *this = TCmdLineParams();
}

void TCmdLineParams::ParseParam(const QString &argument, const ErrorBox &errorBox)
{
    // Only the comparison uses the lowered copy. The value is cut from the original argument, so
    // passwords and paths keep their case.
    const QString lowered = argument.toLower();
    for (const KeywordEntry &entry : kKeywords) {
        if (!lowered.startsWith(entry.text))
            continue;
        // "Connect=scott/Tiger@db" loses the 8 characters of "connect=" and leaves
        // "scott/Tiger@db".
        const QString value = argument.mid(entry.text.size());
        switch (entry.keyword) {
        case Keyword::NoLogon:
            NoLogon = true;
            NoLogonRequested = true;
            ShowConnectionList = false;
            break;
        case Keyword::NoSplash: NoSplash = true; break;
        case Keyword::ReadOnly: ReadOnly = true; break;
        case Keyword::FullScreen: FullScreen = true; break;
        case Keyword::ShowInvalidObjects: ShowInvalidObjects = true; break;
        case Keyword::ShowSessions: ShowSessions = true; break;
        case Keyword::SessionMode:
            // An unknown mode leaves the field as it was: -1, or the value of an earlier argument.
            if (const int mode = sessionModeFrom(value); mode != -1)
                SessionMode = mode;
            break;
        case Keyword::ShowConnectionList: {
            // One separator character of any kind follows the keyword.
            const QString choice = value.mid(1).toLower();
            // "showconnectionlist=No" gives "no" and hides the list; the bare keyword gives an
            // empty choice and shows it. Placed after nologon or connect=, it can turn the list
            // back on.
            ShowConnectionList = choice != u"n" && choice != u"no";
            break;
        }
        // The connection string takes the place of the logon dialogs, so connect= sets the same
        // three fields as nologon.
        case Keyword::Connect:
            Connect = value;
            ShowConnectionList = false;
            NoLogon = true;
            NoLogonRequested = true;
            break;
        case Keyword::OracleHome: OracleHome = value; break;
        case Keyword::PrefFile: PrefFile = existingFileValue(value, errorBox); break;
        case Keyword::CommandFile:
            CommandFile = existingFileValue(value, errorBox);
            // NoLogonRequested stays untouched here and for files to open, so LogonSuppressed can
            // still ask the host whether the file will be used.
            NoLogon = true;
            break;
        case Keyword::OpenObject: OpenObject = value; break;
        case Keyword::QueryObject: QueryObject = value; break;
        case Keyword::OpenFile:
            OpenFile = existingFileValue(value, errorBox);
            NoLogon = true;
            break;
        }
        // Ends at the first match; otherwise the argument would also be tried as a file name
        // below.
        return;
    }
    // An argument without a keyword counts only when it names an existing file. Directories and
    // unknown words are ignored without a message.
    if (QFileInfo(argument).isFile()) {
        OpenFile = argument;
        NoLogon = true;
    }
}

// With only "commandfile=a.sql" given, NoLogon is true and NoLogonRequested false, so the result
// is canRunCommandFiles(): if the host cannot run it, the logon dialogs appear.
bool TCmdLineParams::LogonSuppressed(const CommandLineHost &host) const
{
    if (!NoLogon)
        return false;
    return NoLogonRequested || (!OpenFile.isEmpty() && host.canOpenFiles())
        || (!CommandFile.isEmpty() && host.canRunCommandFiles());
}

// The Oracle home must be set before the connect that uses it, and the file is opened after the
// connect attempt.
void TCmdLineParams::ExecuteParams(CommandLineHost &host, const ErrorBox &errorBox) const
{
    if (SessionMode != -1)
        host.setSessionMode(SessionMode);
    if (!OracleHome.isEmpty())
        host.setOracleHome(OracleHome);
    if (!Connect.isEmpty())
        ExecuteConnectParam(host, errorBox);
    if (!OpenFile.isEmpty())
        host.openFile(OpenFile);
}

void TCmdLineParams::ExecuteParams2(CommandLineHost &host) const
{
    if (!CommandFile.isEmpty())
        CmdWindows::get().NewCmdWindowWithFileAndExecute(CommandFile);
    if (!OpenObject.isEmpty())
        ExecuteOpenObject();
    if (!QueryObject.isEmpty())
        ExecuteQueryObject();
    if (ShowInvalidObjects)
        host.showInvalidObjects();
    if (ShowSessions)
        host.showSessions();
}

void TCmdLineParams::ExecuteConnectParam(CommandLineHost &host, const ErrorBox &errorBox) const
{
    // A failed connect is dealt with here, so ExecuteParams still goes on to open the file. A
    // SilentAbort gets no box because its message was already shown.
    try {
        host.connectWithString(WithoutEnclosingQuotes(Connect));
    } catch (const SilentAbort &) {
    } catch (const Error &error) {
        errorBox(error.message());
    } catch (const std::exception &error) {
        errorBox(QString::fromLocal8Bit(error.what()));
    }
}

void TCmdLineParams::ExecuteOpenObject() const
{
    // The typed word is first resolved to type, owner, name and link; the editor call works from
    // these parts, not from the word.
    const ResolvedObject object = CodeAssist::get().GetObjectTypeFromInputWord(OpenObject, OpenObject, 1, false, nullptr);
    ObjectOps::get().GlobOpenObjectEditor(object.type, object.owner, object.name, object.procFunc, object.dbLink,
                                          ReadOnly);
}

void TCmdLineParams::ExecuteQueryObject() const
{
    const ResolvedObject object =
        CodeAssist::get().GetObjectTypeFromInputWord(QueryObject, QueryObject, 1, false, nullptr);
    ObjectOps::get().QueryObject(object.type, object.owner, object.name, ReadOnly, object.procFunc, object.dbLink);
}

void InitCommandLineParameters(const QStringList &arguments, const ErrorBox &errorBox)
{
    // Without the reset, a second call would add to the values of the first.
    CmdLineParams.Init();
    for (const QString &argument : arguments)
        CmdLineParams.ParseParam(argument, errorBox);
}
