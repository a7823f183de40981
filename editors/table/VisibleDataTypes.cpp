/*
 * Keeps the list of column types in one memory table, filled from the built-in list and then
 * replaced by the file's rows when that loads. The order lives in the NPP values: moving a row
 * changes two of them and sorts again, and saving sorts before it writes. The methods work on the
 * table's current record, so they post a pending edit first and take care where the cursor ends
 * up.
 */
#include "editors/table/VisibleDataTypes.h"

#include "core/data/TMemTableEhHelper.h"
#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "platform/data/Field.h"

#include <algorithm>

namespace {

const QString kId = QStringLiteral("ID");
const QString kName = QStringLiteral("NAME");
const QString kShown = QStringLiteral("CH");
const QString kPosition = QStringLiteral("NPP");

struct BuiltInType
{
    const char *name;
    bool shown;
};

// The order counts: the constructor numbers the entries from 1, so `binary_double` gets ID and
// position 1 and `xmltype` gets 21.
constexpr BuiltInType kBuiltInTypes[] = {
    {"binary_double", false}, {"binary_float", false}, {"blob", true}, {"clob", true}, {"char()", true},
    {"date", true}, {"float", false}, {"integer", true}, {"interval day to second", false},
    {"interval year to month", false}, {"long", true}, {"long raw", true}, {"nclob", true}, {"number", true},
    {"nvarchar2()", true}, {"raw()", true}, {"timestamp", true}, {"timestamp with local time zone", false},
    {"timestamp with time zone", false}, {"varchar2()", true}, {"xmltype", true}};

} // namespace

VisibleDataTypes::VisibleDataTypes(QString fileName, QObject *parent)
    : QObject(parent)
    , m_fileName(std::move(fileName))
{
    // appendRow below passes its values by position, so they must follow this field order.
    MT_ColumnTypes.addField({kId, FieldKind::Integer, 0, true});
    MT_ColumnTypes.addField({kName, FieldKind::String, 50});
    MT_ColumnTypes.addField({kShown, FieldKind::Boolean});
    MT_ColumnTypes.addField({kPosition, FieldKind::SmallInt});
    MT_ColumnTypes.open();
    int position = 0;
    for (const BuiltInType &type : kBuiltInTypes) {
        ++position;
        MT_ColumnTypes.appendRow({position, QString::fromLatin1(type.name), type.shown, position});
    }
    MT_ColumnTypes.setHandler(DataSetEvent::NewRecord, [](DataSet &table) {
        table.fieldByName(kShown).setValue(true);
        // Position 0 is ahead of the built-in rows, which start at 1.
        table.fieldByName(kPosition).setValue(0);
        // Starting from 0 gives the first row of an empty table ID 1; after the 21 built-in rows
        // the next ID is 22.
        int maxId = 0;
        const int id = table.fieldByName(kId).index();
        for (int row = 0; row < table.recordCount(); ++row)
            maxId = std::max(maxId, table.valueAt(row, id).toInt());
        table.fieldByName(kId).setValue(maxId + 1);
    });
    if (!m_fileName.isEmpty())
        LoadTableDataTypesFromIni();
}

QStringList VisibleDataTypes::LoadTableDataTypes()
{
    QStringList names;
    const int name = MT_ColumnTypes.fieldByName(kName).index();
    const int shown = MT_ColumnTypes.fieldByName(kShown).index();
    // Reads by record number, which follows the sort, and so gives the names in list order without
    // moving the cursor.
    for (int row = 0; row < MT_ColumnTypes.recordCount(); ++row)
        if (MT_ColumnTypes.valueAt(row, shown).toBool())
            names.append(MT_ColumnTypes.valueAt(row, name).toString());
    MT_ColumnTypes.first();
    return names;
}

void VisibleDataTypes::LoadTableDataTypesFromIni()
{
    TMemTableEhHelper::CancelIfEdit(MT_ColumnTypes);
    // The sort is off during the load and is set again below, after a reported error too.
    MT_ColumnTypes.setIndexFieldNames({});
    try {
        TMemTableEhHelper::LoadFromXMLFile(MT_ColumnTypes, m_fileName);
    } catch (const Error &error) {
        // A damaged file was kept aside; the list stays as it was.
        ShowErrorMsg(error.message());
    }
    MT_ColumnTypes.setIndexFieldNames(kPosition);
    MT_ColumnTypes.first();
}

void VisibleDataTypes::save()
{
    MT_ColumnTypes.checkBrowseMode();
    // Posting leaves an added row where it was inserted: the pick lists read the rows in position order.
    MT_ColumnTypes.setIndexFieldNames(kPosition);
    TMemTableEhHelper::SaveToXMLFile(MT_ColumnTypes, m_fileName);
    // Reached only when the file was written; an exception from the write skips the signal.
    Q_EMIT saved();
}

void VisibleDataTypes::moveUp()
{
    swapWithNeighbour(-1);
}

void VisibleDataTypes::moveDown()
{
    swapWithNeighbour(1);
}

void VisibleDataTypes::swapWithNeighbour(int step)
{
    MT_ColumnTypes.checkBrowseMode();
    const int current = MT_ColumnTypes.recNo();
    const int neighbour = current + step;
    // Record numbers start at 1, so this covers an empty table, the first row going up and the
    // last going down.
    if (current < 1 || neighbour < 1 || neighbour > MT_ColumnTypes.recordCount())
        return;
    const QVariant id = MT_ColumnTypes.fieldByName(kId).value();
    const int position = MT_ColumnTypes.fieldByName(kPosition).index();
    // The neighbour first, then the row itself found again by ID: the sort moves rows as they post.
    MT_ColumnTypes.setRecNo(neighbour);
    MT_ColumnTypes.edit();
    // The two rows move in opposite directions. Moving position 5 up has `step` -1: the neighbour
    // goes from 4 to 5, then the row itself from 5 to 4.
    MT_ColumnTypes.setValue(position, MT_ColumnTypes.value(position).toInt() - step);
    MT_ColumnTypes.post();
    MT_ColumnTypes.locate(kId, id);
    MT_ColumnTypes.edit();
    MT_ColumnTypes.setValue(position, MT_ColumnTypes.value(position).toInt() + step);
    MT_ColumnTypes.post();
    // Posting keeps a row where it stands: sorting again shows the new order.
    MT_ColumnTypes.setIndexFieldNames(kPosition);
    // Puts the cursor back on the moved row, so repeated moves carry the same row along.
    MT_ColumnTypes.locate(kId, id);
}

void VisibleDataTypes::addRow()
{
    MT_ColumnTypes.checkBrowseMode();
    // The NewRecord handler fills in ID, position and the offered mark; the row stays pending
    // until something posts it, such as save or a move.
    MT_ColumnTypes.insert();
}

QStringList BuiltInVisibleDataTypes()
{
    QStringList names;
    for (const BuiltInType &type : kBuiltInTypes)
        if (type.shown)
            names.append(QString::fromLatin1(type.name));
    return names;
}
