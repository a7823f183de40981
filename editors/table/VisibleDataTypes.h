#pragma once

#include <QStringList>

// The data types the column grid's type list offers, in their order.
QStringList VisibleTableDataTypes();
