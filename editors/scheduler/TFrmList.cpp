/*
 * Offers a range of whole numbers as a check list in a modal dialog. ShowFrmListDigInterval() ties
 * the steps together: it builds the lines, ticks those already in the caller's value, runs the
 * dialog and joins the ticked lines into the new value. DigIntervalList converts between text and
 * numbers; the dialog itself handles only texts and row positions.
 */
#include "editors/scheduler/TFrmList.h"

#include "editors/scheduler/DigIntervalList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFrmList::TFrmList(const QStringList &items, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , CLB_List(new QListWidget(this))
    , btnOK(new QPushButton(QStringLiteral("OK"), this))
    , btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("FrmList"));
    setWindowTitle(QStringLiteral("List"));
    CLB_List->setObjectName(QStringLiteral("CLB_List"));
    // Every line is one short number: no need to measure each.
    CLB_List->setUniformItemSizes(true);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setDefault(true);
    for (const QString &item : items) {
        // Passing the list to the constructor appends the item and gives the list ownership of it.
        auto *line = new QListWidgetItem(item, CLB_List);
        line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Needed besides the checkable flag: an item without a check state shows no check box.
        line->setCheckState(Qt::Unchecked);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(CLB_List);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(276, 334);
    // Has to follow resize(), as rect() gives the dialog's size. On a free area of 1920 x 1040 at
    // the origin the centres are (959, 519) and (137, 166), so the dialog moves to (822, 353).
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmList::setTicked(const QList<int> &positions)
{
    // Positions are rows, not the numbers shown; item() returns null for a row out of range, which
    // is skipped. Lines ticked earlier stay ticked.
    for (const int position : positions)
        if (QListWidgetItem *line = CLB_List->item(position))
            line->setCheckState(Qt::Checked);
}

QStringList TFrmList::tickedItems() const
{
    QStringList ticked;
    // The result follows the order of the rows, not the order of ticking.
    for (int row = 0; row < CLB_List->count(); ++row)
        if (CLB_List->item(row)->checkState() == Qt::Checked)
            ticked.append(CLB_List->item(row)->text());
    return ticked;
}

bool ShowFrmListDigInterval(QString &AValue, int AStart, int AFinish, bool LeadingZero)
{
    TFrmList form(DigIntervalList::items(AStart, AFinish, LeadingZero), QApplication::activeWindow());
    // In a range from 1 to 12 the numbers 3 and 7 stand on rows 2 and 6.
    form.setTicked(DigIntervalList::tickedPositions(AValue, AStart, AFinish));
    if (form.exec() != QDialog::Accepted)
        return false;
    AValue = DigIntervalList::joined(form.tickedItems());
    return true;
}
