#pragma once

#include "platform/data/MemTable.h"

#include <QObject>
#include <QStringList>

// The data types the column grid's type list offers and their order: rows of ID, NAME, CH (offered)
// and NPP (position), sorted by NPP, kept in a memory-table XML file; the built-in list until the
// file exists.
class VisibleDataTypes : public QObject
{
    Q_OBJECT

public:
    explicit VisibleDataTypes(QString fileName, QObject *parent = nullptr);

    MemTable MT_ColumnTypes;

    // The offered names in list order; the table goes to its first row.
    QStringList LoadTableDataTypes();
    // Reloads the file; without one the rows stay. A damaged file is reported and kept aside.
    void LoadTableDataTypesFromIni();
    // Posts a pending edit and writes the file; throws Error when it cannot be written.
    void save();
    // The current row changes places with its neighbour; the first (last) row stays.
    void moveUp();
    void moveDown();
    // A new row at the cursor: offered, listed first once posted, with an ID no other row has.
    void addRow();

    const QString &fileName() const { return m_fileName; }

Q_SIGNALS:
    // The saved list changed: open editors reload their type lists.
    void saved();

private:
    void swapWithNeighbour(int step);

    QString m_fileName;
};

// The offered names of the built-in list.
QStringList BuiltInVisibleDataTypes();
