#pragma once

#include "sqlwindows/export/GridExportOptions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QWidget;

// "Export Grid Settings": which rows, where to, and the options of the SQL and delimited kinds,
// laid out for one export kind. The options (not the row, target, table and key choices) are kept
// in "GridExportSettings.ini"; row and target choices stay as they were while the dialog lives.
class TFrmGridExportSettings : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmGridExportSettings(QWidget *parent = nullptr);
    ~TFrmGridExportSettings() override;

    // The one the program created at start-up; null before that (and in tests that make their own).
    static TFrmGridExportSettings *global();

    // Lays the dialog out for the kind and shows it modally; QDialog::Accepted (1) for Ok.
    int ShowModalWT(TwjExportType AExportType);
    void SetExportType(TwjExportType Value);
    TwjExportType exportType() const { return FExportType; }

    void LoadSettings();
    void SaveSettings() const;
    static QString settingsFileName();

    // The choices as an export's options (after Ok).
    GridExportOptions options() const;

    QRadioButton *RBExportSelected;
    QRadioButton *RBExportFetched;
    QRadioButton *RBExportAll;
    QWidget *PanelTarget;
    QRadioButton *RBToTempFile;
    QRadioButton *RBToFile;
    QRadioButton *RBToBuffer;
    QCheckBox *CBUnicode;
    QStackedWidget *PCTypes;
    QWidget *TSSQL;
    QLineEdit *ETableName;
    QComboBox *CBHints;
    QComboBox *CBUnique;
    QWidget *LabelUnique;
    QCheckBox *CBAddSetDefineOff;
    QCheckBox *CBCommitEveryRows;
    QSpinBox *SECommitEveryRows;
    QWidget *TSCSV;
    QCheckBox *CBColumnsHeaders;
    QWidget *PanelCSVChars;
    QComboBox *CBSeparatorCSV;
    QComboBox *CBQuoteCharCSV;

    QString HintsStr;
    QString UniqueStr;
    QChar CSVSeparator = u';';
    QChar CSVQouteChar;

    void OKClick();

protected:
    void done(int result) override;

private:
    TwjExportType FExportType = etUnknownWj;
};
