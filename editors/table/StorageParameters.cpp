#include "editors/table/StorageParameters.h"

#include "core/messages/Messages.h"
#include "editors/ddl/TableDef.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const QString kUnlimited = QStringLiteral("2147483645");
constexpr int kTerabytes = 4;
const QColor kReadOnlyBackground(218, 218, 218);

QLineEdit *digitsEdit(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QComboBox *sizeUnits(const char *name)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->addItems({QStringLiteral("Bytes"), QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB"), QStringLiteral("TB")});
    return box;
}

void showSize(QLineEdit &edit, QComboBox &unit, const QString &bytes)
{
    const ExtentSize size = ExtentSizeOf(bytes, kTerabytes);
    edit.setText(size.value);
    unit.setCurrentIndex(size.unit);
}

} // namespace

std::optional<QString> StorageBytes(const QString &text, int unit)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    const int shift = unit >= 1 && unit <= kTerabytes ? 10 * unit : 0;
    if (shift > 0 && value > (std::numeric_limits<qint64>::max() >> shift))
        return std::nullopt;
    return QString::number(value << shift);
}

TFrmStorageParameters::TFrmStorageParameters(const QStringList &tablespaces, TablespaceDefaults defaults, QWidget *parent)
    : QDialog(parent)
    , CBTablespace(new QComboBox)
    , EInitialExtent(digitsEdit("EInitialExtent"))
    , CBInitialExtentSize(sizeUnits("CBInitialExtentSize"))
    , ENextExtent(digitsEdit("ENextExtent"))
    , CBNextExtentSize(sizeUnits("CBNextExtentSize"))
    , EMaxExtent(digitsEdit("EMaxExtent"))
    , CBMaxExtentUnlimited(new QCheckBox(QStringLiteral("Unlimited")))
    , EPctUsed(digitsEdit("EPctUsed"))
    , EPctFree(digitsEdit("EPctFree"))
    , EInitialTrans(digitsEdit("EInitialTrans"))
    , EMaxTrans(digitsEdit("EMaxTrans"))
    , EPctIncrease(digitsEdit("EPctIncrease"))
    , EMinExtent(digitsEdit("EMinExtent"))
    , m_defaults(std::move(defaults))
{
    setWindowTitle(QStringLiteral("Storage parameters"));
    setObjectName(QStringLiteral("FrmStorageParameters"));
    CBTablespace->setObjectName(QStringLiteral("CBTablespace"));
    CBTablespace->setEditable(true);
    CBTablespace->addItems(tablespaces);
    CBMaxExtentUnlimited->setObjectName(QStringLiteral("CBMaxExtentUnlimited"));
    EPctUsed->setReadOnly(true);
    QPalette grey = EPctUsed->palette();
    grey.setColor(QPalette::Base, kReadOnlyBackground);
    EPctUsed->setPalette(grey);

    auto *group = new QGroupBox;
    group->setObjectName(QStringLiteral("GBStorage"));
    auto *grid = new QGridLayout(group);
    int row = 0;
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
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmStorageParameters::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(CBMaxExtentUnlimited, &QCheckBox::toggled, this, [this](bool unlimited) {
        if (unlimited)
            EMaxExtent->clear();
    });
    connect(EMaxExtent, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!text.isEmpty())
            CBMaxExtentUnlimited->setChecked(false);
    });
    // Only the user's choice brings a tablespace's defaults: the caller's filling keeps its values.
    connect(CBTablespace, &QComboBox::currentTextChanged, this, [this](const QString &tablespace) {
        if (!isVisible() || !m_defaults)
            return;
        if (const std::optional<StorageValues> defaults = m_defaults(tablespace))
            showSizes(*defaults);
    });
}

void TFrmStorageParameters::showSizes(const StorageValues &values)
{
    showSize(*EInitialExtent, *CBInitialExtentSize, values.initialExtent);
    showSize(*ENextExtent, *CBNextExtentSize, values.nextExtent);
    EPctIncrease->setText(values.pctIncrease);
    EMinExtent->setText(values.minExtents);
    const bool unlimited = values.maxExtents == kUnlimited;
    CBMaxExtentUnlimited->setChecked(unlimited);
    EMaxExtent->setText(unlimited ? QString() : values.maxExtents);
}

void TFrmStorageParameters::show(const StorageValues &values, bool withPctUsed)
{
    CBTablespace->setCurrentText(values.tablespace);
    EPctFree->setText(values.pctFree);
    EInitialTrans->setText(values.iniTrans);
    EMaxTrans->setText(values.maxTrans);
    if (withPctUsed) {
        EPctUsed->setText(values.pctUsed);
        EPctUsed->setReadOnly(false);
        EPctUsed->setPalette(EPctFree->palette());
    }
    showSizes(values);
}

std::optional<StorageValues> TFrmStorageParameters::values(QString &problem) const
{
    const std::optional<QString> initial = StorageBytes(EInitialExtent->text(), CBInitialExtentSize->currentIndex());
    const std::optional<QString> next = StorageBytes(ENextExtent->text(), CBNextExtentSize->currentIndex());
    if (!initial || !next) {
        problem = QStringLiteral("'%1' is not a valid size").arg(!initial ? EInitialExtent->text() : ENextExtent->text());
        return std::nullopt;
    }
    StorageValues values;
    values.tablespace = CBTablespace->currentText().trimmed();
    values.pctFree = EPctFree->text();
    values.pctUsed = EPctUsed->isReadOnly() ? QString() : EPctUsed->text();
    values.iniTrans = EInitialTrans->text();
    values.maxTrans = EMaxTrans->text();
    values.initialExtent = *initial;
    values.nextExtent = *next;
    values.pctIncrease = EPctIncrease->text();
    values.minExtents = EMinExtent->text();
    values.maxExtents = CBMaxExtentUnlimited->isChecked() ? kUnlimited : EMaxExtent->text();
    return values;
}

void TFrmStorageParameters::accept()
{
    QString problem;
    if (!values(problem)) {
        ShowErrorMsg(problem);
        return;
    }
    QDialog::accept();
}
