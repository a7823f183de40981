#include "sqlwindows/SqlWindowsRegistration.h"

#include "core/services/ExplainPlanServices.h"
#include "core/services/ObjectMenuServices.h"
#include "core/services/SqlWindowServices.h"
#include "core/sqltext/StatementText.h"
#include "platform/editor/SyntaxEditor.h"
#include "sqlwindows/TFrmSQLWindow.h"
#include "sqlwindows/explain/ExplainStatement.h"
#include "sqlwindows/explain/TFrmExplainPlanWindow.h"

#include <QScopeGuard>
#include <algorithm>

namespace {

class SqlWindowOpener : public SqlWindowServices
{
public:
    void NewSQLWindow() override { open(QString()); }

    void NewSQLWindowWithText(const QString &text, const QString &caption) override
    {
        TFrmSQLWindow &window = open(text);
        if (!caption.isEmpty())
            window.SetPanelCaption(caption, false);
    }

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

class ExplainPlanOpener : public ExplainPlanServices
{
public:
    void NewExplainPlanWnd(const QString &sql, int selStart, const QString &fromPackageOwner) override
    {
        open(sql, selStart, fromPackageOwner);
    }

    void NewExplainPlanWndFromStr(const QString &text, const QString &fromPackageOwner) override
    {
        static const QStringList explainable = {QStringLiteral("select"), QStringLiteral("merge"), QStringLiteral("insert"),
                                                QStringLiteral("update"), QStringLiteral("delete"), QStringLiteral("index")};
        const QString lower = text.toLower();
        if (std::none_of(explainable.cbegin(), explainable.cend(), [&lower](const QString &word) { return lower.contains(word); }))
            return;
        open(CommentInto(text), -1, fromPackageOwner).ExecuteSQL();
    }

    void NewExplainPlanWndFromSynMemo(const QsciScintilla &editor, const QString &fromPackageOwner) override
    {
        NewExplainPlanWndFromStr(editor.hasSelectedText() ? editor.selectedText() : editor.text(), fromPackageOwner);
    }

    void ShowExplainPlanForObject(const ResolvedObject &object) override
    {
        NewExplainPlanWndFromStr(ViewQueryToExplain(ObjectMenuOps::get().GetDDLForObj(object)), QString());
    }

private:
    static TFrmExplainPlanWindow &open(const QString &sql, int selStart, const QString &fromPackageOwner)
    {
        auto *window = new TFrmExplainPlanWindow();
        window->SetPanelCaption(QStringLiteral("New"), false);
        window->setFromPackageOwner(fromPackageOwner);
        window->editor().setText(sql);
        if (selStart >= 0) {
            int line = 0, index = 0;
            window->editor().getCursorPosition(&line, &index);
            window->editor().setCursorPosition(line, std::max(selStart - 1, 0));
        }
        window->editor().setModified(false);
        window->SetNeedSave(false);
        window->ShowInMainWindow();
        return *window;
    }
};

} // namespace

void registerSqlWindows()
{
    SqlWindows::install(std::make_unique<SqlWindowOpener>());
    ExplainPlans::install(std::make_unique<ExplainPlanOpener>());
    RegisterScriptWindowKind(
        {QStringLiteral("SQL Window"), &TFrmSQLWindow::staticMetaObject, [] { return new TFrmSQLWindow(); }});
    RegisterScriptWindowKind({QStringLiteral("Explain Plan Window"), &TFrmExplainPlanWindow::staticMetaObject,
                              [] { return new TFrmExplainPlanWindow(); }});
}
