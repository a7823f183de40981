#include "editors/scheduler/JobLogPage.h"

#include "editors/framework/EditorWidgets.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/query/OracleQuery.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

JobLogPage::JobLogPage(OracleSession &session, const QString &view, const Columns &columns, const QString &refreshName,
                       const QString &editName, const QString &gridName, QWidget *parent)
    : QWidget(parent)
    , m_columns(columns)
    , m_query(new OracleQuery(&session, this))
    , m_logId(digitsEdit(editName.toLatin1().constData()))
    , m_grid(new DataGrid)
{
    m_query->setSql(QStringLiteral("select *\r\nfrom sys.all_scheduler_%1\r\nwhere owner = :o and job_name = :n\r\n&logid\r\n"
                                   "order by log_date desc")
                        .arg(view));
    m_query->setFetchRows(100);
    auto *refresh = new QToolButton;
    refresh->setObjectName(refreshName);
    refresh->setText(QStringLiteral("Refresh"));
    refresh->setAutoRaise(true);
    connect(refresh, &QToolButton::clicked, this, &JobLogPage::refreshRequested);
    auto *top = new QHBoxLayout;
    top->addWidget(refresh);
    top->addWidget(new QLabel(QStringLiteral("Log ID >=")));
    top->addWidget(m_logId);
    top->addStretch();
    m_grid->setObjectName(gridName);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setFilterRowVisible(true);
    m_grid->setRowColors(QColor(Qt::white), QColor(0xF0, 0xF0, 0xF0));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
}

JobLogPage::~JobLogPage() = default;

void JobLogPage::read(const QString &owner, const QString &job)
{
    // The edit takes digits only, so nothing else reaches the text.
    const QString logId = m_logId->text().trimmed();
    bool number = false;
    logId.toLongLong(&number);
    m_query->setMacro(QStringLiteral("logid"), number ? QStringLiteral(" and log_id >= ") + logId : QString());
    m_query->paramByName(QStringLiteral("o")).value = owner;
    m_query->paramByName(QStringLiteral("n")).value = job;
    m_grid->setDataSet(nullptr);
    if (m_query->isActive())
        m_query->close();
    m_query->open();
    showColumns();
    m_grid->setDataSet(m_query);
    m_grid->fitColumns(20, 450);
}

void JobLogPage::showColumns()
{
    for (int index = 0; index < m_query->fieldCount(); ++index) {
        Field &field = m_query->field(index);
        field.setVisible(false);
        for (const auto &[column, title] : std::as_const(m_columns))
            if (field.name() == QLatin1StringView(column)) {
                field.setVisible(true);
                field.setDisplayLabel(QString::fromLatin1(title));
            }
    }
}

void JobLogPage::clear()
{
    m_grid->setDataSet(nullptr);
    m_query->close();
}

bool JobLogPage::isRead() const
{
    return m_query->isActive();
}
