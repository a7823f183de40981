#pragma once

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLineEdit;
struct TableAttributes;

// The storage controls the Attributes tab and the storage dialog share: tablespace, percentages,
// transaction slots and the storage clause, sizes with a unit list (Bytes, KB, MB, GB and, where
// asked, TB). An unlimited max extent has no number; typing one takes "Unlimited" off.
class StorageEdits : public QGroupBox
{
    Q_OBJECT

public:
    explicit StorageEdits(bool withTerabytes, QWidget *parent = nullptr);

    // The storage fields of a table's attributes, both ways.
    void show(const TableAttributes &attributes);
    void readInto(TableAttributes &attributes) const;

    QComboBox *CBTablespace;
    QLineEdit *EPctFree;
    QLineEdit *EPctUsed;
    QLineEdit *EInitialTrans;
    QLineEdit *EMaxTrans;
    QLineEdit *EInitialExtent;
    QComboBox *CBInitialExtentSize;
    QLineEdit *ENextExtent;
    QComboBox *CBNextExtentSize;
    QLineEdit *EPctIncrease;
    QLineEdit *EMinExtent;
    QLineEdit *EMaxExtent;
    QCheckBox *CBMaxExtentUnlimited;
};
