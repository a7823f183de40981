#include "objects/find/TFrmPanelFindDbObj.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

QComboBox *NewSearchTextBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("CBSearch"));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(15);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The clear button shows exactly while there is text.
    box->lineEdit()->setClearButtonEnabled(true);
    return box;
}

TFrmPanelFindDbObj::TFrmPanelFindDbObj(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmPanelFindDbObj"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    SBHideSearchField = new QToolButton(this);
    SBHideSearchField->setObjectName(QStringLiteral("SBHideSearchField"));
    SBHideSearchField->setText(QStringLiteral("\u2212"));
    SBHideSearchField->setToolTip(QStringLiteral("Hide search field"));
    CBSearch = NewSearchTextBox(this);
    CBIncExc = new QComboBox(this);
    CBIncExc->setObjectName(QStringLiteral("CBIncExc"));
    CBIncExc->addItems({QStringLiteral("Include"), QStringLiteral("Exclude")});
    row->addWidget(SBHideSearchField);
    row->addWidget(CBSearch, 1);
    row->addWidget(CBIncExc);
    connect(SBHideSearchField, &QToolButton::clicked, this, [this] {
        if (DelPanelEvn)
            DelPanelEvn(this);
    });
}
