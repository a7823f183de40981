#include "editors/view/ObjectGridPage.h"

#include "editors/framework/EditorWidgets.h"
#include "platform/data/MemTable.h"
#include "platform/grid/DataGrid.h"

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
    showFieldsInGrid(*made.grid, table, shown);
    // Fitting measures the first rows only, so that a thousand rows fit at once.
    made.grid->horizontalHeader()->setResizeContentsPrecision(100);
    made.grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    return made;
}
