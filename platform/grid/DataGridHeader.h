#pragma once

#include <QHeaderView>
#include <QList>
#include <QPointer>

class QLineEdit;

// The title row of a data grid: sort markers on several columns (an arrow, and the column's place
// in the order when more than one sorts), and optionally the filter row below the titles, one
// editor per column that follows the column's position and width.
class DataGridHeader : public QHeaderView
{
    Q_OBJECT

public:
    struct SortColumn
    {
        int logicalIndex;
        bool descending;
        bool operator==(const SortColumn &) const = default;
    };

    explicit DataGridHeader(QWidget *parent = nullptr);

    void setSortColumns(const QList<SortColumn> &columns);
    const QList<SortColumn> &sortColumns() const { return m_sortColumns; }

    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const { return m_filterRow; }
    QString filterText(int logicalIndex) const;
    void clearFilterTexts();
    QLineEdit *filterEditor(int logicalIndex) const;

    QSize sizeHint() const override;

    // Places the filter editors where their columns are now.
    void placeFilterEditors();

Q_SIGNALS:
    void filterTextChanged(int logicalIndex, const QString &text);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    // Enter in a filter cell ends there: the filter applies as the text changes, and a dialog's
    // default button must not take the key.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int filterRowHeight() const;
    void syncFilterEditors();

    QList<SortColumn> m_sortColumns;
    bool m_filterRow = false;
    QList<QPointer<QLineEdit>> m_editors; // by logical index
};
