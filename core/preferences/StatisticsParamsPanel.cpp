/*
 * Shows the saved statistics parameters in a read-only grid, with a button that opens the dialog
 * where they are chosen. The constructor builds the widgets around a model that has no data yet,
 * and showEvent binds the data set later. Both the dialog and the data come from the
 * StatisticsChoice service.
 */
#include "core/preferences/StatisticsParamsPanel.h"

#include "core/services/StatisticsChoiceServices.h"
#include "platform/data/DataSetModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

StatisticsParamsPanel::StatisticsParamsPanel(QWidget *parent)
    : QWidget(parent)
    , m_grid(new QTableView(this))
    , m_model(new DataSetModel(this))
{
    setObjectName(QStringLiteral("PanelStatisticsParams"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QHBoxLayout;
    title->addWidget(new QLabel(QStringLiteral("Selected params:"), this));
    title->addStretch(1);
    auto *change = new QPushButton(QStringLiteral("Change"), this);
    change->setObjectName(QStringLiteral("btnChangeStatisticsParams"));
    connect(change, &QPushButton::clicked, this, [] { StatisticsChoice::get().ShowChoice(); });
    title->addWidget(change);
    layout->addLayout(title);
    m_grid->setObjectName(QStringLiteral("DBGridStatisticsParams"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setModel(m_model);
    layout->addWidget(m_grid, 1);
}

void StatisticsParamsPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The choice dialog is made after the preferences dialog: the list is bound when first seen.
    if (!m_model->dataSet()) {
        // With no saved parameters available yet, the model stays unbound and the next show tries
        // again. Once bound, later shows skip this, so a column width the user has changed is not
        // reset.
        if (DataSet *saved = StatisticsChoice::get().savedParams()) {
            m_model->setDataSet(saved);
            m_grid->setColumnWidth(1, 300);
        }
    }
}
