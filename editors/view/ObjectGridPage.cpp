#include "editors/view/ObjectGridPage.h"

#include "platform/data/MemTable.h"
#include "platform/grid/DataGrid.h"

#include <QHash>
#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>

ObjectGridPage MakeObjectGridPage(MemTable &table, const QString &gridName, const QStringList &shown)
{
    ObjectGridPage made;
    made.page = new QWidget;
    auto *layout = new QVBoxLayout(made.page);
    layout->setContentsMargins(0, 0, 0, 0);
    made.bar = new QToolBar;
    made.grid = new DataGrid;
    made.grid->setObjectName(gridName);
    layout->addWidget(made.bar);
    layout->addWidget(made.grid, 1);
    QHash<QString, QString> captions;
    for (const QString &item : shown)
        captions.insert(item.section(u'=', 0, 0), item.section(u'=', 1));
    for (int field = 0; field < table.fieldCount(); ++field) {
        Field &f = table.field(field);
        f.setVisible(captions.contains(f.name()));
        if (captions.contains(f.name()))
            f.setDisplayLabel(captions.value(f.name()));
    }
    made.grid->setDataSet(&table);
    // Fitting measures the first rows only, so that a thousand rows fit at once.
    made.grid->horizontalHeader()->setResizeContentsPrecision(100);
    made.grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    for (int visual = 0; visual < shown.size(); ++visual) {
        const int logical = table.fieldByName(shown.at(visual).section(u'=', 0, 0)).index();
        made.grid->horizontalHeader()->moveSection(made.grid->horizontalHeader()->visualIndex(logical), visual);
    }
    return made;
}
