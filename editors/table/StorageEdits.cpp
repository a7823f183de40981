/*
 * Builds the group of storage edits and copies their contents to and from a TableAttributes. show
 * and readInto mirror each other field by field, so a new control needs a line in both. Sizes pass
 * through as typed text plus the position in the unit list; no arithmetic happens here. Two signal
 * handlers keep the max extent number and its "Unlimited" box from being set together by the user.
 */
#include "editors/table/StorageEdits.h"

#include "editors/ddl/TableDef.h"
#include "editors/framework/EditorWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

// The position in this list is the unit number used elsewhere: 0 Bytes, 1 KB, 2 MB, 3 GB and 4 TB.
// The order must therefore stay, and TB can only come last, since it is optional.
QComboBox *sizeUnits(const char *name, bool withTerabytes)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->addItems({QStringLiteral("Bytes"), QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB")});
    if (withTerabytes)
        box->addItem(QStringLiteral("TB"));
    return box;
}

} // namespace

StorageEdits::StorageEdits(bool withTerabytes, QWidget *parent)
    : QGroupBox(QStringLiteral("Storage"), parent)
    , CBTablespace(new QComboBox)
    , EPctFree(digitsEdit("EPctFree"))
    , EPctUsed(digitsEdit("EPctUsed"))
    , EInitialTrans(digitsEdit("EInitialTrans"))
    , EMaxTrans(digitsEdit("EMaxTrans"))
    , EInitialExtent(digitsEdit("EInitialExtent"))
    , CBInitialExtentSize(sizeUnits("CBInitialExtentSize", withTerabytes))
    , ENextExtent(digitsEdit("ENextExtent"))
    , CBNextExtentSize(sizeUnits("CBNextExtentSize", withTerabytes))
    , EPctIncrease(digitsEdit("EPctIncrease"))
    , EMinExtent(digitsEdit("EMinExtent"))
    , EMaxExtent(digitsEdit("EMaxExtent"))
    , CBMaxExtentUnlimited(new QCheckBox(QStringLiteral("Unlimited")))
{
    setObjectName(QStringLiteral("GBStorage"));
    CBTablespace->setObjectName(QStringLiteral("CBTablespace"));
    CBTablespace->setEditable(true);
    CBMaxExtentUnlimited->setObjectName(QStringLiteral("CBMaxExtentUnlimited"));
    auto *grid = new QGridLayout(this);
    int row = 0;
    // Puts caption, field and an optional companion into the next grid row; row is captured by
    // reference, so the order of the calls is the order on screen.
    const auto addRow = [&](const QString &caption, QWidget *field, QWidget *beside = nullptr) {
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(field, row, 1);
        if (beside)
            grid->addWidget(beside, row, 2);
        ++row;
    };
    addRow(QStringLiteral("Tablespace"), CBTablespace);
    addRow(QStringLiteral("%Free"), EPctFree);
    addRow(QStringLiteral("%Used"), EPctUsed);
    addRow(QStringLiteral("Initial Trans"), EInitialTrans);
    addRow(QStringLiteral("Max Trans"), EMaxTrans);
    addRow(QStringLiteral("Initial Extent"), EInitialExtent, CBInitialExtentSize);
    addRow(QStringLiteral("Next Extent"), ENextExtent, CBNextExtentSize);
    addRow(QStringLiteral("%Increase"), EPctIncrease);
    addRow(QStringLiteral("Min Extent"), EMinExtent);
    addRow(QStringLiteral("Max Extent"), EMaxExtent, CBMaxExtentUnlimited);
    // textEdited fires for typing only, not for setText or clear, so filling the form from code
    // does not take "Unlimited" off.
    connect(EMaxExtent, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!text.isEmpty())
            CBMaxExtentUnlimited->setChecked(false);
    });
    // clear() emits no textEdited, so this handler and the one above cannot trigger each other in
    // a loop.
    connect(CBMaxExtentUnlimited, &QCheckBox::toggled, this, [this](bool unlimited) {
        if (unlimited)
            EMaxExtent->clear();
    });
}

void StorageEdits::show(const TableAttributes &a)
{
    CBTablespace->setCurrentText(a.tablespace);
    EPctFree->setText(a.pctFree);
    EPctUsed->setText(a.pctUsed);
    EInitialTrans->setText(a.iniTrans);
    EMaxTrans->setText(a.maxTrans);
    EInitialExtent->setText(a.initialExtent.value);
    CBInitialExtentSize->setCurrentIndex(a.initialExtent.unit);
    ENextExtent->setText(a.nextExtent.value);
    CBNextExtentSize->setCurrentIndex(a.nextExtent.unit);
    EMinExtent->setText(a.minExtent);
    // The box is set before the number because checking it clears the edit; the other way round a
    // number just written could be lost.
    CBMaxExtentUnlimited->setChecked(a.maxExtentUnlimited);
    EMaxExtent->setText(a.maxExtent);
    EPctIncrease->setText(a.pctIncrease);
}

void StorageEdits::readInto(TableAttributes &a) const
{
    a.tablespace = CBTablespace->currentText().trimmed();
    a.pctFree = EPctFree->text().trimmed();
    a.pctUsed = EPctUsed->text().trimmed();
    a.iniTrans = EInitialTrans->text().trimmed();
    a.maxTrans = EMaxTrans->text().trimmed();
    // Braces fill an extent size as text and unit index, such as "64" with 1 for 64 KB.
    a.initialExtent = {EInitialExtent->text().trimmed(), CBInitialExtentSize->currentIndex()};
    a.nextExtent = {ENextExtent->text().trimmed(), CBNextExtentSize->currentIndex()};
    a.minExtent = EMinExtent->text().trimmed();
    a.maxExtent = EMaxExtent->text().trimmed();
    a.maxExtentUnlimited = CBMaxExtentUnlimited->isChecked();
    a.pctIncrease = EPctIncrease->text().trimmed();
}
