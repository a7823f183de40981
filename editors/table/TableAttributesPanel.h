#pragma once

#include "editors/ddl/TableDef.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class StorageEdits;

// The table editor's Attributes tab: storage, organization, duration and the table's options, with
// the couplings between them (index and external organizations are never temporary, "Preserve rows"
// makes a table temporary, an unlimited max extent has no number, compression has a kind only while
// it is on).
class TableAttributesPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TableAttributesPanel(QWidget *parent = nullptr);

    void setTablespaces(const QStringList &tablespaces);
    QStringList tablespaces() const;
    void show(const TableAttributes &attributes);
    TableAttributes read() const;
    // The organization boxes only while the table is new.
    void setOrganizationEnabled(bool enabled);

    QRadioButton *RBOrganizationHeap;
    QRadioButton *RBOrganizationIndex;
    QRadioButton *RBOrganizationExternal;
    QCheckBox *CBTemporary;
    QCheckBox *CBPreserveRowsOnCommit;
    StorageEdits *GBStorage;
    QCheckBox *CBCompress;
    QComboBox *CBoxCompress;

private:
    QWidget *buildOptions();
    void followOrganization();

    QGroupBox *m_organization;
    QCheckBox *CBLogging;
    QCheckBox *CBRowDependencies;
    QCheckBox *CBEnableRowMovement;
    QCheckBox *CBCache;
    QCheckBox *CBMonitoring;
    QCheckBox *CBReadOnly;
    QCheckBox *CBParallel;
    QLineEdit *EDegree;
    QLineEdit *EInstances;
    QComboBox *CBResultCache;
    QComboBox *CBBufferPool;
    QComboBox *CBFlashCache;
    QComboBox *CBCellFlashCache;
};
