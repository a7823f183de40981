#include "shell/dialogs/TFrmSQLMonitor.h"

#include "core/errors/Error.h"
#include "core/files/WholeFile.h"
#include "core/services/LexerServices.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/SqlMonitor.h"
#include "shell/dialogs/TDM_Dlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

TFrmSQLMonitor *FrmSQLMonitor = nullptr;

namespace {

const QString kSeparator = QString(53, u'-');

QCheckBox *checkBox(const QString &name, const QString &caption, bool checked, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

} // namespace

TFrmSQLMonitor::TFrmSQLMonitor(SqlMonitor &monitor, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_monitor(monitor)
    , SMSQLWin(new SyntaxEditor(this))
{
    setObjectName(QStringLiteral("FrmSQLMonitor"));
    setWindowTitle(QStringLiteral("SQL Monitor"));
    resize(700, 500);

    auto *topPanel = new QWidget(this);
    CBSQLMonitorActive = checkBox(QStringLiteral("CBSQLMonitorActive"), QStringLiteral("Active"), true, topPanel);
    CBSQLMpnitorShowParameters =
        checkBox(QStringLiteral("CBSQLMpnitorShowParameters"), QStringLiteral("Show parameters"), true, topPanel);
    CBSQLMonitorSQLHighlight =
        checkBox(QStringLiteral("CBSQLMonitorSQLHighlight"), QStringLiteral("Highlight SQL"), false, topPanel);
    CBSQLMonitorAutoScroll = checkBox(QStringLiteral("CBSQLMonitorAutoScroll"), QStringLiteral("Auto scroll"), true, topPanel);
    auto *toolBar = new QToolBar(topPanel);
    QAction *TBClear = toolBar->addAction(style()->standardIcon(QStyle::SP_DialogResetButton), QStringLiteral("Clear"));
    TBClear->setObjectName(QStringLiteral("TBClear"));
    QAction *TBSave = toolBar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save"));
    TBSave->setObjectName(QStringLiteral("TBSave"));

    auto *topLayout = new QHBoxLayout(topPanel);
    topLayout->setContentsMargins(4, 2, 4, 2);
    for (QCheckBox *box : {CBSQLMonitorActive, CBSQLMpnitorShowParameters, CBSQLMonitorSQLHighlight, CBSQLMonitorAutoScroll})
        topLayout->addWidget(box);
    topLayout->addWidget(toolBar);
    topLayout->addStretch();

    SMSQLWin->setObjectName(QStringLiteral("SMSQLWin"));
    SMSQLWin->setReadOnly(true);
    SMSQLWin->setPaper(Qt::white);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topPanel);
    layout->addWidget(SMSQLWin, 1);

    connect(CBSQLMonitorActive, &QCheckBox::toggled, this, [this](bool on) { m_monitor.setActive(on); });
    connect(CBSQLMpnitorShowParameters, &QCheckBox::toggled, this, [this](bool on) { m_monitor.setShowParameters(on); });
    connect(CBSQLMonitorSQLHighlight, &QCheckBox::toggled, this, &TFrmSQLMonitor::applyHighlighting);
    connect(TBClear, &QAction::triggered, this, &TFrmSQLMonitor::TBClearClick);
    connect(TBSave, &QAction::triggered, this, &TFrmSQLMonitor::TBSaveClick);
    connect(&m_monitor, &SqlMonitor::statementExecuted, this, &TFrmSQLMonitor::AddStatement);
}

QString TFrmSQLMonitor::text() const
{
    return SMSQLWin->text();
}

void TFrmSQLMonitor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_monitor.setShowParameters(CBSQLMpnitorShowParameters->isChecked());
    m_monitor.setActive(CBSQLMonitorActive->isChecked());
    applyHighlighting();
}

void TFrmSQLMonitor::closeEvent(QCloseEvent *event)
{
    m_monitor.setActive(false);
    QWidget::closeEvent(event);
}

void TFrmSQLMonitor::AddStatement(const QString &statement)
{
    SMSQLWin->append(QStringLiteral("\n") + kSeparator + QStringLiteral("\n") + statement);
    if (CBSQLMonitorAutoScroll->isChecked())
        SMSQLWin->setFirstVisibleLine(SMSQLWin->lines());
}

void TFrmSQLMonitor::applyHighlighting()
{
    // The shared PL/SQL look, so the editor preferences' colours apply here too.
    if (CBSQLMonitorSQLHighlight->isChecked())
        SMSQLWin->setSyntaxLanguage(SyntaxLanguage::Plsql, SharedLexersSlot::get().SyntAnalyzerPLSQL());
    else
        SMSQLWin->setSyntaxLanguage(SyntaxLanguage::None);
}

void TFrmSQLMonitor::TBClearClick()
{
    SMSQLWin->clear();
}

void TFrmSQLMonitor::TBSaveClick()
{
    SharedFileDialog &dialog = DM_Dlg->SaveDialog1;
    dialog.Filter.clear();
    dialog.DefaultExt.clear();
    dialog.FileName.clear();
    if (!dialog.Execute(this))
        return;
    WriteFileWhole(dialog.FileName, SMSQLWin->text().toUtf8());
}

void ShowSQLMonitor()
{
    if (!FrmSQLMonitor) {
        FrmSQLMonitor = new TFrmSQLMonitor(SqlMonitor::instance());
        // Lives until the event loop ends, like the application that owns it.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] {
            delete FrmSQLMonitor;
            FrmSQLMonitor = nullptr;
        });
    }
    FrmSQLMonitor->show();
    FrmSQLMonitor->raise();
    FrmSQLMonitor->activateWindow();
}
