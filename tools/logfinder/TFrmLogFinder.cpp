#include "tools/logfinder/TFrmLogFinder.h"

#include "core/messages/Messages.h"
#include "core/text/QuantityTexts.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/dialogs/ChosenTextFile.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "tools/logfinder/TLogFileFinderThread.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace {

QLineEdit *digitsField(const QString &value, QWidget *parent)
{
    auto *field = new QLineEdit(value, parent);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), field));
    field->setMaximumWidth(90);
    return field;
}

// A limit as the search takes it: none when unchecked, empty or 0; nothing when the field holds no
// 32-bit number, which has been said.
std::optional<qint64> limitOf(const QCheckBox &box, const QLineEdit &field)
{
    if (!box.isChecked() || field.text().isEmpty())
        return 0;
    bool ok = false;
    const qint32 value = field.text().toInt(&ok);
    if (!ok) {
        ShowErrorMsg(QStringLiteral("'%1' is not a valid integer value").arg(field.text()));
        return std::nullopt;
    }
    return value;
}

} // namespace

TFrmLogFinder::TFrmLogFinder(QWidget *parent)
    : QDialog(parent)
    , EPathToLogFile(new QLineEdit(this))
    , CBLogFinderText(new QComboBox(this))
    , CBTextForFindCaseSensitive(new QCheckBox(QStringLiteral("case sensitive"), this))
    , CBMBSizeLimit(new QCheckBox(QStringLiteral("Size limit"), this))
    , EMbLimit(digitsField(QStringLiteral("50"), this))
    , RBFromBeginning(new QRadioButton(QStringLiteral("beginning"), this))
    , RBFromEnd(new QRadioButton(QStringLiteral("end"), this))
    , CBLogRowsLimit(new QCheckBox(QStringLiteral("Log rows limit"), this))
    , ELogRowsLimit(digitsField(QStringLiteral("10000"), this))
    , CBResultRowsLimit(new QCheckBox(QStringLiteral("Result rows limit"), this))
    , EResultRowsLimit(digitsField(QStringLiteral("1000"), this))
    , bFind(new QPushButton(QStringLiteral("Find"), this))
    , BSaveResultToFile(new QPushButton(QStringLiteral("Save result to file"), this))
    , BCopyResultToClipboard(new QPushButton(QStringLiteral("Copy to clipboard"), this))
    , BClearResult(new QPushButton(QStringLiteral("Clear result"), this))
    , SMLogResult(new SyntaxEditor(this))
    , SBLogFinder(new QStatusBar(this))
{
    setWindowTitle(QStringLiteral("Log Finder"));
    setMinimumSize(500, 300);
    resize(760, 520);

    auto *browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, &TFrmLogFinder::choosePath);
    auto *path = new QHBoxLayout;
    path->addWidget(EPathToLogFile, 1);
    path->addWidget(browse);
    CBLogFinderText->setEditable(true);
    auto *text = new QHBoxLayout;
    text->addWidget(CBLogFinderText, 1);
    text->addWidget(CBTextForFindCaseSensitive);

    for (QCheckBox *box : {CBMBSizeLimit, CBLogRowsLimit, CBResultRowsLimit})
        box->setChecked(true);
    RBFromEnd->setChecked(true);
    auto *size = new QHBoxLayout;
    size->addWidget(CBMBSizeLimit);
    size->addWidget(EMbLimit);
    size->addWidget(new QLabel(QStringLiteral("Mb"), this));
    size->addSpacing(16);
    size->addWidget(new QLabel(QStringLiteral("Search from"), this));
    size->addWidget(RBFromBeginning);
    size->addWidget(RBFromEnd);
    size->addWidget(new QLabel(QStringLiteral("of log file"), this));
    size->addStretch(1);
    auto *rows = new QHBoxLayout;
    rows->addWidget(CBLogRowsLimit);
    rows->addWidget(ELogRowsLimit);
    rows->addSpacing(16);
    rows->addWidget(CBResultRowsLimit);
    rows->addWidget(EResultRowsLimit);
    rows->addStretch(1);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Path to log file:"), this), 0, 0);
    form->addLayout(path, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Text to find:"), this), 1, 0);
    form->addLayout(text, 1, 1);
    form->addLayout(size, 2, 1);
    form->addLayout(rows, 3, 1);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {bFind, BSaveResultToFile, BCopyResultToClipboard, BClearResult})
        buttons->addWidget(button);
    buttons->addStretch(1);
    bFind->setDefault(true);

    SMLogResult->setReadOnly(true);
    SMLogResult->setMarginWidth(0, 0);
    SBLogFinder->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(SMLogResult, 1);
    layout->addWidget(SBLogFinder);

    connect(bFind, &QPushButton::clicked, this, &TFrmLogFinder::bFindClick);
    connect(BSaveResultToFile, &QPushButton::clicked, this, [this] { WriteChosenTextFile(SMLogResult->text(), this); });
    connect(BCopyResultToClipboard, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(SMLogResult->text()); });
    connect(BClearResult, &QPushButton::clicked, SMLogResult, [this] { SMLogResult->setText(QString()); });
    TimerLogFinderExecute.setInterval(1000);
    connect(&TimerLogFinderExecute, &QTimer::timeout, this, &TFrmLogFinder::showElapsed);
}

TFrmLogFinder::~TFrmLogFinder()
{
    stopSearch();
}

void TFrmLogFinder::bFindClick()
{
    if (isSearching()) {
        stopSearch();
        SBLogFinder->showMessage(QStringLiteral("Search was terminated."));
        bFind->setText(QStringLiteral("Find"));
        return;
    }
    startSearch();
}

void TFrmLogFinder::startSearch()
{
    if (!QFileInfo(EPathToLogFile->text()).isFile()) {
        ShowErrorMsg(QStringLiteral("File not found."));
        EPathToLogFile->setFocus();
        return;
    }
    const std::optional<qint64> megabytes = limitOf(*CBMBSizeLimit, *EMbLimit);
    const std::optional<qint64> logRows = megabytes ? limitOf(*CBLogRowsLimit, *ELogRowsLimit) : std::nullopt;
    const std::optional<qint64> resultRows = logRows ? limitOf(*CBResultRowsLimit, *EResultRowsLimit) : std::nullopt;
    if (!resultRows)
        return;
    bFind->setText(QStringLiteral("Stop"));
    LogFileFinderThread = std::make_unique<TLogFileFinderThread>(this);
    TLogFileFinderThread &worker = *LogFileFinderThread;
    worker.FileName = EPathToLogFile->text();
    worker.TextForFind = CBLogFinderText->currentText();
    worker.bCaseSensitive = CBTextForFindCaseSensitive->isChecked();
    worker.BytesRowsLimit = *megabytes * 1048576;
    worker.LogRowsLimit = qint32(*logRows);
    worker.ResultRowsLimit = qint32(*resultRows);
    worker.SearchFromEnd = RBFromEnd->isChecked();
    LogFinderWorkingTime = 0;
    TimerLogFinderExecute.start();
    worker.start();
}

void TFrmLogFinder::stopSearch()
{
    if (!LogFileFinderThread)
        return;
    LogFileFinderThread->requestStop();
    LogFileFinderThread->wait();
}

bool TFrmLogFinder::event(QEvent *event)
{
    if (event->type() != LogSearchEndedEvent)
        return QDialog::event(event);
    HandleThreadCompletion();
    return true;
}

void TFrmLogFinder::HandleThreadCompletion()
{
    SBLogFinder->clearMessage();
    if (!LogFileFinderThread)
        return;
    TimerLogFinderExecute.stop();
    LogFileFinderThread->wait();
    const TLogFileFinderThread &worker = *LogFileFinderThread;
    if (!worker.ErrStr.isEmpty()) {
        SBLogFinder->showMessage(QStringLiteral("ERROR: ") + worker.ErrStr);
    } else {
        SMLogResult->setText(worker.ResultStr);
        QString status = QStringLiteral("Matches: %1   Result lines: %2").arg(worker.MatchCount).arg(worker.ResultRows);
        if (worker.CutRows > 0)
            status += QStringLiteral("   Rows cut at %1 KB: %2").arg(kLogRowBytesLimit / 1024).arg(worker.CutRows);
        SBLogFinder->showMessage(status);
    }
    LogFileFinderThread.reset();
    bFind->setText(QStringLiteral("Find"));
}

void TFrmLogFinder::done(int result)
{
    // The worker never outlives the dialog.
    stopSearch();
    QDialog::done(result);
}

void TFrmLogFinder::choosePath()
{
    if (DM_Dlg)
        DM_Dlg->OpenDialog1.InitialDir = EPathToLogFile->text();
    if (const std::optional<QString> file = ChooseFileName(SharedFileDialog::Kind::Open, this))
        EPathToLogFile->setText(*file);
}

void TFrmLogFinder::showElapsed()
{
    ++LogFinderWorkingTime;
    SBLogFinder->showMessage(SecondsToStr(LogFinderWorkingTime));
}

void ShowLogFinder()
{
    TFrmLogFinder dialog;
    if (const QWidget *main = QApplication::activeWindow())
        dialog.move(main->geometry().center() - dialog.rect().center());
    dialog.exec();
}
