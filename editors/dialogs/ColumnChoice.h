#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DataSet;

// One column of the picker's lists, as the caller's column table holds it.
struct PickerColumn
{
    int id = 0;
    QString name; // written form, as the table holds it
    QString comment;
};

// The caller's columns split into those already chosen and the rest.
struct ColumnChoice
{
    QList<PickerColumn> available; // by COLUMN_ID
    QList<PickerColumn> chosen;    // in the order of the chosen list
};

// The names of a chosen-columns text (commas and blanks separate, double quotes group) in
// dictionary form: a quoted name unquoted as it is, any other upper-cased.
QStringList ChosenDictionaryNames(const QString &chosen);

// The items of a chosen-columns text (split at the commas outside quotes and parentheses) that name
// no column the picker could list: expressions and columns sorted by ASC or DESC.
QStringList UnpickableColumnItems(const QString &chosen);

// Splits the rows of `columns` (fields COLUMN_NAME, COMMENTS and, where the table's order is not the
// columns' order, COLUMN_ID) by `chosen`, matching in
// dictionary form so that a quoted mixed-case name finds only its own column; chosen names the
// table lacks are dropped. The table's filter and current record are the same afterwards.
ColumnChoice SplitColumns(DataSet &columns, const QString &chosen);

// The written names joined by ", ", as the key and index cells hold them.
QString ChosenColumnsText(const QList<PickerColumn> &chosen);
