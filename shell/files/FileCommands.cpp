#include "shell/files/FileCommands.h"

#include "core/errors/Error.h"
#include "core/files/FileHelpers.h"
#include "core/files/TempDir.h"
#include "core/files/WholeFile.h"
#include "core/mail/SendEMail.h"
#include "core/messages/Messages.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "shell/files/OpenFileWj.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <utility>

namespace {

const QString kProductAddress = QStringLiteral("https://tesmora.org");

struct EncodingEntry
{
    const char *caption;
    ScriptEncoding encoding;
};
constexpr EncodingEntry kEncodings[] = {{"ANSI", ScriptEncoding::Ansi},
                                        {"UTF-8", ScriptEncoding::Utf8},
                                        {"Unicode", ScriptEncoding::Unicode},
                                        {"Swapped Unicode", ScriptEncoding::SwappedUnicode}};

struct FormatEntry
{
    const char *caption;
    LineEndFormat lineEnds;
};
constexpr FormatEntry kFormats[] = {{"Default", LineEndFormat::Default},
                                    {"Windows (CR/NL)", LineEndFormat::Windows},
                                    {"Unix (NL)", LineEndFormat::Unix},
                                    {"Macintosh (CR)", LineEndFormat::Macintosh}};

} // namespace

FileCommands::FileCommands(TFrmMain &main)
    : QObject(&main)
    , m_main(main)
{
    MainActions &actions = main.actions();
    actions.setHandler(QStringLiteral("OpenAction"), [this] { OpenFile(); });
    actions.setHandler(QStringLiteral("SaveAction"), [this] { Save(false); });
    actions.setHandler(QStringLiteral("SaveAsAction"), [this] { Save(true); });
    actions.setHandler(QStringLiteral("SaveAllAction"), [this] { SaveAll(); });
    actions.setHandler(QStringLiteral("NewEmailAction"), [this] { NewEmail(); });
    QMenu *encoding = main.fileEncodingMenu();
    QMenu *format = main.fileFormatMenu();
    connect(encoding, &QMenu::aboutToShow, this, [this, encoding] { fillEncodingMenu(*encoding); });
    connect(format, &QMenu::aboutToShow, this, [this, format] { fillFormatMenu(*format); });
    // Filled once now, so that the menus are not empty before they first open.
    fillEncodingMenu(*encoding);
    fillFormatMenu(*format);
}

TFrmMDIChildWithScript *FileCommands::activeScriptWindow() const
{
    return dynamic_cast<TFrmMDIChildWithScript *>(m_main.activeTaskWindow());
}

void FileCommands::OpenFile()
{
    SharedFileDialog &dialog = DM_Dlg->OpenDialog1;
    dialog.DefaultExt.clear();
    dialog.FileName.clear();
    if (TFrmMDIChildWithScript *window = activeScriptWindow(); window && !window->FileInfo().fileName().isEmpty())
        dialog.InitialDir = QFileInfo(window->FileInfo().fileName()).absolutePath();
    if (!dialog.Execute(&m_main))
        return;
    OpenFileWj(dialog.FileName);
    m_main.AddReOpenFile(dialog.FileName);
}

void FileCommands::Save(bool saveAs)
{
    TFrmMDIChildWithScript *window = activeScriptWindow();
    if (!window)
        return;
    window->SaveTextToFile(saveAs);
    m_main.actions().enable(QStringLiteral("SaveAction"), window->NeedSave());
}

void FileCommands::SaveAll()
{
    for (TaskWindow *task : m_main.taskWindows()) {
        if (auto *window = dynamic_cast<TFrmMDIChildWithScript *>(task))
            window->SaveTextToFile(false);
    }
    m_main.UpdateMainActionsState(m_main.activeTaskWindow());
}

void FileCommands::NewEmail()
{
    TFrmMDIChildWithScript *window = activeScriptWindow();
    const SyntaxEditor *editor = window ? window->activeEditor() : nullptr;
    if (!editor)
        return;
    // The caption is no path: its slashes and dots never leave the temporary folder.
    const QString fileName = GetTempDir() + SafeFileName(window->windowTitle()) + QStringLiteral(".sql");
    try {
        WriteFileWhole(fileName, editor->text().toUtf8());
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
        return;
    }
    SendEMail({QStringLiteral("subject=Script for "),
               QStringLiteral("body=See attachment") + QStringLiteral("\r\n").repeated(8)
                   + QStringLiteral("generated Tesmora for Oracle\r\n") + kProductAddress,
               QStringLiteral("attachment0=") + fileName});
}

void FileCommands::addFormatEntry(QMenu &menu, const char *caption,
                                  const std::function<bool(ScriptFileFormat &)> &change)
{
    QAction *action = menu.addAction(QString::fromLatin1(caption));
    TFrmMDIChildWithScript *window = activeScriptWindow();
    SyntaxEditor *editor = window ? window->activeEditor() : nullptr;
    ScriptFileFormat format = editor ? window->fileFormat(*editor) : ScriptFileFormat();
    action->setEnabled(editor && change(format));
    if (!action->isEnabled())
        return;
    connect(action, &QAction::triggered, window, [window, editor, format] {
        window->setFileFormat(*editor, format);
        editor->setModified(true);
        window->SetNeedSave(true);
    });
}

void FileCommands::fillEncodingMenu(QMenu &menu)
{
    menu.clear();
    for (const EncodingEntry &entry : kEncodings) {
        addFormatEntry(menu, entry.caption, [&entry](ScriptFileFormat &format) {
            return std::exchange(format.encoding, entry.encoding) != entry.encoding;
        });
    }
}

void FileCommands::fillFormatMenu(QMenu &menu)
{
    menu.clear();
    for (const FormatEntry &entry : kFormats) {
        addFormatEntry(menu, entry.caption, [&entry](ScriptFileFormat &format) {
            return std::exchange(format.lineEnds, entry.lineEnds) != entry.lineEnds;
        });
    }
}
