#pragma once

#include <QSortFilterProxyModel>
#include <QStringList>

class DataSet;
class DataSetModel;

// The stored connections as a grid shows them: the chosen columns, each row in its own colour, the
// saved-password flag as a check box, the connection in use marked (a table's `ImgInd` 0), and the rows whose shown text contains the search text.
class ConnectionsGridModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // `columns`: field names in the order they are shown.
    ConnectionsGridModel(DataSet &connections, QStringList columns, QObject *parent = nullptr);

    void setSearchText(const QString &text);
    // The field names of the model's columns, in column order (the data set's field order).
    QStringList shownFields() const;
    // The data set's row of a grid row.
    int dataSetRow(const QModelIndex &index) const { return mapToSource(index).row(); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex &sourceParent) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QString fieldNameOf(int sourceColumn) const;

    DataSet &m_connections;
    DataSetModel *m_source;
    QStringList m_columns;
    QString m_searchText;
};
