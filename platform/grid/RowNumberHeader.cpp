#include "platform/grid/RowNumberHeader.h"

RowNumberHeader::RowNumberHeader(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{
}

QSize RowNumberHeader::sizeHint() const
{
    const int rows = count();
    if (rows == 0)
        return QHeaderView::sizeHint();
    return sectionSizeFromContents(0).expandedTo(sectionSizeFromContents(rows - 1));
}
