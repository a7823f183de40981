#pragma once

#include "editors/dialogs/ColumnChoice.h"
#include "platform/grid/DataGrid.h"
#include "shell/dialogs/TBaseForm.h"

class DataSet;
class MemTable;
class QActionGroup;
class QPushButton;
class QToolButton;

enum TFrmSelectColumnsType { scKeys, scIndexes, scPartitions, scSubpartitions };

// One of the picker's two lists, a grid over its own memory table (COLUMN_NAME, COMM, COLUMN_ID,
// NPP) with row numbers, sorting by title and a filter row: rows are reordered by dragging them within
// it and moved by dragging them onto the other list, from which alone it takes drops. The list is
// every row in the order shown, the rows its filter hides included; rows are counted by their
// place in it.
class ColumnListView : public DataGrid
{
    Q_OBJECT

public:
    ColumnListView(const QString &nameTitle, QWidget *parent = nullptr);

    void setPartner(const ColumnListView *partner) { m_partner = partner; }
    void setColumns(const QList<PickerColumn> &columns);
    QList<PickerColumn> columns() const;
    int rowCount() const;
    // Moves `rows` of `from` (this list or the other) before `row` of this one; -1 appends them.
    void takeRows(ColumnListView &from, const QList<int> &rows, int row = -1);
    // The places in columns() of the rows the user marked.
    QList<int> markedRows() const;
    void setCommentsAsHint(bool asHint);
    // The hint of a row's name cell: its comment while comments show as hints, else empty.
    QString nameHint(int row) const;

Q_SIGNALS:
    void rowsChanged();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    bool acceptsFrom(const QObject *source) const;
    PickerColumn columnAt(int storedRow) const;
    int positionOfRecord(int record) const;

    MemTable *m_table;
    const ColumnListView *m_partner = nullptr;
    bool m_commentsAsHint = false;
};

// The modal two-list picker of key, index and partitioning columns: every other column on the
// left, the chosen ones on the right in the result order.
class TFrmSelectColumns : public TBaseForm
{
    Q_OBJECT

public:
    enum class CommentMode { No, AsColumn, AsHint };

    TFrmSelectColumns(const ColumnChoice &choice, TFrmSelectColumnsType type, QWidget *parent = nullptr);

    ColumnListView &allColumns() const { return *DBGridAllCol; }
    ColumnListView &keyColumns() const { return *DBGridKeyCol; }
    QList<PickerColumn> chosen() const { return DBGridKeyCol->columns(); }
    void setCommentMode(CommentMode mode);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveMarked(ColumnListView &from, ColumnListView &to);
    void moveAll(ColumnListView &from, ColumnListView &to);
    void updateButtons();
    void fitColumns();

    ColumnListView *DBGridAllCol = nullptr;
    ColumnListView *DBGridKeyCol = nullptr;
    QPushButton *bMoveToRight = nullptr;
    QPushButton *bMoveToLeft = nullptr;
    QPushButton *bMoveAllToRight = nullptr;
    QPushButton *bMoveAllToLeft = nullptr;
    QToolButton *bSetup = nullptr;
    QActionGroup *m_commentModes = nullptr;
};

// Runs the picker over the rows of `columns` with `existsColumns` chosen. On OK `existsColumns`
// holds the chosen written names joined by ", " and true comes back; Cancel leaves it as it was.
bool ShowFrmSelectColumns(DataSet &columns, QString &existsColumns, TFrmSelectColumnsType type,
                          QWidget *parent = nullptr);
