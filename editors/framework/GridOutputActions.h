#pragma once

class DataGrid;
class QMenu;
class QWidget;

// The end of an editor grid's popup menu: "Print" and "Export" with "TXT file", "CSV file" and
// "HTML file", each over the whole grid, through the shared printer and save dialog.
void AddGridOutputActions(QMenu &menu, DataGrid &grid, QWidget *parent);
