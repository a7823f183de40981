#pragma once

#include <QPixmap>
#include <QWidget>

class DataSet;

// The column list of an object window: a header and one row per column (key mark, name, type, nullable
// check, comment), painted from a picture made once for its content, so that a diagram of hundreds of
// windows repaints cheaply while one is dragged over the others.
class ErColumnGrid : public QWidget
{
public:
    static constexpr int RowHeight = 16;

    // Reads the first five fields of `rows`: Key, Column, Datatype, Nullable, Comment.
    ErColumnGrid(const DataSet &rows, QWidget *parent);

    // Fits the columns to their contents and sizes the list to show every row; the comment column only
    // when `showComment`.
    void fitToRows(bool showComment);
    bool commentShown() const { return m_showComment; }
    // The width of the visible columns, each with its one-pixel line.
    int columnsWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();

    const DataSet &m_rows;
    QList<int> m_widths;
    bool m_showComment = false;
    QPixmap m_picture;
};
