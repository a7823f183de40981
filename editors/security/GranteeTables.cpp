/*
 * Keeps privileges and quotas in four memory tables and converts them from and to a GranteeDef.
 * The constructor defines the fields, show writes them by position and edited reads them by the
 * same positions, so a new field order has to be carried through all three. postAll settles open
 * edits and belongs before edited. quotaEdited keeps Unlimited from standing beside a maximum or
 * unit after a cell edit.
 */
#include "editors/security/GranteeTables.h"

#include "shell/datamodules/MemTableFields.h"

namespace {

const QString kYes = QStringLiteral("YES");
const QString kNo = QStringLiteral("NO");

QString textOf(const MemTable &table, int row, int field)
{
    return table.valueAt(row, field).toString();
}

// Fills a table from rows with controls off, so a long list shows once.
template<class Row, class Values>
void refill(MemTable &table, const QList<Row> &rows, Values values)
{
    table.disableControls();
    table.emptyTable();
    for (const Row &row : rows)
        table.appendRow(values(row));
    // Moves to the top row before the controls come back on, so the grid does not reappear at the
    // last row appended.
    table.first();
    table.enableControls();
}

} // namespace

GranteeTables::GranteeTables(GranteeKind kind) : m_kind(kind)
{
    // The privilege fields follow in the order of GranteeObjectRow::privileges(), which puts cell
    // 0 in field 1, cell 1 in field 2 and so on, as show and edited expect.
    QList<FieldDef> objectFields{{QStringLiteral("Object"), FieldKind::String, 100}};
    for (const QString &privilege : GranteeObjectRow::privileges())
        objectFields.append({privilege, FieldKind::String, 9});
    CreateMemTable(MT_ObjPriv, objectFields);
    QList<FieldDef> roleFields{{QStringLiteral("Role"), FieldKind::String, 100}, {QStringLiteral("Grantable"), FieldKind::String, 9}};
    if (kind == GranteeKind::User)
        roleFields.append({QStringLiteral("Default"), FieldKind::String, 7});
    CreateMemTable(MT_RolePriv, roleFields);
    CreateMemTable(MT_SystemPriv, {{QStringLiteral("Privilege"), FieldKind::String, 40}, {QStringLiteral("Grantable"), FieldKind::String, 9}});
    CreateMemTable(MT_Quotas, {{QStringLiteral("Tablespace"), FieldKind::String, 30},
                               {QStringLiteral("Max"), FieldKind::LargeInt},
                               {QStringLiteral("Unit"), FieldKind::String, 1},
                               {QStringLiteral("Unlimited"), FieldKind::String, 3}});

    const auto grantableNo = [](DataSet &table) { table.fieldByName(QStringLiteral("Grantable")).setValue(kNo); };
    // The handler keeps a pointer to this object, so the object must stay where it is while its
    // table can raise NewRecord.
    MT_RolePriv.setHandler(DataSetEvent::NewRecord, [this, grantableNo](DataSet &table) {
        grantableNo(table);
        if (m_kind == GranteeKind::User)
            table.fieldByName(QStringLiteral("Default")).setValue(kYes);
    });
    MT_SystemPriv.setHandler(DataSetEvent::NewRecord, grantableNo);
    MT_Quotas.setHandler(DataSetEvent::NewRecord, [](DataSet &table) { table.fieldByName(QStringLiteral("Unlimited")).setValue(kNo); });
}

void GranteeTables::show(const GranteeDef &def)
{
    refill(MT_ObjPriv, def.objects, [](const GranteeObjectRow &row) {
        QVariantList values{row.object};
        for (const QString &cell : row.cells)
            values.append(cell);
        return values;
    });
    const bool user = m_kind == GranteeKind::User;
    refill(MT_RolePriv, def.roles, [user](const GranteeGrantRow &row) {
        return user ? QVariantList{row.name, row.grantable, row.isDefault} : QVariantList{row.name, row.grantable};
    });
    refill(MT_SystemPriv, def.systemPrivileges, [](const GranteeGrantRow &row) { return QVariantList{row.name, row.grantable}; });
    refill(MT_Quotas, def.quotas, [](const GranteeQuotaRow &row) {
        // An empty maximum is stored as null, not as 0, and so reads back as empty text; "500"
        // becomes the number 500 and reads back as "500".
        return QVariantList{row.tablespace, row.max.isEmpty() ? QVariant() : QVariant(row.max.toLongLong()), row.unit,
                            row.unlimited ? kYes : kNo};
    });
}

GranteeDef GranteeTables::edited(const GranteeDef &loaded, const QSet<QString> &dictionaryRoles) const
{
    GranteeDef def;
    for (int row = 0; row < MT_ObjPriv.recordCount(); ++row) {
        GranteeObjectRow object;
        object.object = textOf(MT_ObjPriv, row, 0).trimmed();
        for (std::size_t cell = 0; cell < object.cells.size(); ++cell)
            object.cells[cell] = textOf(MT_ObjPriv, row, int(cell) + 1);
        def.objects.append(object);
    }
    QSet<QString> loadedRoles;
    for (const GranteeGrantRow &role : loaded.roles)
        loadedRoles.insert(role.name);
    const bool user = m_kind == GranteeKind::User;
    for (int row = 0; row < MT_RolePriv.recordCount(); ++row) {
        GranteeGrantRow role;
        // Not trimmed, unlike the other names: the lookup below needs the exact text, and a
        // difference in case or a space would miss both sets.
        role.name = textOf(MT_RolePriv, row, 0);
        role.grantable = textOf(MT_RolePriv, row, 1);
        role.isDefault = user ? textOf(MT_RolePriv, row, 2) : QString();
        role.fromDictionary = loadedRoles.contains(role.name) || dictionaryRoles.contains(role.name);
        def.roles.append(role);
    }
    for (int row = 0; row < MT_SystemPriv.recordCount(); ++row)
        def.systemPrivileges.append({textOf(MT_SystemPriv, row, 0).trimmed(), textOf(MT_SystemPriv, row, 1), {}, true});
    for (int row = 0; row < MT_Quotas.recordCount(); ++row) {
        GranteeQuotaRow quota;
        quota.tablespace = textOf(MT_Quotas, row, 0).trimmed();
        quota.max = textOf(MT_Quotas, row, 1);
        quota.unit = textOf(MT_Quotas, row, 2);
        // Any text but "YES" counts as limited, an empty cell included.
        quota.unlimited = textOf(MT_Quotas, row, 3) == kYes;
        def.quotas.append(quota);
    }
    return def;
}

void GranteeTables::postAll()
{
    for (MemTable *table : {&MT_ObjPriv, &MT_RolePriv, &MT_SystemPriv, &MT_Quotas})
        table->checkBrowseMode();
}

void GranteeTables::quotaEdited(const QString &field)
{
    // Record numbers start at 1, so 0 with no edit open means there is no row to adjust.
    if (!MT_Quotas.isEditing() && MT_Quotas.recNo() == 0)
        return;
    // The cell's own edit may already be posted, so the row goes back into editing before its
    // other fields change.
    if (!MT_Quotas.isEditing())
        MT_Quotas.edit();
    if (field == u"Unlimited") {
        // With Max 500 and Unit M, ticking Unlimited empties both; entering 200 in Max afterwards
        // sets Unlimited back to NO. Clearing the tick leaves Max and Unit as they are.
        if (MT_Quotas.fieldByName(field).value().toString() == kYes) {
            MT_Quotas.fieldByName(QStringLiteral("Max")).setValue(QVariant());
            MT_Quotas.fieldByName(QStringLiteral("Unit")).setValue(QString());
        }
    } else if (field == u"Max" || field == u"Unit") {
        MT_Quotas.fieldByName(QStringLiteral("Unlimited")).setValue(kNo);
    }
    // Reached for the other fields too, such as Tablespace, so their edits are posted as well.
    MT_Quotas.post();
}
