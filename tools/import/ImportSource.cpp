/*
 * Presents a data set as the text rows and named fields that an import reads. Calls go straight to
 * the referenced data set, so it must outlive the source, and a filter set here also changes
 * rowCount.
 */
#include "tools/import/ImportSource.h"

#include "platform/data/DataSet.h"
#include "platform/data/FieldValue.h"
#include "tools/import/ImportFilter.h"

DataSetImportSource::DataSetImportSource(DataSet &dataSet)
    : m_dataSet(dataSet)
{
}

QStringList DataSetImportSource::fieldNames() const
{
    QStringList names;
    for (int i = 0; i < m_dataSet.fieldCount(); ++i) {
        if (!m_dataSet.field(i).isInternal())
            names << m_dataSet.field(i).name();
    }
    return names;
}

int DataSetImportSource::fieldIndex(const QString &name) const
{
    const Field *field = m_dataSet.findField(name);
    // This is the data set's own index, which differs from the position in fieldNames once an
    // internal field comes before it.
    return field && !field->isInternal() ? field->index() : -1;
}

int DataSetImportSource::rowCount() const
{
    return m_dataSet.isActive() ? m_dataSet.recordCount() : 0;
}

QString DataSetImportSource::text(int row, int field) const
{
    const QVariant value = m_dataSet.valueAt(row, field);
    return value.isValid() && !value.isNull() ? storageText(m_dataSet.field(field).kind(), value) : QString();
}

void DataSetImportSource::setFilter(const QString &expression)
{
    m_dataSet.setFilter(parseImportFilter(expression, m_dataSet));
}
