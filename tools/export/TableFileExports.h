#pragma once

#include "platform/dbf/DbfWriter.h"
#include "platform/grid/export/TDBGridEhExport.h"

#include <optional>

// The XML tab's document: the declaration, the table's element, one "row_N" element per row with an
// element per column (text, number, Boolean, date and time kinds), in one line after the declaration
// or, Readable, a line each. Names are valid element names, an element whose name had to change
// keeps the column's in a "name" attribute; values are escaped.
class TableXmlExport : public TDBGridEhExport
{
public:
    TableXmlExport(const QString &tableName, bool readable, bool addEmptyRecord);

protected:
    void WritePrefix() override;
    void WriteRecord() override;
    void WriteSuffix() override;

private:
    struct Element
    {
        int column;
        QString name;
        QString attribute;
    };
    const bool m_readable;
    const bool m_addEmptyRecord;
    QString m_root;
    QString m_rootAttribute;
    QList<Element> m_elements;
};

// One row of the DBF tab's field list.
struct DbfFieldChoice
{
    bool exported = true;
    QString originalName;
    QString dbfName;
    QString dataType;
    std::optional<int> length; // precision of a NUMBER, else the data length
    std::optional<int> scale;
};

// What the field list allows: the error and warning lines and the columns to select, in list order.
struct DbfFieldCheck
{
    QString errors;
    QString warnings;
    QList<DbfFieldChoice> chosen;
    QString selectList; // the chosen columns as statements name them
};

// DBF field names have at most 10 characters.
constexpr int kDbfNameLength = 10;

DbfFieldCheck CheckDBFFields(const QList<DbfFieldChoice> &fields);
// The field of a result column, named from the list; nothing for a kind no field can hold.
std::optional<DbfField> CopyDBFField(FieldKind kind, int columnSize, const DbfFieldChoice &choice);
// The rows into a new DBF file, the fields from the columns and the chosen list's rows in order.
// A value that does not fit its field is an error naming its row and field.
// `rowWritten` is asked after each row with the count so far; false ends the export with ExportBroken.
void ExportTableToDbf(GridExportSource &rows, const QList<DbfFieldChoice> &chosen, const QString &fileName,
                      std::optional<DbfCodePage> oem, const std::function<bool(qint64 rows)> &rowWritten = {});
