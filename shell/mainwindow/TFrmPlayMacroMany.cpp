/*
 * Shows a small tool window that replays the recorded editor macro, either a typed number of times
 * or up to the end of the file. Recorder and editor are fetched through callbacks at each click on
 * Run, so the window keeps no pointer to either between runs. The click handler checks its input
 * first, then holds a scope object that quiets the editor while the recorder plays and reports
 * progress to a label.
 */
#include "shell/mainwindow/TFrmPlayMacroMany.h"

#include "core/messages/Messages.h"
#include "platform/editor/EditorMacroRecorder.h"
#include "platform/editor/SyntaxEditor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The editor made ready for many plays and restored afterwards, also after an error: the progress
// label shown, a wait cursor, no repainting, and no analysis or caret watchers until the end.
class MacroRunScope
{
public:
    MacroRunScope(QsciScintilla &editor, QLabel &progress)
        : m_editor(editor)
        , m_syntaxEditor(qobject_cast<SyntaxEditor *>(&editor))
        , m_progress(progress)
    {
        m_progress.clear();
        m_progress.show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_editor.setUpdatesEnabled(false);
        if (m_syntaxEditor)
            m_syntaxEditor->beginBulkEdit();
    }

    // Bulk editing ends while updates are still disabled, so repaints it requests on the editor
    // are held back until the final refresh. The override cursor is a stack in Qt, so this single
    // restore must match the single set in the constructor.
    ~MacroRunScope()
    {
        m_progress.hide();
        if (m_syntaxEditor)
            m_syntaxEditor->endBulkEdit();
        m_editor.setUpdatesEnabled(true);
        m_editor.viewport()->update();
        QApplication::restoreOverrideCursor();
    }

    // A copy would run the destructor twice, ending the bulk edit twice and popping one cursor too
    // many.
    MacroRunScope(const MacroRunScope &) = delete;
    MacroRunScope &operator=(const MacroRunScope &) = delete;

private:
    QsciScintilla &m_editor;
    // Null when the editor is a plain QsciScintilla; the bulk edit calls are then skipped.
    SyntaxEditor *m_syntaxEditor;
    QLabel &m_progress;
};

} // namespace

TFrmPlayMacroMany::TFrmPlayMacroMany(std::function<EditorMacroRecorder *()> recorder,
                                     std::function<QsciScintilla *()> activeEditor, QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
    , RBTimes(new QRadioButton(QStringLiteral("Run                  times"), this))
    , ETimes(new QLineEdit(QStringLiteral("1"), this))
    , RBEndFile(new QRadioButton(QStringLiteral("Run until the end of file"), this))
    , bRun(new QPushButton(QStringLiteral("Run"), this))
    , bClose(new QPushButton(QStringLiteral("Close"), this))
    , LUpdateState(new QLabel(this))
    , m_recorder(std::move(recorder))
    , m_activeEditor(std::move(activeEditor))
{
    setObjectName(QStringLiteral("FrmPlayMacroMany"));
    setWindowTitle(QStringLiteral("Run a Macro Multiple Times"));
    RBTimes->setObjectName(QStringLiteral("RBTimes"));
    ETimes->setObjectName(QStringLiteral("ETimes"));
    RBEndFile->setObjectName(QStringLiteral("RBEndFile"));
    bRun->setObjectName(QStringLiteral("bRun"));
    bClose->setObjectName(QStringLiteral("bClose"));
    LUpdateState->setObjectName(QStringLiteral("LUpdateState"));
    RBTimes->setChecked(true);
    ETimes->setAlignment(Qt::AlignRight);
    // The pattern also accepts an empty box and numbers of any length, so bRunClick still has to
    // check the conversion.
    ETimes->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), ETimes));
    LUpdateState->hide();

    // The number box sits in the gap of the caption, as "Run [ n ] times".
    ETimes->setParent(RBTimes);
    // With a text start of 20, "Run " 24 wide and the padded caption 92 wide, the gap runs from 44
    // to 112 and the box gets a width of 112 - 44 - 4 = 64.
    const QFontMetrics metrics = RBTimes->fontMetrics();
    const int textStart = RBTimes->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, RBTimes)
        + RBTimes->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, RBTimes);
    const int gapStart = textStart + metrics.horizontalAdvance(QStringLiteral("Run "));
    const int gapEnd = textStart + metrics.horizontalAdvance(QStringLiteral("Run                  "));
    // The box is in no layout, so the radio button must reserve its height or the box would be
    // clipped.
    RBTimes->setMinimumHeight(ETimes->sizeHint().height());
    ETimes->setGeometry(gapStart, 0, gapEnd - gapStart - 4, ETimes->sizeHint().height());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RBTimes);
    layout->addWidget(RBEndFile);
    layout->addWidget(LUpdateState);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bRun);
    buttons->addWidget(bClose);
    layout->addLayout(buttons);

    connect(bRun, &QPushButton::clicked, this, &TFrmPlayMacroMany::bRunClick);
    connect(bClose, &QPushButton::clicked, this, &QWidget::close);
}

void TFrmPlayMacroMany::bRunClick()
{
    EditorMacroRecorder *recorder = m_recorder();
    QsciScintilla *editor = m_activeEditor();
    if (!editor || !recorder || !recorder->hasMacro())
        return;
    int times = 0;
    if (RBTimes->isChecked()) {
        bool isNumber = false;
        // Fails for empty text and for values beyond int, such as 99999999999, while 0 passes.
        times = ETimes->text().toInt(&isNumber);
        if (!isNumber) {
            ShowErrorMsg(QStringLiteral("Incorrect Times value"));
            ETimes->setFocus();
            return;
        }
    }
    // Created only after the checks, so an early return leaves editor and cursor untouched.
    const MacroRunScope scope(*editor, *LUpdateState);
    const auto progress = [this](int counter, int total) {
        LUpdateState->setText(QString::number(counter) + QStringLiteral(" of ") + QString::number(total)
                              + QStringLiteral(" lines..."));
        // setText only schedules a paint, which would wait for the event loop; repaint draws the
        // new count at once.
        LUpdateState->repaint();
    };
    if (RBTimes->isChecked())
        recorder->play(*editor, times, progress);
    else
        recorder->playToEnd(*editor, progress);
}
