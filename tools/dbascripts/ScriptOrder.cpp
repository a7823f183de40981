#include "tools/dbascripts/ScriptOrder.h"

#include "platform/data/DataSet.h"

#include <QVariantList>

namespace {

void setNpp(DataSet &scripts, const QVariant &id, int npp)
{
    if (!scripts.locate(QStringLiteral("ID"), id))
        return;
    Field &field = scripts.fieldByName(QStringLiteral("Npp"));
    if (!field.isNull() && field.value().toInt() == npp)
        return;
    scripts.edit();
    field.setValue(npp);
    scripts.post();
}

} // namespace

void MoveScript(DataSet &scripts, int step)
{
    scripts.checkBrowseMode();
    const int row = scripts.recNo() - 1;
    const int neighbour = row + step;
    if (row < 0 || neighbour < 0 || neighbour >= scripts.recordCount())
        return;
    const ControlsDisabled quiet(scripts);
    const int idField = scripts.fieldByName(QStringLiteral("ID")).index();
    QVariantList ids;
    for (int r = 0; r < scripts.recordCount(); ++r)
        ids.append(scripts.valueAt(r, idField));
    for (int r = 0; r < ids.size(); ++r)
        setNpp(scripts, ids[r], r);
    setNpp(scripts, ids[row], neighbour);
    setNpp(scripts, ids[neighbour], row);
    // A posted edit keeps its place: sorting again shows the new order.
    scripts.setIndexFieldNames(scripts.indexFieldNames());
    scripts.locate(QStringLiteral("ID"), ids[row]);
}
