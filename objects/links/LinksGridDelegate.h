#pragma once

#include "platform/grid/DataGridDelegate.h"

class MemTable;

// The links grids' cells: "Enabled" and "Validated" as check boxes, a count of -1 as "Query...", and
// in a tree of keys the table indented by its depth.
class LinksGridDelegate : public DataGridDelegate
{
public:
    LinksGridDelegate(DataGrid &grid, const MemTable &table);

    static constexpr int IndentPerLevel = 16;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int fieldIndex(const char *name) const;

    const MemTable &m_table;
};
