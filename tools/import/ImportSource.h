#pragma once

#include <QString>
#include <QStringList>

class DataSet;

// What an import reads: named fields and rows of values as text, the rows limited by a filter.
class ImportSource
{
public:
    virtual ~ImportSource() = default;

    virtual QStringList fieldNames() const = 0;
    // The field of a name (ignoring case); -1 when there is none.
    virtual int fieldIndex(const QString &name) const = 0;
    // The rows that pass the filter.
    virtual int rowCount() const = 0;
    // A value as text (dates "yyyy-MM-dd", numbers with "."), empty for null.
    virtual QString text(int row, int field) const = 0;
    // The filter expression (parseImportFilter); empty shows every row. A faulty one raises Error
    // and leaves the filter as it was.
    virtual void setFilter(const QString &expression) = 0;
};

// A source over any open data set: the parsed text's table, a DBF table, an Access table. Fields the
// data set keeps for itself (a DBF record number) are not offered.
class DataSetImportSource final : public ImportSource
{
public:
    explicit DataSetImportSource(DataSet &dataSet);

    DataSet &dataSet() const { return m_dataSet; }
    QStringList fieldNames() const override;
    int fieldIndex(const QString &name) const override;
    int rowCount() const override;
    QString text(int row, int field) const override;
    void setFilter(const QString &expression) override;

private:
    DataSet &m_dataSet;
};
