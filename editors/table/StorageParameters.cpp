/*
 * Runs the modal storage dialog over a StorageEdits group and converts between byte counts and a
 * number with a unit. show fills the controls before the dialog is executed, accept lets it close
 * only when the sizes convert, and values then hands the result back in bytes. The tablespace
 * defaults come in as a function built from dictionary rows, and they are applied only while the
 * dialog is visible.
 */
#include "editors/table/StorageParameters.h"

#include "core/messages/Messages.h"
#include "editors/ddl/TableDef.h"
#include "editors/table/StorageEdits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Max extents carry "unlimited" as this number in text form; showSizes turns it into the check box
// and values turns the box back into it.
const QString kUnlimited = QStringLiteral("2147483645");
// The highest index in the unit list, and the largest unit StorageBytes accepts as a multiplier.
constexpr int kTerabytes = 4;
const QColor kReadOnlyBackground(218, 218, 218);

// The inverse of StorageBytes: splits a byte count into number and unit, with units up to TB
// allowed.
void showSize(QLineEdit &edit, QComboBox &unit, const QString &bytes)
{
    const ExtentSize size = ExtentSizeOf(bytes, kTerabytes);
    edit.setText(size.value);
    unit.setCurrentIndex(size.unit);
}

} // namespace

// Each unit step is a factor of 1024, done as a shift by 10 bits: "64" with unit 1 gives 64 << 10
// = "65536". An empty text is a valid "not set" and differs from nullopt, which means bad input;
// negative numbers count as bad.
std::optional<QString> StorageBytes(const QString &text, int unit)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    // A unit outside 1 to 4, including -1 for no choice in the list, is taken as bytes.
    const int shift = unit >= 1 && unit <= kTerabytes ? 10 * unit : 0;
    // Compares before shifting, as the shift itself would overflow. With TB the limit is 8388607:
    // one more would need 2^63 bytes.
    if (shift > 0 && value > (std::numeric_limits<qint64>::max() >> shift))
        return std::nullopt;
    return QString::number(value << shift);
}

// The returned function owns its copy of the rows, so it stays usable after the caller's rows are
// gone. Names match without regard to case, and only the extent fields that showSizes reads are
// filled.
TablespaceDefaults TablespaceDefaultsOf(DictionaryRows tablespaces)
{
    return [tablespaces = std::move(tablespaces)](const QString &name) -> std::optional<StorageValues> {
        for (qsizetype row = 0; row < tablespaces.rows.size(); ++row) {
            if (tablespaces.text(row, QStringLiteral("TABLESPACE_NAME")).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            StorageValues found;
            found.initialExtent = tablespaces.text(row, QStringLiteral("INITIAL_EXTENT"));
            found.nextExtent = tablespaces.text(row, QStringLiteral("NEXT_EXTENT"));
            found.minExtents = tablespaces.text(row, QStringLiteral("MIN_EXTENTS"));
            found.maxExtents = tablespaces.text(row, QStringLiteral("MAX_EXTENTS"));
            found.pctIncrease = tablespaces.text(row, QStringLiteral("PCT_INCREASE"));
            return found;
        }
        return std::nullopt;
    };
}

// Takes the first column, so the query behind the rows has to select the tablespace name first.
QStringList TablespaceNamesOf(const DictionaryRows &tablespaces)
{
    QStringList names;
    for (const QVariantList &row : tablespaces.rows)
        names.append(row.value(0).toString());
    return names;
}

TFrmStorageParameters::TFrmStorageParameters(const QStringList &tablespaces, TablespaceDefaults defaults, QWidget *parent)
    : QDialog(parent)
    , GBStorage(new StorageEdits(true))
    , m_defaults(std::move(defaults))
{
    setWindowTitle(QStringLiteral("Storage parameters"));
    setObjectName(QStringLiteral("FrmStorageParameters"));
    GBStorage->setTitle(QString());
    GBStorage->CBTablespace->addItems(tablespaces);
    QLineEdit &pctUsed = *GBStorage->EPctUsed;
    // %Used starts locked and grey; show unlocks it for partitions, and values uses the lock to
    // decide whether it counts.
    pctUsed.setReadOnly(true);
    QPalette grey = pctUsed.palette();
    grey.setColor(QPalette::Base, kReadOnlyBackground);
    pctUsed.setPalette(grey);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmStorageParameters::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GBStorage);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Only the user's choice brings a tablespace's defaults: the caller's filling keeps its values.
    connect(GBStorage->CBTablespace, &QComboBox::currentTextChanged, this, [this](const QString &tablespace) {
        // The signal also comes for each typed character; a name that is not yet complete finds no
        // defaults and leaves the sizes alone. An empty function means the caller has no defaults
        // to offer.
        if (!isVisible() || !m_defaults)
            return;
        if (const std::optional<StorageValues> defaults = m_defaults(tablespace))
            showSizes(*defaults);
    });
}

void TFrmStorageParameters::showSizes(const StorageValues &values)
{
    showSize(*GBStorage->EInitialExtent, *GBStorage->CBInitialExtentSize, values.initialExtent);
    showSize(*GBStorage->ENextExtent, *GBStorage->CBNextExtentSize, values.nextExtent);
    GBStorage->EPctIncrease->setText(values.pctIncrease);
    GBStorage->EMinExtent->setText(values.minExtents);
    const bool unlimited = values.maxExtents == kUnlimited;
    GBStorage->CBMaxExtentUnlimited->setChecked(unlimited);
    GBStorage->EMaxExtent->setText(unlimited ? QString() : values.maxExtents);
}

// To be called before exec(): while the dialog is hidden, setting the tablespace does not replace
// the row's sizes with defaults.
void TFrmStorageParameters::show(const StorageValues &values, bool withPctUsed)
{
    GBStorage->CBTablespace->setCurrentText(values.tablespace);
    GBStorage->EPctFree->setText(values.pctFree);
    GBStorage->EInitialTrans->setText(values.iniTrans);
    GBStorage->EMaxTrans->setText(values.maxTrans);
    if (withPctUsed) {
        GBStorage->EPctUsed->setText(values.pctUsed);
        GBStorage->EPctUsed->setReadOnly(false);
        GBStorage->EPctUsed->setPalette(GBStorage->EPctFree->palette());
    }
    showSizes(values);
}

// Can be called repeatedly, as it changes no control: accept uses it as a check and the caller
// again for the result. When both sizes are bad, the initial extent is the one reported.
std::optional<StorageValues> TFrmStorageParameters::values(QString &problem) const
{
    const std::optional<QString> initial = StorageBytes(GBStorage->EInitialExtent->text(), GBStorage->CBInitialExtentSize->currentIndex());
    const std::optional<QString> next = StorageBytes(GBStorage->ENextExtent->text(), GBStorage->CBNextExtentSize->currentIndex());
    if (!initial || !next) {
        problem = QStringLiteral("'%1' is not a valid size").arg(!initial ? GBStorage->EInitialExtent->text() : GBStorage->ENextExtent->text());
        return std::nullopt;
    }
    StorageValues values;
    values.tablespace = GBStorage->CBTablespace->currentText().trimmed();
    values.pctFree = GBStorage->EPctFree->text();
    values.pctUsed = GBStorage->EPctUsed->isReadOnly() ? QString() : GBStorage->EPctUsed->text();
    values.iniTrans = GBStorage->EInitialTrans->text();
    values.maxTrans = GBStorage->EMaxTrans->text();
    values.initialExtent = *initial;
    values.nextExtent = *next;
    values.pctIncrease = GBStorage->EPctIncrease->text();
    values.minExtents = GBStorage->EMinExtent->text();
    values.maxExtents = GBStorage->CBMaxExtentUnlimited->isChecked() ? kUnlimited : GBStorage->EMaxExtent->text();
    return values;
}

// A bad size keeps the dialog open with the input intact, so the user can correct it.
void TFrmStorageParameters::accept()
{
    QString problem;
    if (!values(problem)) {
        ShowErrorMsg(problem);
        return;
    }
    QDialog::accept();
}
