#include "objects/links/LinksGridDelegate.h"

#include "platform/data/MemTable.h"

#include <QPainter>

LinksGridDelegate::LinksGridDelegate(DataGrid &grid, const MemTable &table)
    : DataGridDelegate(grid)
    , m_table(table)
{
}

int LinksGridDelegate::fieldIndex(const char *name) const
{
    const Field *field = m_table.findField(QString::fromLatin1(name));
    return field ? field->index() : -1;
}

void LinksGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    DataGridDelegate::initStyleOption(option, index);
    const int column = index.column();
    const QString text = index.data(Qt::EditRole).toString();
    if (column == fieldIndex("Status") || column == fieldIndex("Validated")) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = text == QLatin1String("ENABLED") || text == QLatin1String("VALIDATED") ? Qt::Checked
                                                                                                      : Qt::Unchecked;
        option->text.clear();
    } else if (column == fieldIndex("RecCount") && index.data(Qt::EditRole) == QVariant(-1)) {
        option->text = QStringLiteral("Query...");
    }
}

void LinksGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int level = fieldIndex("Level") < 0 || index.column() != fieldIndex("FullTableName")
                          ? 0
                          : index.siblingAtColumn(fieldIndex("Level")).data(Qt::EditRole).toInt();
    if (level <= 0) {
        DataGridDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem indented(option);
    indented.rect.setLeft(option.rect.left() + level * IndentPerLevel);
    painter->fillRect(option.rect, option.palette.base());
    DataGridDelegate::paint(painter, indented, index);
}
