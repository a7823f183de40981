#pragma once

#include "platform/data/DisplayTextWriter.h"
#include "platform/data/RowPage.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

class DataSet;
class Field;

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
    // Appends the line of a row of the data set's fields, its values given field by field
    // (`cellOf(field)` gives a FieldCell), in the console's UTF-8 (AppendConsoleLinesUtf8).
    template<class CellOf>
    void appendRecordLine(QByteArray &line, const CellOf &cellOf)
    {
        for (int field = 0; field < m_widths.size(); ++field) {
            appendCell(line, field, cellOf(field));
            line += m_colsepUtf8;
        }
    }

    const QList<int> &widths() const { return m_widths; }

private:
    // A column's last date-time and its cell: dates often repeat down a column, and without the
    // program's masks the locale writes them slowly.
    struct LastWallClock
    {
        QDate date;
        QTime time;
        QByteArray cell;
    };

    void appendCell(QByteArray &line, int field, const FieldCell &cell);
    // The cell's text cut or padded to the column.
    void appendFittedCell(QByteArray &line, int field, QStringView text, bool isNull) const;

    const DataSet &m_dataSet;
    QString m_colsep;
    QByteArray m_colsepUtf8;
    QString m_nullText;
    QList<int> m_widths;
    QList<FieldKind> m_kinds;
    QList<QByteArray> m_nullCells; // the NULL text fitted to each column, when there is one
    DisplayTextWriter m_writer;
    QString m_cellText; // a written value, kept for its room
    QList<LastWallClock> m_lastWallClocks;
};
