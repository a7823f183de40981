#include "editors/scheduler/TFrmEditorDBMS_Job.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/preferences/EditorPreferences.h"
#include "core/services/CodeAssistServices.h"
#include "core/settings/SettingsStore.h"
#include "editors/ddl/DdlContext.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/query/OracleQuery.h"
#include "shell/datamodules/TDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kJobBind = QStringLiteral("jobID");

void paintBase(QWidget &widget, const QColor &color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Base, color);
    widget.setPalette(palette);
}

template<class Widget>
Widget *jobControl(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

const QList<std::pair<QString, QString>> &TFrmEditorDBMS_Job::intervalExpressions()
{
    static const QList<std::pair<QString, QString>> expressions{
        {QString(), QString()},
        {QStringLiteral("Every day at midnight"), QStringLiteral("TRUNC(SYSDATE+1)")},
        {QStringLiteral("Every 7 days at midnight"), QStringLiteral("TRUNC(SYSDATE+7)")},
        {QStringLiteral("Every 30 days at midnight"), QStringLiteral("TRUNC(SYSDATE+30)")},
        {QStringLiteral("Every Sunday at midnight"), QStringLiteral("NEXT_DAY(TRUNC(SYSDATE), 'SUNDAY')")},
        {QStringLiteral("Every day at 6am"), QStringLiteral("TRUNC(SYSDATE+1)+6/24")},
        {QStringLiteral("Every 30 minutes"), QStringLiteral("SYSDATE+30/1440")},
        {QStringLiteral("Every 1st of the month at midnight"), QStringLiteral("TRUNC(LAST_DAY(SYSDATE)) + 1")},
        {QStringLiteral("Every 1st of the month at 8:30 am"), QStringLiteral("TRUNC(LAST_DAY(SYSDATE)) + 1 + 8/24 + 30/1440")},
    };
    return expressions;
}

TFrmEditorDBMS_Job::TFrmEditorDBMS_Job(const QString &caption, bool owned)
    : TFrmTemplateObjectEditor(caption, owned, false)
{
    setMinimumSize(480, 450);
    setUIObjectControl(buildPanel());
}

QWidget *TFrmEditorDBMS_Job::buildPanel()
{
    auto *panel = jobControl(new QWidget, "PanelDBMS_Job");
    EJobID = jobControl(new QLineEdit, "EJobID");
    EJobID->setEnabled(false);
    EJobID->setFocusPolicy(Qt::NoFocus);
    paintBase(*EJobID, QColor(0xE1, 0xE1, 0xE1));

    auto *firstExecution = jobControl(new QGroupBox(QStringLiteral("First Execution")), "PanelFirstExecution");
    RBSpecify = jobControl(new QRadioButton(QStringLiteral("Specify")), "RBSpecify");
    RBUseExpression = jobControl(new QRadioButton(QStringLiteral("Use expression")), "RBUseExpression");
    RBSpecify->setChecked(true);
    DBDateTimeEdit = jobControl(new QDateTimeEdit, "DBDateTimeEdit");
    DBDateTimeEdit->setCalendarPopup(true);
    DBDateTimeEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    auto *specify = jobControl(new QWidget, "PanelSpecify");
    auto *specifyRow = new QHBoxLayout(specify);
    specifyRow->setContentsMargins(0, 0, 0, 0);
    specifyRow->addWidget(new QLabel(QStringLiteral("Date & time")));
    specifyRow->addWidget(DBDateTimeEdit, 1);
    auto *firstRow = new QHBoxLayout(firstExecution);
    firstRow->addWidget(RBSpecify);
    firstRow->addWidget(specify, 1);
    firstRow->addWidget(RBUseExpression);
    connect(RBSpecify, &QRadioButton::toggled, DBDateTimeEdit, &QWidget::setEnabled);

    CBExpression = jobControl(new QComboBox, "CBExpression");
    CBExpression->setMaxVisibleItems(9);
    for (const auto &[shown, expression] : intervalExpressions())
        CBExpression->addItem(shown, expression);
    EExpression = jobControl(new QLineEdit, "EExpression");
    connect(CBExpression, &QComboBox::activated, this, [this](int entry) { EExpression->setText(CBExpression->itemData(entry).toString()); });
    // The list names the expression the edit holds (blanks and case aside), or nothing.
    connect(EExpression, &QLineEdit::textChanged, this, [this](const QString &text) {
        const auto bare = [](QString expression) { return expression.remove(u' ').toUpper(); };
        int named = 0;
        for (int entry = 1; entry < CBExpression->count() && named == 0; ++entry)
            if (bare(CBExpression->itemData(entry).toString()) == bare(text))
                named = entry;
        CBExpression->setCurrentIndex(named);
    });
    auto *interval = new QHBoxLayout;
    interval->addWidget(CBExpression);
    interval->addWidget(EExpression, 1);

    SMScript = jobControl(new SyntaxEditor, "SMScript");
    auto *bEditScript = jobControl(new QPushButton(QStringLiteral("Edit")), "bEditScript");
    bEditScript->setFlat(true);
    connect(bEditScript, &QPushButton::clicked, this, &TFrmEditorDBMS_Job::editScript);
    auto *whatTitle = new QHBoxLayout;
    whatTitle->addWidget(new QLabel(QStringLiteral("What")));
    whatTitle->addStretch();
    whatTitle->addWidget(bEditScript);

    CBBroken = jobControl(new QCheckBox(QStringLiteral("Broken")), "CBBroken");
    CBNoParse = jobControl(new QCheckBox(QStringLiteral("No parse")), "CBNoParse");
    LNLSenv = jobControl(new QLabel(QStringLiteral("NLS env")), "LNLSenv");
    ENLSenv = jobControl(new QLineEdit, "ENLSenv");
    ENLSenv->setReadOnly(true);
    paintBase(*ENLSenv, QColor(0xF3, 0xF3, 0xF3));
    auto *flags = new QHBoxLayout;
    flags->addWidget(CBBroken);
    flags->addWidget(CBNoParse);
    flags->addStretch();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Job ID"), EJobID);
    form->addRow(firstExecution);
    form->addRow(QStringLiteral("Interval"), interval);
    form->addRow(LNLSenv, ENLSenv);
    auto *layout = new QVBoxLayout(panel);
    layout->addLayout(form);
    layout->addLayout(whatTitle);
    layout->addWidget(SMScript, 1);
    layout->addLayout(flags);
    return panel;
}

void TFrmEditorDBMS_Job::LoadPreferences()
{
    TFrmTemplateObjectEditor::LoadPreferences();
    LoadSynMemoPreferences(*SMScript, Preferences());
}

void TFrmEditorDBMS_Job::editScript()
{
    QString text = SMScript->text();
    if (CodeAssist::get().ShowSQLTextEditor(text, false, steUnknown, nullptr, QString()))
        SMScript->setText(text);
}

void TFrmEditorDBMS_Job::LoadData(bool bFirst)
{
    if (!bFirst) {
        if (ObjectOwner.isEmpty() && DM)
            ObjectOwner = AnsiUpperCaseForObjNameIgnoreCase(DM->User);
        // A job just submitted is reloaded under the number it was given.
        if (ObjectName.isEmpty())
            ObjectName = m_submittedJob;
    }
    TFrmTemplateObjectEditor::LoadData(bFirst);
    // A job's name is its number, which no quotes may hide.
    ObjectName = ObjectNameLD;
    InitFullObjectName();
    m_loaded.reset();
    if (bNewObject) {
        RBSpecify->setChecked(true);
        DBDateTimeEdit->setDateTime(QDateTime::currentDateTime());
        LNLSenv->hide();
        ENLSenv->hide();
        finishLoadWithoutReading();
        return;
    }
    RBUseExpression->setChecked(true);
    if (ObjectName.isEmpty()) {
        finishLoadWithoutReading();
        return;
    }
    auto read = std::make_shared<std::optional<DbmsJobDef>>();
    startLoad([this, read, owner = ObjectOwnerLD, number = ObjectNameLD](AsyncTask &) {
            *read = ReadDbmsJob(editorSession(), owner, number);
        },
        [this, read](const AsyncTask::Outcome &outcome) {
            if (outcome.failed()) {
                showAsyncError(outcome, false);
                return;
            }
            if (!*read) {
                objectNotFound(QStringLiteral("DBMS_Job"), ObjectName);
                return;
            }
            m_loaded = *read;
            showDef(**read);
        });
}

void TFrmEditorDBMS_Job::showDef(const DbmsJobDef &def)
{
    EJobID->setText(def.job);
    if (def.nextDate)
        DBDateTimeEdit->setDateTime(*def.nextDate);
    EExpression->setText(def.interval);
    SMScript->setText(def.what);
    CBBroken->setChecked(def.broken);
    ENLSenv->setText(def.nlsEnv);
    LNLSenv->show();
    ENLSenv->show();
}

DbmsJobDef TFrmEditorDBMS_Job::formDef() const
{
    DbmsJobDef def;
    // A change names the job the editor was opened on, whatever the form shows.
    def.job = ObjectNameLD;
    def.what = SMScript->text();
    def.useExpression = RBUseExpression->isChecked();
    if (!def.useExpression)
        def.nextDate = DBDateTimeEdit->dateTime();
    def.interval = EExpression->text();
    def.broken = CBBroken->isChecked();
    def.noParse = CBNoParse->isChecked();
    return def;
}

void TFrmEditorDBMS_Job::CheckBeforeGenerateSQL()
{
    if (!bNewObject && !m_loaded)
        ShowError(QStringLiteral("DBMS_Job ") + ObjectName
                  + QStringLiteral(" could not be loaded: refresh the editor before the job is changed."));
    if (const QString problem = DbmsJobTextProblem(SMScript->text()); !problem.isEmpty())
        ShowError(problem);
}

bool TFrmEditorDBMS_Job::IsChangedForm()
{
    TFrmTemplateObjectEditor::IsChangedForm();
    if (bNewObject || !m_loaded)
        return false;
    const DbmsJobDef edited = formDef();
    const bool changed = edited.what != m_loaded->what || edited.interval != m_loaded->interval || edited.broken != m_loaded->broken
                         || !edited.useExpression;
    if (changed)
        SMSQLWin->setText(RenderDdl(DbmsJobBlock(edited, false), DdlContext::current()));
    return changed;
}

void TFrmEditorDBMS_Job::GenerateSQL()
{
    TFrmTemplateObjectEditor::GenerateSQL();
    InitFullObjectName();
    SMSQLWin->setText(RenderDdl(DbmsJobBlock(formDef(), bNewObject), DdlContext::current()));
}

void TFrmEditorDBMS_Job::bindApplyQuery(OracleQuery &query)
{
    // The query keeps the bind for the block that names it.
    query.setSql(u':' + kJobBind);
    BindValue &job = query.paramByName(kJobBind);
    job.type = OracleType::Integer;
    job.direction = BindDirection::Out;
}

void TFrmEditorDBMS_Job::applyQueryRan(OracleQuery &query)
{
    if (const BindValue *job = query.command().findParam(kJobBind); job && !job->value.isNull())
        m_submittedJob = job->value.toString();
}
