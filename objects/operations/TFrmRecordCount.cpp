/*
 * Counts the rows of one object without blocking the window. QueryRecordCount checks the pickers
 * and the session, locks the pickers and sends countRows to a worker; the watcher's finished
 * handler brings the CountResult back, unlocks them and fills the label. Changing type or owner
 * goes through clearName, which empties the name list so that CBNameEnter reads it anew. The
 * running flag in Count ties these steps together and lets only one count run at a time in a
 * dialog.
 */
#include "objects/operations/TFrmRecordCount.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "objects/operations/DictionaryRows.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/session/SessionRuns.h"
#include "platform/tasks/WorkerThreads.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Outlives a closed dialog: the last choice of "Include object info" in this run.
bool bCBIncludeObjectInfo = true;

// Carries a failure back as text, since countRows catches exceptions on the worker; an empty error
// means that count holds the answer.
struct CountResult
{
    QString count;
    QString error;
};

// Runs on a worker with a query of its own on the main session.
CountResult countRows(OracleSession *session, const QString &source)
{
    CountResult result;
    try {
        OracleQuery query(session);
        // An object name cannot be a bind variable, so source is joined into the text;
        // QueryRecordCount has put both its parts through GetEngName.
        query.setSql(QStringLiteral("select count(*) from ") + source);
        query.open();
        if (!query.isEmpty())
            result.count = query.value(0).toString();
        query.close();
    } catch (const std::exception &error) {
        result.error = QString::fromUtf8(error.what());
    }
    return result;
}

} // namespace

struct TFrmRecordCount::Count
{
    // Belongs to the dialog's thread, so its finished signal arrives there and the handler may
    // touch widgets.
    QFutureWatcher<CountResult> watcher;
    // Set before the task starts and cleared by the finished handler, both on the dialog's thread,
    // so it needs no lock.
    bool running = false;
};

TFrmRecordCount::TFrmRecordCount(QWidget *parent)
    : QDialog(parent)
    , m_count(std::make_unique<Count>())
{
    setObjectName(QStringLiteral("FrmRecordCount"));
    setWindowTitle(QStringLiteral("Record Count"));
    CBType = new QComboBox(this);
    CBType->setObjectName(QStringLiteral("CBType"));
    CBType->addItems({QStringLiteral("Table"), QStringLiteral("View"), QStringLiteral("Materialized view")});
    CBType->setCurrentIndex(-1);
    CBOwner = new QComboBox(this);
    CBOwner->setObjectName(QStringLiteral("CBOwner"));
    CBOwner->setEditable(true);
    CBOwner->setMaxVisibleItems(15);
    CBName = new QComboBox(this);
    CBName->setObjectName(QStringLiteral("CBName"));
    CBName->setEditable(true);
    CBName->setMaxVisibleItems(15);
    // An editable combo box consists of two widgets: a press on the arrow reaches the box, a click
    // into the text reaches its line edit. Both are watched so that either way fills the list.
    CBName->installEventFilter(this);
    CBName->lineEdit()->installEventFilter(this);
    CBIncludeObjectInfo = new QCheckBox(QStringLiteral("Include object info"), this);
    CBIncludeObjectInfo->setObjectName(QStringLiteral("CBIncludeObjectInfo"));
    CBIncludeObjectInfo->setChecked(bCBIncludeObjectInfo);
    LabelRecordCount = new QLabel(this);
    LabelRecordCount->setObjectName(QStringLiteral("LabelRecordCount"));
    LabelRecordCount->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setDefault(true);
    bCopyToClipboard = new QPushButton(QStringLiteral("Copy to Clipboard"), this);
    bCopyToClipboard->setObjectName(QStringLiteral("bCopyToClipboard"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Type"), CBType);
    form->addRow(QStringLiteral("Owner"), CBOwner);
    form->addRow(QStringLiteral("Name"), CBName);
    form->addRow(QStringLiteral("Record Count:"), LabelRecordCount);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(bCopyToClipboard, QDialogButtonBox::ActionRole);
    buttons->addButton(bOK, QDialogButtonBox::AcceptRole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(CBIncludeObjectInfo);
    layout->addWidget(buttons);
    setMinimumWidth(420);

    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCopyToClipboard, &QPushButton::clicked, this, [this] { bCopyToClipboardClick(); });
    // A name chosen for the old type or owner no longer fits, nor does its list. For the owner
    // this runs at each change of the text, typing included.
    connect(CBType, &QComboBox::currentIndexChanged, this, [this] { clearName(); });
    connect(CBOwner, &QComboBox::currentTextChanged, this, [this] { clearName(); });
    // A name counts once chosen from the list or confirmed, not at every keystroke.
    connect(CBName, &QComboBox::activated, this, [this] { QueryRecordCount(); });
    connect(CBName->lineEdit(), &QLineEdit::returnPressed, this, [this] { QueryRecordCount(); });
    // Clears the flag and unlocks the pickers before any error box opens. After a failure the
    // label is emptied, so "Query..." does not stay behind.
    connect(&m_count->watcher, &QFutureWatcherBase::finished, this, [this] {
        const CountResult result = m_count->watcher.result();
        m_count->running = false;
        SetControlState(true);
        LabelRecordCount->setText(result.error.isEmpty() ? result.count : QString());
        if (!result.error.isEmpty())
            ShowErrorMsg(result.error);
    });
}

TFrmRecordCount::~TFrmRecordCount()
{
    // The task keeps its own query; its result is dropped with the watcher.
    m_count->watcher.disconnect(this);
}

void TFrmRecordCount::preset(TObjectTypeWj type, const QStringList &owners, const QString &owner, const QString &name)
{
    // Unblocked, these changes would call clearName. CBName needs no blocker, as only activated
    // and returnPressed are connected, and those come from the user. The count itself starts in
    // showEvent.
    const QSignalBlocker typeBlocker(CBType);
    const QSignalBlocker ownerBlocker(CBOwner);
    // The numbers follow the order of addItems in the constructor. Other kinds give -1, which
    // stops the name list from loading but not the count, as that needs only owner and name.
    CBType->setCurrentIndex(type == wjTable ? 0 : type == wjView ? 1 : type == wjMaterialized_View ? 2 : -1);
    CBOwner->clear();
    CBOwner->addItems(owners);
    CBOwner->setEditText(owner);
    CBName->clear();
    CBName->setEditText(name);
}

void TFrmRecordCount::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The dialog already counts as visible during its show event, so the isVisible test in
    // QueryRecordCount passes.
    QueryRecordCount();
}

void TFrmRecordCount::done(int result)
{
    // Closing by OK, Escape or the window's close button all end in done, so the choice is kept
    // each time.
    bCBIncludeObjectInfo = CBIncludeObjectInfo->isChecked();
    QDialog::done(result);
}

bool TFrmRecordCount::eventFilter(QObject *watched, QEvent *event)
{
    // The event is passed on afterwards, so focus and clicks work as usual. Repeated calls cost
    // little, because CBNameEnter returns at once when the list is filled.
    if (event->type() == QEvent::FocusIn || (watched == CBName && event->type() == QEvent::MouseButtonPress))
        CBNameEnter();
    return QDialog::eventFilter(watched, event);
}

bool TFrmRecordCount::isCounting() const
{
    // The future ends before its result reaches the label; counting lasts until it has.
    return m_count->running;
}

void TFrmRecordCount::clearName()
{
    const QSignalBlocker blocker(CBName);
    CBName->clear();
    CBName->setEditText(QString());
    // With the name empty this starts no count and just clears the label.
    QueryRecordCount();
}

void TFrmRecordCount::SetControlState(bool AEnabled)
{
    CBType->setEnabled(AEnabled);
    CBOwner->setEnabled(AEnabled);
    CBName->setEnabled(AEnabled);
    // Enabling leaves the text alone; the finished handler writes the result itself.
    if (!AEnabled)
        LabelRecordCount->setText(QStringLiteral("Query..."));
}

void TFrmRecordCount::QueryRecordCount()
{
    const QString owner = CBOwner->currentText();
    const QString name = CBName->currentText();
    // Before the dialog shows, or with a part missing, there is nothing to count, and an old
    // number must not stay beside a new choice.
    if (!isVisible() || owner.isEmpty() || name.isEmpty() || !DM) {
        LabelRecordCount->clear();
        return;
    }
    // A request during a count is dropped, not queued.
    if (isCounting())
        return;
    OracleSession *session = &DM->OraSessionMain;
    // Behind another window's run the count would wait as long as that run: said at once instead.
    if (!SessionRuns::instance().holder(session).isEmpty()) {
        LabelRecordCount->setText(SessionRuns::instance().busyText(session));
        return;
    }
    m_count->running = true;
    SetControlState(false);
    // The pickers have just been disabled, so the focus goes to a control that still works.
    bOK->setFocus();
    // SCOTT and EMP give SCOTT.EMP; a part that is not a plain upper-case identifier is quoted, so
    // typed case matters.
    const QString source = GetEngName(owner) + u'.' + GetEngName(name);
    // The count holds the session for this dialog: other windows on it answer at once meanwhile.
    auto running = std::make_shared<SessionRunScope>(session, windowTitle());
    // The lambda holds running without using it: the session stays taken until the task is
    // destroyed, even if the dialog has closed by then.
    m_count->watcher.setFuture(runOnWorker([session, source, running] { return countRows(session, source); }));
}

void TFrmRecordCount::bCopyToClipboardClick()
{
    if (CBOwner->currentText().isEmpty() || CBName->currentText().isEmpty())
        ShowError(QStringLiteral("Please select object owner and name"));
    // With the box checked the text reads like "Table SCOTT.EMP record count: 14", without it just
    // "14".
    const QString info = CBIncludeObjectInfo->isChecked()
                             ? CBType->currentText() + u' ' + CBOwner->currentText() + u'.' + CBName->currentText()
                                   + QStringLiteral(" record count: ")
                             : QString();
    QGuiApplication::clipboard()->setText(info + LabelRecordCount->text());
}

void TFrmRecordCount::CBNameEnter()
{
    // A filled list is kept until clearName or preset empties it; without owner or type the query
    // would have nothing to match.
    if (CBName->count() > 0 || CBOwner->currentText().isEmpty() || CBType->currentIndex() < 0)
        return;
    QStringList names;
    try {
        // all_objects keeps types in upper case, so "Materialized view" is bound as MATERIALIZED
        // VIEW. The owner is matched exactly as typed.
        const DictionaryRows rows = ReadDictionaryRows(
            QStringLiteral("select object_name from sys.all_objects where owner = :o and object_type = :t"),
            {QStringLiteral("o"), QStringLiteral("t")}, {CBOwner->currentText(), CBType->currentText().toUpper()});
        for (const QVariantList &row : rows.rows)
            names.append(row.value(0).toString());
    } catch (const std::exception &error) {
        ShowErrorMsg(QString::fromUtf8(error.what()));
        // The list stays empty, so the next entry into the field tries again.
        return;
    }
    names.sort();
    // Adding items to an empty combo box selects the first one and would overwrite the typed name,
    // so the text is saved and put back.
    const QString text = CBName->currentText();
    const QSignalBlocker blocker(CBName);
    CBName->addItems(names);
    CBName->setEditText(text);
}

void ShowFrmRecordCount(TObjectTypeWj AType, const QString &AOwner, const QString &AName)
{
    TFrmRecordCount dialog;
    // Without DM_SPR the owner list is empty, but an owner can still be typed.
    dialog.preset(AType, DM_SPR ? DM_SPR->UsersList : QStringList(), AOwner, AName);
    dialog.exec();
}
