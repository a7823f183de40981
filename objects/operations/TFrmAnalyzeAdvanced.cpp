/*
 * Builds an Oracle ANALYZE statement from dialog choices and copies or runs it. options() reads
 * the widgets into an AnalyzeOptions, AnalyzeAdvancedStatement turns that into text, and
 * GenerateSQL joins the two with the object name and the preferred terminator. Copy and Execute
 * both take their text from currentStatement, so an edit on the open SQL page is what gets copied
 * or run. setObject has to come before the dialog shows, because the title, the statement and the
 * Cascade box depend on the object.
 */
#include "objects/operations/TFrmAnalyzeAdvanced.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/preferences/DisplayFormats.h"
#include "core/settings/SettingsStore.h"
#include "core/text/StringHelpers.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/connections/WaitCursor.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

QString AnalyzeObjectName(const QString &owner, const QString &name, const QString &user)
{
    // The owner test is case-sensitive: with user SCOTT, owner SCOTT gives EMP, and owner HR gives
    // HR.EMP. An empty owner also gives the bare name.
    return owner == user || owner.isEmpty() ? GetEngName(name) : GetEngName(owner) + u'.' + GetEngName(name);
}

QString AnalyzeAdvancedStatement(const QString &type, const QString &objectName, const AnalyzeOptions &options,
                                 const QString &terminator)
{
    // Indexed by AnalyzeOptions::AddFor, so the order must match that enum: ForAllIndexes is 2 and
    // picks "for all indexes".
    static const char *const addClauses[] = {"for table", "for all columns", "for all indexes",
                                             "for all indexed columns"};
    // Type TABLE and object EMP with default options give "Analyze table EMP", CR LF, "compute
    // statistics".
    QString sql = QStringLiteral("Analyze ") + type.toLower() + u' ' + objectName + QStringLiteral("\r\n");
    switch (options.method) {
    case AnalyzeOptions::ComputeStatistics: sql += QStringLiteral("compute statistics"); break;
    case AnalyzeOptions::EstimateStatistics:
        // The "for" clause goes before "sample", the order Oracle's grammar asks for. With add off
        // and the other defaults, the second line is "estimate statistics" and the third "sample
        // 33 percent".
        sql += QStringLiteral("estimate statistics");
        if (options.add)
            sql += QStringLiteral("\r\n") + QLatin1String(addClauses[options.addFor]);
        if (options.sample)
            sql += QStringLiteral("\r\nsample ") + options.sampleSize
                   + (options.sampleRows ? QStringLiteral(" rows") : QStringLiteral(" percent"));
        break;
    case AnalyzeOptions::DeleteStatistics: sql += QStringLiteral("delete statistics"); break;
    case AnalyzeOptions::ValidateStructure:
        // Cascade has a meaning for this method only; the other branches ignore the flag.
        sql += QStringLiteral("validate structure") + (options.cascade ? QStringLiteral(" cascade") : QString());
        break;
    }
    // The terminator is joined on without a separator, so one that needs a line of its own must
    // bring its line break along.
    return sql + terminator;
}

QString StatementWithoutTerminator(const QString &text)
{
    QString sql = text;
    while (!sql.isEmpty() && (sql.back().isSpace()))
        sql.chop(1);
    // "/" and ";" are client syntax, not part of the SQL statement itself. One character at most
    // goes: "compute statistics", CR LF, "/" keeps its CR LF, which does no harm to the statement.
    if (sql.endsWith(u'/') || sql.endsWith(u';'))
        sql.chop(1);
    return sql;
}

namespace {

// The parent owns the returned button, so callers keep a plain pointer and never delete it. The
// object name repeats the member's name and lets the widget be found by it.
QRadioButton *radio(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QRadioButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QCheckBox *check(const QString &caption, const char *name, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

TFrmAnalyzeAdvanced::TFrmAnalyzeAdvanced(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnalyzeAdvanced"));
    PCAnalyzeAdvanced = new QTabWidget(this);
    PCAnalyzeAdvanced->setObjectName(QStringLiteral("PCAnalyzeAdvanced"));

    // Has no parent yet; addTab below hands the page to the tab widget, which then owns it and its
    // controls.
    auto *options = new QWidget;
    options->setObjectName(QStringLiteral("TSOptions"));
    auto *method = new QGroupBox(QStringLiteral("Collection method:"), options);
    RBComputeStatistics = radio(QStringLiteral("Compute Statistics"), "RBComputeStatistics", method);
    RBComputeStatistics->setChecked(true);
    RBEstimateStatistics = radio(QStringLiteral("Estimate Statistics"), "RBEstimateStatistics", method);
    RBDeleteStatistics = radio(QStringLiteral("Delete Statistics"), "RBDeleteStatistics", method);
    RBValidateStructure = radio(QStringLiteral("Validate Structure"), "RBValidateStructure", method);
    CBValidateStructureCascade = check(QStringLiteral("Cascade"), "CBValidateStructureCascade", method);
    CBEstimateStatisticsSample = check(QStringLiteral("Sample"), "CBEstimateStatisticsSample", method);
    CBEstimateStatisticsSample->setChecked(true);
    SECBEstimateStatisticsCnt = new QSpinBox(method);
    SECBEstimateStatisticsCnt->setObjectName(QStringLiteral("SECBEstimateStatisticsCnt"));
    // options() takes this box's text as the sample size, so the range limits what can reach the
    // statement.
    SECBEstimateStatisticsCnt->setRange(0, std::numeric_limits<int>::max());
    SECBEstimateStatisticsCnt->setValue(33);
    auto *sampleUnit = new QButtonGroup(this);
    RBEstimateStatisticsRows = radio(QStringLiteral("Rows"), "RBEstimateStatisticsRows", method);
    RBEstimateStatisticsPercent = radio(QStringLiteral("%"), "RBEstimateStatisticsPercent", method);
    RBEstimateStatisticsPercent->setChecked(true);
    sampleUnit->addButton(RBEstimateStatisticsRows);
    sampleUnit->addButton(RBEstimateStatisticsPercent);
    CBEstimateStatisticsAdd = check(QStringLiteral("add"), "CBEstimateStatisticsAdd", method);
    auto *addFor = new QButtonGroup(this);
    RBEstimateStatisticsForTable = radio(QStringLiteral("For Table"), "RBEstimateStatisticsForTable", method);
    RBEstimateStatisticsForTable->setChecked(true);
    RBEstimateStatisticsForAllColumns = radio(QStringLiteral("For All Columns"), "RBEstimateStatisticsForAllColumns", method);
    RBEstimateStatisticsForAllIndexes = radio(QStringLiteral("For All Indexes"), "RBEstimateStatisticsForAllIndexes", method);
    RBEstimateStatisticsForAllIndexedColumns =
        radio(QStringLiteral("For All Indexed Columns"), "RBEstimateStatisticsForAllIndexedColumns", method);
    for (QRadioButton *button : {RBEstimateStatisticsForTable, RBEstimateStatisticsForAllColumns,
                                 RBEstimateStatisticsForAllIndexes, RBEstimateStatisticsForAllIndexedColumns})
        addFor->addButton(button);
    // All ten radio buttons share one parent, and Qt treats ungrouped siblings as a single
    // exclusive set. The three groups keep method, sample unit and "for" choice apart, so that
    // picking "Rows" does not clear the method.
    auto *methods = new QButtonGroup(this);
    for (QRadioButton *button : {RBComputeStatistics, RBEstimateStatistics, RBDeleteStatistics, RBValidateStructure})
        methods->addButton(button);

    auto *methodLayout = new QVBoxLayout(method);
    methodLayout->addWidget(RBComputeStatistics);
    methodLayout->addWidget(RBEstimateStatistics);
    auto *sampleRow = new QHBoxLayout;
    // The indent shows that the row belongs to the radio button above it.
    sampleRow->addSpacing(20);
    sampleRow->addWidget(CBEstimateStatisticsSample);
    sampleRow->addWidget(SECBEstimateStatisticsCnt);
    sampleRow->addWidget(RBEstimateStatisticsRows);
    sampleRow->addWidget(RBEstimateStatisticsPercent);
    sampleRow->addStretch(1);
    methodLayout->addLayout(sampleRow);
    auto *addRow = new QHBoxLayout;
    addRow->addSpacing(20);
    addRow->addWidget(CBEstimateStatisticsAdd);
    auto *addChoices = new QVBoxLayout;
    for (QRadioButton *button : {RBEstimateStatisticsForTable, RBEstimateStatisticsForAllColumns,
                                 RBEstimateStatisticsForAllIndexes, RBEstimateStatisticsForAllIndexedColumns})
        addChoices->addWidget(button);
    addRow->addLayout(addChoices);
    addRow->addStretch(1);
    methodLayout->addLayout(addRow);
    methodLayout->addWidget(RBDeleteStatistics);
    methodLayout->addWidget(RBValidateStructure);
    auto *cascadeRow = new QHBoxLayout;
    cascadeRow->addSpacing(20);
    cascadeRow->addWidget(CBValidateStructureCascade);
    cascadeRow->addStretch(1);
    methodLayout->addLayout(cascadeRow);
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(method);
    optionsLayout->addStretch(1);
    PCAnalyzeAdvanced->addTab(options, QStringLiteral("Options"));

    auto *sqlPage = new QWidget;
    sqlPage->setObjectName(QStringLiteral("TSSQL"));
    SMSQLWin = new SyntaxEditor(sqlPage);
    SMSQLWin->setObjectName(QStringLiteral("SMSQLWin"));
    // Without the data module there is no PL/SQL analyzer to hand over, and the editor stays as
    // constructed.
    if (DM)
        SMSQLWin->setSyntaxLanguage(SyntaxLanguage::Plsql, DM->SyntAnalyzerPLSQL);
    auto *sqlLayout = new QVBoxLayout(sqlPage);
    sqlLayout->setContentsMargins(0, 0, 0, 0);
    sqlLayout->addWidget(SMSQLWin);
    PCAnalyzeAdvanced->addTab(sqlPage, QStringLiteral("SQL"));

    bCopySQL = new QPushButton(QStringLiteral("Copy SQL"), this);
    bCopySQL->setObjectName(QStringLiteral("bCopySQL"));
    bExecute = new QPushButton(QStringLiteral("Execute"), this);
    bExecute->setObjectName(QStringLiteral("bExecute"));
    bCLose = new QPushButton(QStringLiteral("Close"), this);
    bCLose->setObjectName(QStringLiteral("bCLose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bCopySQL);
    buttons->addWidget(bExecute);
    buttons->addWidget(bCLose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PCAnalyzeAdvanced, 1);
    layout->addLayout(buttons);
    resize(460, 400);

    // The signal comes only when the page really changes, so clicking the tab of the open SQL page
    // keeps the edits made there.
    connect(PCAnalyzeAdvanced, &QTabWidget::currentChanged, this, [this, sqlPage] {
        if (PCAnalyzeAdvanced->currentWidget() == sqlPage)
            SMSQLWin->setText(GenerateSQL());
    });
    // Not run for the initial state, which already agrees: the box starts checked and widgets
    // start enabled. Switching the box off keeps the size and unit, so they are back when it is
    // switched on again.
    connect(CBEstimateStatisticsSample, &QCheckBox::toggled, this, [this](bool on) {
        SECBEstimateStatisticsCnt->setEnabled(on);
        RBEstimateStatisticsRows->setEnabled(on);
        RBEstimateStatisticsPercent->setEnabled(on);
    });
    connect(bCopySQL, &QPushButton::clicked, this, [this] { bCopySQLClick(); });
    connect(bExecute, &QPushButton::clicked, this, [this] { bExecuteClick(); });
    connect(bCLose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmAnalyzeAdvanced::setObject(const QString &type, const QString &owner, const QString &name)
{
    ObjType = type;
    ObjOwner = owner;
    ObjName = name;
    // Only hides the box; its check mark survives, which is why options() also asks whether it is
    // hidden.
    CBValidateStructureCascade->setVisible(type.toLower() == u"table");
}

void TFrmAnalyzeAdvanced::showEvent(QShowEvent *event)
{
    // Built on showing, when setObject has filled in the object; the constructor does not know it
    // yet.
    setWindowTitle(QStringLiteral("Analyze ") + ObjType.toLower() + u' ' + GetObjName());
    QDialog::showEvent(event);
}

QString TFrmAnalyzeAdvanced::GetObjName() const
{
    // Without the data module the user is empty, so a given owner is always written out.
    return AnalyzeObjectName(ObjOwner, ObjName, DM ? DM->User : QString());
}

AnalyzeOptions TFrmAnalyzeAdvanced::options() const
{
    AnalyzeOptions o;
    // Compute is the fallback and its button is not asked: with none of the other three checked,
    // the method is ComputeStatistics.
    o.method = RBEstimateStatistics->isChecked()  ? AnalyzeOptions::EstimateStatistics
               : RBDeleteStatistics->isChecked()  ? AnalyzeOptions::DeleteStatistics
               : RBValidateStructure->isChecked() ? AnalyzeOptions::ValidateStructure
                                                  : AnalyzeOptions::ComputeStatistics;
    // isHidden tells whether setObject hid the box itself. isVisible would not do: it is also
    // false while the SQL page covers this one, and Cascade would drop out of the statement just
    // when that page is filled.
    o.cascade = !CBValidateStructureCascade->isHidden() && CBValidateStructureCascade->isChecked();
    o.sample = CBEstimateStatisticsSample->isChecked();
    // Read even when "Sample" is off; AnalyzeAdvancedStatement uses size and unit only when sample
    // is set.
    o.sampleSize = SECBEstimateStatisticsCnt->text();
    o.sampleRows = RBEstimateStatisticsRows->isChecked();
    o.add = CBEstimateStatisticsAdd->isChecked();
    // Matters only when add is set and the method is Estimate; ForTable is the fallback here.
    o.addFor = RBEstimateStatisticsForAllColumns->isChecked()         ? AnalyzeOptions::ForAllColumns
               : RBEstimateStatisticsForAllIndexes->isChecked()       ? AnalyzeOptions::ForAllIndexes
               : RBEstimateStatisticsForAllIndexedColumns->isChecked() ? AnalyzeOptions::ForAllIndexedColumns
                                                                        : AnalyzeOptions::ForTable;
    return o;
}

QString TFrmAnalyzeAdvanced::GenerateSQL() const
{
    // The terminator comes from the preferences, so the SQL page and the clipboard show it while
    // Execute takes it off again.
    return AnalyzeAdvancedStatement(ObjType, GetObjName(), options(), EndDDLChar(Preferences()));
}

QString TFrmAnalyzeAdvanced::currentStatement() const
{
    // Index 1 is the SQL page by the order of the addTab calls in the constructor; a page put in
    // front of it would need this number changed.
    return PCAnalyzeAdvanced->currentIndex() == 1 ? SMSQLWin->text() : GenerateSQL();
}

void TFrmAnalyzeAdvanced::bCopySQLClick()
{
    QGuiApplication::clipboard()->setText(currentStatement());
}

void TFrmAnalyzeAdvanced::bExecuteClick()
{
    // The text may have been edited by hand, so the terminator is cut by what stands at the end,
    // not by the preference.
    const QString sql = StatementWithoutTerminator(currentStatement());
    {
        // The block ends the wait cursor before the message below opens.
        const WaitCursor wait;
        ExecuteSQLCommandDM_Safe(sql);
    }
    // Names the dialog's object, whatever the edited statement referred to.
    ShowInfoMsg(AnsiInitCapsCase(ObjType) + u' ' + GetObjName() + QStringLiteral(" analyzed"));
}

void ShowFrmAnalyzeAdvanced(const QString &AObjType, const QString &AObjOwner, const QString &AObjName)
{
    // Lives on the stack: exec blocks until the dialog closes, and its widgets go with it.
    TFrmAnalyzeAdvanced dialog;
    dialog.setObject(AObjType, AObjOwner, AObjName);
    dialog.exec();
}
