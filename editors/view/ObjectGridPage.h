#pragma once

#include <QString>
#include <QStringList>

class DataGrid;
class MemTable;
class QToolBar;
class QWidget;

// A tab of the view and materialized view editors: a toolbar over one grid of a memory table. The
// grid shows the fields listed as "FIELD=Caption", in that order; the others have no column.
struct ObjectGridPage
{
    QWidget *page = nullptr;
    QToolBar *bar = nullptr;
    DataGrid *grid = nullptr;
};

ObjectGridPage MakeObjectGridPage(MemTable &table, const QString &gridName, const QStringList &shown);
