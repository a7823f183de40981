#pragma once

#include "platform/data/DisplayTextWriter.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <functional>

class DataSet;
class Field;
struct FieldCell;

// The print width a field gets by its data type; for LOBs and other long kinds the length of the
// current record's value.
int GetDefCmdFieldSize(const Field &field);

// The console layout of a query's rows: a fixed width per column (its type's width, at least the
// column name's length), every cell padded and cut to it and followed by the separator.
class CmdResultLayout
{
public:
    // Takes the widths from the data set's fields on its current (first) record.
    CmdResultLayout(const DataSet &dataSet, const QString &colsep, const QString &nullText);

    QString headingLine() const;
    // Empty when `underline` is.
    QString underlineLine(const QString &underline) const;
    // Appends the line of a row of the data set's fields, its values given field by field.
    void appendRecordLine(QString &line, const std::function<FieldCell(int field)> &cellOf);

    const QList<int> &widths() const { return m_widths; }

private:
    // A column's last date-time and its text: dates often repeat down a column, and without the
    // program's masks the locale writes them slowly.
    struct LastWallClock
    {
        QDate date;
        QTime time;
        QString text;
    };

    void appendWallClock(QString &line, int field, const FieldCell &cell);

    const DataSet &m_dataSet;
    QString m_colsep;
    QString m_nullText;
    QList<int> m_widths;
    QList<FieldKind> m_kinds;
    DisplayTextWriter m_writer;
    QList<LastWallClock> m_lastWallClocks;
};
