#include "cmdwindow/CmdWindowRegistration.h"

#include "cmdwindow/TFrmCommandWindow.h"
#include "core/services/CmdWindowServices.h"
#include "platform/editor/SyntaxEditor.h"

#include <QTabWidget>

namespace {

class CmdWindowOpener : public CmdWindowServices
{
public:
    void NewCmdWindow() override { open(QString()); }
    void NewCmdWindowWithText(const QString &text) override { open(text); }

    // The window runs "@" + the path: the console reads the file, so "@@" inside it resolves against the
    // file's folder and a file that cannot be read is said there, never thrown at start-up.
    void NewCmdWindowWithFileAndExecute(const QString &fileName) override
    {
        const QString command = fileName.isEmpty() || fileName.startsWith(u'@') ? fileName : u'@' + fileName;
        open(command).ExecuteSQL();
    }

private:
    static TFrmCommandWindow &open(const QString &text)
    {
        auto *window = new TFrmCommandWindow();
        if (!text.isEmpty()) {
            window->editor().setText(text);
            window->pages().setCurrentIndex(1);
            window->SetNeedSave(false);
        }
        window->ShowInMainWindow();
        return *window;
    }
};

} // namespace

void registerCmdWindows()
{
    CmdWindows::install(std::make_unique<CmdWindowOpener>());
    RegisterScriptWindowKind({QStringLiteral("Command Window"), &TFrmCommandWindow::staticMetaObject,
                              [] {
                                  // The text a window is changed with goes to the Editor page.
                                  auto *window = new TFrmCommandWindow();
                                  window->pages().setCurrentIndex(1);
                                  return window;
                              },
                              false});
}
