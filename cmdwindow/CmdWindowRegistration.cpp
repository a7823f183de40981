#include "cmdwindow/CmdWindowRegistration.h"

#include "cmdwindow/TFrmCommandWindow.h"
#include "core/files/TextFile.h"
#include "core/services/CmdWindowServices.h"
#include "platform/editor/SyntaxEditor.h"

#include <QTabWidget>

namespace {

class CmdWindowOpener : public CmdWindowServices
{
public:
    void NewCmdWindow() override { open(QString()); }
    void NewCmdWindowWithText(const QString &text) override { open(text); }

    void NewCmdWindowWithFileAndExecute(const QString &fileName) override
    {
        QString text = LoadStringFromFile(fileName);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        TFrmCommandWindow &window = open(text);
        window.FileInfo().SetFileName(fileName);
        window.ExecuteSQL();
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
