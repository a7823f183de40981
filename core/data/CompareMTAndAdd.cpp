/*
 * Merges one memory table into another by key. Both tables are checked before either is touched;
 * then the source is read by row index and the target grows at its end, with its sort order taken
 * off until the loop is over.
 */
#include "core/data/CompareMTAndAdd.h"

#include "core/errors/Error.h"
#include "platform/data/MemTable.h"

void CompareMTAndAdd(MemTable &mtFrom, MemTable &mtTo, const QString &KeyFieldName)
{
    if (mtFrom.fieldCount() != mtTo.fieldCount())
        throw Error(QStringLiteral("The tables to merge have different fields"));
    const Field *fromKey = mtFrom.findField(KeyFieldName);
    if (!fromKey || !mtTo.findField(KeyFieldName))
        throw Error(QStringLiteral("Key field '%1' not found").arg(KeyFieldName));

    ControlsDisabled quietFrom(mtFrom);
    ControlsDisabled quietTo(mtTo);
    const QString sortOrder = mtTo.indexFieldNames();
    mtTo.setIndexFieldNames(QString());
    for (int row = 0; row < mtFrom.recordCount(); ++row) {
        const QVariant key = mtFrom.valueAt(row, fromKey->index());
        // Keys are compared as 64-bit integers, so a text key "12" looks for 12, and an invalid
        // key looks for a null one.
        if (mtTo.findRow(KeyFieldName, {key.isValid() ? QVariant(key.toLongLong()) : QVariant()}))
            continue;
        QVariantList values;
        for (int i = 0; i < mtFrom.fieldCount(); ++i)
            values.append(mtFrom.valueAt(row, i));
        mtTo.appendRow(values);
    }
    mtTo.setIndexFieldNames(sortOrder);
    if (mtFrom.isActive())
        mtFrom.first();
}
