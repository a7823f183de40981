#include "shell/connections/ConnectionsGridModel.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"

#include <QApplication>
#include <QColor>
#include <QStyle>
#include <QLocale>

ConnectionsGridModel::ConnectionsGridModel(DataSet &connections, QStringList columns, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_connections(connections)
    , m_source(new DataSetModel(this))
    , m_columns(std::move(columns))
{
    m_source->setDataSet(&connections);
    setSourceModel(m_source);
}

void ConnectionsGridModel::setSearchText(const QString &text)
{
    m_searchText = text.trimmed();
    invalidateFilter();
}

QStringList ConnectionsGridModel::shownFields() const
{
    QStringList fields;
    for (int column = 0; column < m_connections.fieldCount(); ++column) {
        if (filterAcceptsColumn(column, {}))
            fields.append(fieldNameOf(column));
    }
    return fields;
}

QVariant ConnectionsGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = dataSetRow(index);
    const Field &field = m_connections.field(mapToSource(index).column());
    const QVariant value = m_connections.valueAt(row, field.index());
    switch (role) {
    case Qt::BackgroundRole: {
        const QVariant color = m_connections.valueAt(row, m_connections.fieldByName(QStringLiteral("RowColor")).index());
        if (color.isNull())
            return {};
        // Stored as 0x00BBGGRR.
        const int bgr = color.toInt();
        return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    }
    case Qt::DecorationRole: {
        // The connection in use, in tables that mark it.
        const Field *inUse = m_connections.findField(QStringLiteral("ImgInd"));
        if (inUse && index.column() == 0 && m_connections.valueAt(row, inUse->index()).toInt() == 0)
            return QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
        return {};
    }
    case Qt::CheckStateRole:
        if (field.kind() == FieldKind::Boolean)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::DisplayRole:
        if (field.kind() == FieldKind::Boolean)
            return {};
        if (field.kind() == FieldKind::DateTime)
            return value.isNull() ? QString() : QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
        return QSortFilterProxyModel::data(index, role);
    default:
        return QSortFilterProxyModel::data(index, role);
    }
}

Qt::ItemFlags ConnectionsGridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool ConnectionsGridModel::filterAcceptsColumn(int sourceColumn, const QModelIndex &) const
{
    return m_columns.contains(fieldNameOf(sourceColumn), Qt::CaseInsensitive);
}

bool ConnectionsGridModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (m_searchText.isEmpty())
        return true;
    for (const QString &column : m_columns) {
        const QString text = m_connections.valueAt(sourceRow, m_connections.fieldByName(column).index()).toString();
        if (text.contains(m_searchText, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool ConnectionsGridModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant a = m_source->data(left, Qt::EditRole);
    const QVariant b = m_source->data(right, Qt::EditRole);
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

QString ConnectionsGridModel::fieldNameOf(int sourceColumn) const
{
    return sourceColumn < m_connections.fieldCount() ? m_connections.field(sourceColumn).name() : QString();
}
