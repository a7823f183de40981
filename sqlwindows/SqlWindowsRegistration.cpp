#include "sqlwindows/SqlWindowsRegistration.h"

#include "core/services/SqlWindowServices.h"
#include "platform/editor/SyntaxEditor.h"
#include "sqlwindows/TFrmSQLWindow.h"

#include <QScopeGuard>
#include <algorithm>

namespace {

class SqlWindowOpener : public SqlWindowServices
{
public:
    void NewSQLWindow() override { open(QString()); }

    void NewSQLWindowWithText(const QString &text) override { open(text); }

    void NewSQLWindowWithTextAndExecute(const QString &text, const QString &caption) override
    {
        TFrmSQLWindow &window = open(text);
        // The run names the window after its text; a caption given wins, also when the run ends early.
        const auto named = qScopeGuard([&window, &caption] {
            if (!caption.isEmpty())
                window.SetPanelCaption(caption, false);
        });
        window.ExecuteSQL();
    }

private:
    static TFrmSQLWindow &open(const QString &text)
    {
        auto *window = new TFrmSQLWindow();
        if (!text.isEmpty()) {
            window->editor().setText(text);
            window->editor().setModified(false);
            window->SetNeedSave(false);
        }
        window->ShowInMainWindow();
        return *window;
    }
};

} // namespace

void registerSqlWindows()
{
    SqlWindows::install(std::make_unique<SqlWindowOpener>());
    QList<ScriptWindowKind> &kinds = ScriptWindowKinds();
    const bool listed = std::any_of(kinds.cbegin(), kinds.cend(), [](const ScriptWindowKind &kind) {
        return kind.windowClass == &TFrmSQLWindow::staticMetaObject;
    });
    if (!listed)
        kinds.prepend({QStringLiteral("SQL Window"), &TFrmSQLWindow::staticMetaObject, [] { return new TFrmSQLWindow(); }});
}
