#include "sqlwindows/statistics/TFrameStatistics.h"

#include "core/errors/Error.h"
#include "core/preferences/TFrmPreferences.h"
#include "core/preferences/ViewPreferences.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/Field.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/datamodules/TDM.h"
#include "sqlwindows/statistics/TFrmSelectParamsForStatistics.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

TFrameStatistics::TFrameStatistics(std::function<int()> currentSid, QWidget *parent)
    : QWidget(parent)
    , QStatistics(DM ? &DM->OraSessionMain : nullptr)
    , m_currentSid(std::move(currentSid))
{
    setObjectName(QStringLiteral("FrameStatistics"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *top = new QWidget(this);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 2, 4, 2);
    CBStatisticsEnabled = new QCheckBox(QStringLiteral("Enabled"), top);
    CBStatisticsEnabled->setObjectName(QStringLiteral("CBStatisticsEnabled"));
    topLayout->addWidget(CBStatisticsEnabled);
    btnStatisticsMenu = new QToolButton(top);
    btnStatisticsMenu->setObjectName(QStringLiteral("btnStatisticsMenu"));
    btnStatisticsMenu->setText(QStringLiteral("Menu"));
    btnStatisticsMenu->setPopupMode(QToolButton::InstantPopup);
    auto *PMStatistics = new QMenu(btnStatisticsMenu);
    PMStatistics->setObjectName(QStringLiteral("PMStatistics"));
    PMStatistics->addAction(QStringLiteral("Clear"), this, [this] { m_statistics.clear(); });
    QMenu *exportMenu = PMStatistics->addMenu(QStringLiteral("Export"));
    for (const QString &format : {QStringLiteral("XLS"), QStringLiteral("CSV"), QStringLiteral("HTML"), QStringLiteral("TXT")})
        exportMenu->addAction(format)->setEnabled(false);
    PMStatistics->addAction(QStringLiteral("Preferences..."), this, [] {
        if (FrmPreferences)
            FrmPreferences->ShowStartWithPanel(QStringLiteral("PanelOracleStatistics"));
    });
    btnStatisticsMenu->setMenu(PMStatistics);
    topLayout->addWidget(btnStatisticsMenu);
    m_notice = new QLabel(top);
    m_notice->setObjectName(QStringLiteral("StatisticsNotice"));
    topLayout->addWidget(m_notice, 1);
    layout->addWidget(top);

    DBGridStatistics = new DataGrid(this);
    DBGridStatistics->setObjectName(QStringLiteral("DBGridStatistics"));
    DBGridStatistics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridStatistics->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridStatistics->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridStatistics->setDataSet(&m_statistics.MT_Statistics);
    DBGridStatistics->setFieldVisible(0, false);
    DBGridStatistics->setColumnWidth(1, 320);
    layout->addWidget(DBGridStatistics, 1);
    connect(CBStatisticsEnabled, &QCheckBox::toggled, m_notice, &QLabel::clear);
}

QString TFrameStatistics::notice() const
{
    return m_notice->text();
}

void TFrameStatistics::LoadPreferences()
{
    LoadGridPreferences(*DBGridStatistics, Preferences());
}

bool TFrameStatistics::mainSessionBusy(const OracleSession *hostSession)
{
    return DM && hostSession != &DM->OraSessionMain && SessionRuns::instance().isRunning(&DM->OraSessionMain);
}

void TFrameStatistics::InitStatistics(const OracleSession *hostSession)
{
    ++m_run;
    if (!CBStatisticsEnabled->isChecked())
        return;
    m_statistics.clear();
    m_chosen.clear();
    if (mainSessionBusy(hostSession)) {
        m_notice->setText(QStringLiteral("This run is not counted: ") + SessionRuns::instance().busyText(&DM->OraSessionMain));
        return;
    }
    m_chosen = FrmSelectParamsForStatistics ? FrmSelectParamsForStatistics->chosenParams() : QList<StatisticParam>();
    if (m_chosen.isEmpty())
        return;
    m_notice->clear();
    m_statistics.reset(m_chosen);
    QHash<int, double> values;
    if (read(values))
        m_statistics.takeBefore(values);
}

void TFrameStatistics::GetStatistics(const OracleSession *hostSession)
{
    if (!CBStatisticsEnabled->isChecked() || m_chosen.isEmpty())
        return;
    const auto readAfter = [this, run = m_run] {
        QHash<int, double> values;
        if (run != m_run || !CBStatisticsEnabled->isChecked() || !read(values))
            return;
        m_statistics.takeAfter(values);
        m_notice->clear();
    };
    if (mainSessionBusy(hostSession)) {
        m_notice->setText(QStringLiteral("This run is counted when the session is free: ")
                          + SessionRuns::instance().busyText(&DM->OraSessionMain));
        SessionRuns::instance().whenFree(&DM->OraSessionMain, this, readAfter);
    } else {
        readAfter();
    }
}

bool TFrameStatistics::read(QHash<int, double> &values)
{
    try {
        QStatistics.close();
        QStatistics.setSql(QStringLiteral("select statistic#, value from v$sesstat where sid = :sid and statistic# in (&s)"));
        QStatistics.paramByName(QStringLiteral("sid")).value = m_currentSid();
        QStatistics.setMacro(QStringLiteral("s"), SessionStatistics::numberList(m_chosen));
        QStatistics.open();
        QStatistics.fetchAll();
        for (QStatistics.first(); !QStatistics.eof(); QStatistics.next())
            values.insert(int(QStatistics.field(0).asInteger()), QStatistics.field(1).asFloat());
        QStatistics.close();
        return true;
    } catch (const std::exception &failure) {
        QStatistics.close();
        const auto *oracle = dynamic_cast<const OracleError *>(&failure);
        const auto *error = dynamic_cast<const Error *>(&failure);
        const QString text = oracle ? oracle->message() : error ? error->message() : QString::fromLocal8Bit(failure.what());
        // Said once: without the rights on the statistics views every run would fail again.
        CBStatisticsEnabled->setChecked(false);
        m_notice->setText(QStringLiteral("Statistics are not available: ") + text);
        return false;
    }
}
