#include "sqlwindows/export/TFrmGridExportSettings.h"

#include "core/files/SettingsDir.h"
#include "core/settings/IniFile.h"
#include "core/sqltext/StatementText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("GridExportSettings");

QPointer<TFrmGridExportSettings> &globalDialog()
{
    static QPointer<TFrmGridExportSettings> dialog;
    return dialog;
}

QComboBox *oneCharCombo(const QStringList &items, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->addItems(items);
    combo->setCurrentIndex(0);
    return combo;
}

// An item chosen from the list, else the first character typed, else none.
QChar chosenChar(const QComboBox &combo, const QList<QChar> &itemChars)
{
    const int item = combo.findText(combo.currentText());
    if (item >= 0 && item < itemChars.size())
        return itemChars.at(item);
    const QString typed = combo.currentText();
    return typed.isEmpty() ? QChar() : typed.at(0);
}

bool boolValue(const IniFile &ini, const char *key, bool defaultValue)
{
    const QString text = ini.value(Section, QString::fromLatin1(key));
    if (text.isEmpty())
        return defaultValue;
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

int intValue(const IniFile &ini, const char *key, int defaultValue)
{
    bool ok = false;
    const int value = ini.value(Section, QString::fromLatin1(key)).toInt(&ok);
    return ok ? value : defaultValue;
}

void setItem(QComboBox &combo, int item)
{
    combo.setCurrentIndex(item >= -1 && item < combo.count() ? item : -1);
}

} // namespace

TFrmGridExportSettings::TFrmGridExportSettings(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmGridExportSettings"));
    setWindowTitle(QStringLiteral("Export Grid Settings"));
    if (!globalDialog())
        globalDialog() = this;

    auto *rowsBox = new QGroupBox(QStringLiteral("Export:"), this);
    auto *rowsLayout = new QHBoxLayout(rowsBox);
    RBExportSelected = new QRadioButton(QStringLiteral("Selected"), rowsBox);
    RBExportFetched = new QRadioButton(QStringLiteral("Fetched"), rowsBox);
    RBExportAll = new QRadioButton(QStringLiteral("All"), rowsBox);
    RBExportFetched->setChecked(true);
    for (QRadioButton *button : {RBExportSelected, RBExportFetched, RBExportAll})
        rowsLayout->addWidget(button);

    PanelTarget = new QGroupBox(QStringLiteral("Target:"), this);
    auto *targetLayout = new QHBoxLayout(PanelTarget);
    RBToTempFile = new QRadioButton(QStringLiteral("Temp file"), PanelTarget);
    RBToFile = new QRadioButton(QStringLiteral("File"), PanelTarget);
    RBToBuffer = new QRadioButton(QStringLiteral("Clipboard"), PanelTarget);
    CBUnicode = new QCheckBox(QStringLiteral("Unicode"), PanelTarget);
    RBToTempFile->setChecked(true);
    for (QWidget *widget : std::initializer_list<QWidget *>{RBToTempFile, RBToFile, RBToBuffer, CBUnicode})
        targetLayout->addWidget(widget);

    PCTypes = new QStackedWidget(this);
    TSSQL = new QWidget(PCTypes);
    auto *sqlLayout = new QFormLayout(TSSQL);
    ETableName = new QLineEdit(TSSQL);
    CBHints = new QComboBox(TSSQL);
    CBHints->setEditable(true);
    CBHints->addItems({QStringLiteral("append"), QStringLiteral("no_append"), QStringLiteral("parallel"),
                       QStringLiteral("no_parallel")});
    CBHints->setCurrentIndex(-1);
    CBUnique = new QComboBox(TSSQL);
    CBUnique->setEditable(true);
    CBAddSetDefineOff = new QCheckBox(QStringLiteral("Add \"set define off\" (for sqlplus)"), TSSQL);
    CBCommitEveryRows = new QCheckBox(QStringLiteral("Commit every (rows)"), TSSQL);
    CBCommitEveryRows->setChecked(true);
    SECommitEveryRows = new QSpinBox(TSSQL);
    SECommitEveryRows->setRange(1, 1'000'000'000);
    SECommitEveryRows->setSingleStep(1000);
    SECommitEveryRows->setValue(1000);
    sqlLayout->addRow(QStringLiteral("Table:"), ETableName);
    sqlLayout->addRow(QStringLiteral("Hints:"), CBHints);
    sqlLayout->addRow(QStringLiteral("Unique:"), CBUnique);
    LabelUnique = sqlLayout->labelForField(CBUnique);
    sqlLayout->addRow(CBAddSetDefineOff);
    sqlLayout->addRow(CBCommitEveryRows, SECommitEveryRows);
    connect(CBCommitEveryRows, &QCheckBox::toggled, SECommitEveryRows, &QWidget::setEnabled);

    TSCSV = new QWidget(PCTypes);
    auto *csvLayout = new QVBoxLayout(TSCSV);
    CBColumnsHeaders = new QCheckBox(QStringLiteral("Columns Headers"), TSCSV);
    CBColumnsHeaders->setChecked(true);
    csvLayout->addWidget(CBColumnsHeaders);
    PanelCSVChars = new QWidget(TSCSV);
    auto *charsLayout = new QFormLayout(PanelCSVChars);
    charsLayout->setContentsMargins(0, 0, 0, 0);
    CBSeparatorCSV = oneCharCombo({QStringLiteral("Semicolon (;)"), QStringLiteral("Comma (,)"), QStringLiteral("Dot (.)"),
                                   QStringLiteral("Space"), QStringLiteral("Tab")},
                                  PanelCSVChars);
    CBQuoteCharCSV = oneCharCombo({QStringLiteral("None"), QStringLiteral("\""), QStringLiteral("'")}, PanelCSVChars);
    charsLayout->addRow(QStringLiteral("Separator"), CBSeparatorCSV);
    charsLayout->addRow(QStringLiteral("Quote char"), CBQuoteCharCSV);
    csvLayout->addWidget(PanelCSVChars);
    csvLayout->addStretch();
    PCTypes->addWidget(TSSQL);
    PCTypes->addWidget(TSCSV);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmGridExportSettings::OKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rowsBox);
    layout->addWidget(PanelTarget);
    layout->addWidget(PCTypes);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TFrmGridExportSettings::~TFrmGridExportSettings() = default;

TFrmGridExportSettings *TFrmGridExportSettings::global()
{
    return globalDialog();
}

QString TFrmGridExportSettings::settingsFileName()
{
    return GetProgramSettingsDir() + QStringLiteral("GridExportSettings.ini");
}

void TFrmGridExportSettings::SetExportType(TwjExportType Value)
{
    if (Value == FExportType)
        return;
    FExportType = Value;
    const bool sql = isSqlExportType(Value);
    const bool fileOnly = Value == etDBFWj;
    const bool binary = fileOnly || Value == etXLSxWj;
    PanelTarget->setVisible(!fileOnly);
    RBToBuffer->setEnabled(!binary);
    if (binary && RBToBuffer->isChecked())
        RBToTempFile->setChecked(true);
    const bool gridLibraryKind = Value == etCSVWj || Value == etXLSWj || Value == etXLSxWj || Value == etHTMLWj
        || Value == etTXTWj || Value == etRTFWj;
    PCTypes->setVisible(sql || gridLibraryKind);
    PCTypes->setCurrentWidget(sql ? TSSQL : TSCSV);
    CBUnique->setVisible(isKeyedSqlExportType(Value));
    LabelUnique->setVisible(isKeyedSqlExportType(Value));
    PanelCSVChars->setVisible(Value == etCSVWj);
}

int TFrmGridExportSettings::ShowModalWT(TwjExportType AExportType)
{
    SetExportType(AExportType);
    LoadSettings();
    return exec();
}

void TFrmGridExportSettings::LoadSettings()
{
    const IniFile ini = IniFile::load(settingsFileName());
    CBUnicode->setChecked(boolValue(ini, "CBUnicode", false));
    CBColumnsHeaders->setChecked(boolValue(ini, "CBColumnsHeaders", true));
    CBAddSetDefineOff->setChecked(boolValue(ini, "CBAddSetDefineOff", false));
    CBCommitEveryRows->setChecked(boolValue(ini, "CBCommitEveryRows", true));
    SECommitEveryRows->setEnabled(CBCommitEveryRows->isChecked());
    setItem(*CBHints, intValue(ini, "CBHints", -1));
    SECommitEveryRows->setValue(intValue(ini, "SECommitEveryRows", 1000));
    setItem(*CBSeparatorCSV, intValue(ini, "CBSeparatorCSV", 0));
    setItem(*CBQuoteCharCSV, intValue(ini, "CBQuoteCharCSV", 0));
}

void TFrmGridExportSettings::SaveSettings() const
{
    IniFile ini = IniFile::load(settingsFileName());
    const auto setBool = [&ini](const char *key, bool value) {
        ini.setValue(Section, QString::fromLatin1(key), value ? QStringLiteral("True") : QStringLiteral("False"));
    };
    const auto setInt = [&ini](const char *key, int value) { ini.setValue(Section, QString::fromLatin1(key), QString::number(value)); };
    setBool("CBUnicode", CBUnicode->isChecked());
    setBool("CBColumnsHeaders", CBColumnsHeaders->isChecked());
    setBool("CBAddSetDefineOff", CBAddSetDefineOff->isChecked());
    setBool("CBCommitEveryRows", CBCommitEveryRows->isChecked());
    setInt("CBHints", CBHints->findText(CBHints->currentText()));
    setInt("SECommitEveryRows", SECommitEveryRows->value());
    setInt("CBSeparatorCSV", CBSeparatorCSV->findText(CBSeparatorCSV->currentText()));
    setInt("CBQuoteCharCSV", CBQuoteCharCSV->findText(CBQuoteCharCSV->currentText()));
    ini.save(settingsFileName());
}

void TFrmGridExportSettings::OKClick()
{
    if (FExportType == etCSVWj) {
        CSVSeparator = chosenChar(*CBSeparatorCSV, {u';', u',', u'.', u' ', u'\t'});
        CSVQouteChar = chosenChar(*CBQuoteCharCSV, {QChar(), u'"', u'\''});
    } else if (isSqlExportType(FExportType)) {
        HintsStr = GetHintsStr(CBHints->currentText());
        UniqueStr = CBUnique->currentText();
    }
    accept();
}

void TFrmGridExportSettings::done(int result)
{
    SaveSettings();
    QDialog::done(result);
}

GridExportOptions TFrmGridExportSettings::options() const
{
    GridExportOptions options;
    options.kind = FExportType;
    options.rows = RBExportSelected->isChecked() ? GridExportRows::Selected
        : RBExportAll->isChecked()               ? GridExportRows::All
                                                 : GridExportRows::Fetched;
    options.target = FExportType == etDBFWj ? GridExportTarget::File
        : RBToFile->isChecked()             ? GridExportTarget::File
        : RBToBuffer->isChecked()           ? GridExportTarget::Clipboard
                                            : GridExportTarget::TempFile;
    options.unicode = CBUnicode->isChecked();
    options.columnTitles = CBColumnsHeaders->isChecked();
    options.tableName = ETableName->text().trimmed();
    options.hints = HintsStr;
    options.uniqueColumns = UniqueStr;
    options.setDefineOff = CBAddSetDefineOff->isChecked();
    options.commitEveryRows = CBCommitEveryRows->isChecked() ? SECommitEveryRows->value() : -1;
    options.csvSeparator = CSVSeparator;
    options.csvQuote = CSVQouteChar;
    return options;
}
