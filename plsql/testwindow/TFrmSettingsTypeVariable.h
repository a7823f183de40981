#pragma once

#include "plsql/debug/ExtVarSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;
class WatchList;

// The display settings of a watched collection, record or object variable: which elements and
// whether the count are shown, or which fields become watches of their own. OK writes the settings
// into the watch row and replaces its field watches.
class TFrmSettingsTypeVariable : public QDialog
{
    Q_OBJECT

public:
    TFrmSettingsTypeVariable(WatchList &watches, int row, QWidget *parent = nullptr);

    // The controls, for the tests.
    QComboBox &typeBox() const { return *CBType; }
    QComboBox &itemsBox() const { return *CBCollectionItemsType; }
    QLineEdit &dataTypeEdit() const { return *EDataType; }
    QTableWidget &fieldsGrid() const { return *DBGridFields; }
    QWidget &collectionPanel() const { return *PanelCollection; }
    QWidget &fieldsPanel() const { return *PanelVarType; }

    // Loads the row's settings, else preselects the type the caller found.
    void load(TTWVariableType vt, const QString &dataType);
    // Reads the fields of the data type from the dictionary ("Refresh fields").
    void refreshFields();
    ExtVarSettings settings() const;

    void accept() override;

private:
    void showPanels();
    void addField(const ExtVarField &field);

    WatchList &m_watches;
    int m_row;
    QLineEdit *EVariableName;
    QComboBox *CBType;
    QWidget *PanelCollection;
    QComboBox *CBCollectionItemsType;
    QLineEdit *ECollectionN;
    QLabel *LabelBetween;
    QLineEdit *ECollectionM;
    QCheckBox *ChBoxCollectionCount;
    QCheckBox *ChBoxCollectionShowOnlyExistingItems;
    QWidget *PanelVarType;
    QLineEdit *EDataType;
    QLabel *LabelLinkRefreshFields;
    QCheckBox *ChBoxAllFields;
    QTableWidget *DBGridFields;
};

// Shows the dialog for the watch row; true when OK wrote the settings.
bool ShowFrmSettingsTypeVariable(WatchList &watches, int row, TTWVariableType vt, const QString &dataType, QWidget *parent);
