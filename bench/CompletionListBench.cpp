// The completion list of a bare word with 100,000 objects of the connected user and a warm cache:
// "em" typed, the list loaded, filtered and sized as the delay timer opens it (target under 50 ms,
// counter list_ms). The anchor is one copy of the object rows' values.

#include "codeassist/CodeAssistance.h"
#include "codeassist/completion/CompletionDropDownController.h"
#include "codeassist/completion/PanelDropDownList.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"

#include "GuiBenchmarkMain.h"
#include "MemTableAnchors.h"

#include <chrono>

namespace {

constexpr int kObjects = 100'000;

void BM_BareWordList(benchmark::State &state)
{
    TDM dm;
    TDM_SPR lists;
    static const QString kinds[] = {QStringLiteral("table"), QStringLiteral("view"), QStringLiteral("package"),
                                    QStringLiteral("sequence")};
    for (int row = 0; row < kObjects; ++row)
        dm.MT_CurrentUserObjects.appendRow({(row % 50 == 0 ? QStringLiteral("emp_%1") : QStringLiteral("object_%1"))
                                                .arg(row, 6, 10, QChar(u'0')),
                                            kinds[row % 4], QStringLiteral("comment %1").arg(row), row % 4});
    QWidget window;
    window.resize(900, 700);
    auto *editor = new SyntaxEditor(&window);
    editor->setSyntaxLanguage(SyntaxLanguage::Plsql, dm.SyntAnalyzerPLSQL);
    editor->setGeometry(0, 0, 900, 700);
    editor->setText(QStringLiteral("select em"));
    editor->setCaretOffset(9);
    CompletionDropDownController dropDown(window);
    window.show();
    QApplication::setActiveWindow(&window);
    editor->setFocus();
    QApplication::processEvents();
    dropDown.GetAutoCompleteList(); // the first list fills the cache
    if (!dropDown.panel().isVisible()) {
        state.SkipWithError("the list did not open");
        return;
    }
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        dropDown.GetAutoCompleteList();
        totalMs += msSince(start);
    }
    const double listMs = totalMs / double(state.iterations());
    const double anchorMs = copyAnchorMs(dm.MT_CurrentUserObjects);
    state.counters["list_ms"] = listMs;
    state.counters["rows_shown"] = dropDown.panel().rowCount();
    state.counters["anchor_ms"] = anchorMs;
    state.counters["list_per_anchor"] = listMs / anchorMs;
}
BENCHMARK(BM_BareWordList)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    registerCodeAssist();
    return runGuiBenchmarks(argc, argv);
}
