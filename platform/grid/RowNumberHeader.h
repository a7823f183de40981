#pragma once

#include <QHeaderView>

// The row titles of a data grid: the model's row numbers. Its size comes from the first and the
// last title, the narrowest and widest numbers, where the view's own header measures up to two
// hundred titles each time rows are added, which a log filling during a long script pays for
// every batch of rows.
class RowNumberHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit RowNumberHeader(QWidget *parent = nullptr);

    QSize sizeHint() const override;
};
