#include "sqlwindows/TFrmConfigRefreshGridDataSet.h"

#include "core/errors/ExceptionPolicy.h"
#include "sqlwindows/RefreshDelays.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFrmConfigRefreshGridDataSet::TFrmConfigRefreshGridDataSet(QWidget *parent)
    : TBaseForm(parent)
    , m_delays(new QLineEdit(DefaultRefreshDelayList(), this))
{
    setObjectName(QStringLiteral("FrmConfigRefreshGridDataSet"));
    setWindowTitle(QStringLiteral("Auto refresh configuration"));
    m_delays->setObjectName(QStringLiteral("ERefreshDelays"));
    auto *note = new QLabel(QStringLiteral("list of comma separated values"), this);
    auto *defaults = new QLabel(QStringLiteral("<a href=\"default\">Default</a>"), this);
    defaults->setObjectName(QStringLiteral("LinkDefault"));
    connect(defaults, &QLabel::linkActivated, this, [this] { m_delays->setText(DefaultRefreshDelayList()); });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Delays in seconds:"), m_delays);
    form->addRow(QString(), note);
    form->addRow(QString(), defaults);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_delays->setMinimumWidth(260);
}

bool TFrmConfigRefreshGridDataSet::Execute(QWidget *parent)
{
    TFrmConfigRefreshGridDataSet dialog(parent);
    dialog.m_delays->setText(RefreshDelayList());
    return dialog.exec() == QDialog::Accepted;
}

void TFrmConfigRefreshGridDataSet::accept()
{
    // A file that cannot be written keeps the dialog open with the error shown.
    if (runGuarded([this] {
            SaveRefreshDelayList(m_delays->text());
            return true;
        }))
        TBaseForm::accept();
}
