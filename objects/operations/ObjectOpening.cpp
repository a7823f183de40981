#include "objects/operations/ObjectOpening.h"

#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"

#include <QHash>

namespace {

// "OWNER.TABLE": the owner before the first dot, the table after it.
void splitOwnerTable(const QString &text, QString &owner, QString &table)
{
    const qsizetype dot = text.indexOf(u'.');
    owner = dot < 0 ? QString() : text.left(dot);
    table = text.mid(dot + 1);
}

QString captionStart(TObjectTypeWj type, bool isNew, bool readOnly)
{
    const QString verb = isNew ? QStringLiteral("Create") : readOnly ? QStringLiteral("View") : QStringLiteral("Edit");
    return verb + u' ' + GetObjectTypeAsTextLower(type) + u' ';
}

} // namespace

OpenTarget TablePartTarget(TObjectTypeWj type, const QString &owner, const QString &name, const QString &funcName)
{
    OpenTarget target{type, owner, name, {}};
    switch (type) {
    case wjColumn:
        splitOwnerTable(funcName, target.owner, target.name);
        target.locator = QStringLiteral("COLUMN_") + name;
        break;
    case wjColumnComment: {
        const qsizetype first = funcName.indexOf(u'.');
        const qsizetype second = funcName.indexOf(u'.', first + 2);
        target.owner = first < 0 ? QString() : funcName.left(first);
        target.name = second < 0 ? funcName.mid(first + 1) : funcName.mid(first + 1, second - first - 1);
        target.locator = QStringLiteral("COLUMN_") + (second < 0 ? QString() : funcName.mid(second + 1));
        break;
    }
    case wjConstraint:
        target.name = funcName.mid(2);
        target.locator = QStringLiteral("CONSTRAINT_") + name;
        break;
    case wjIndex:
        splitOwnerTable(funcName, target.owner, target.name);
        target.locator = QStringLiteral("INDEX_") + name;
        break;
    case wjTableComment:
        splitOwnerTable(funcName, target.owner, target.name);
        target.locator = QStringLiteral("TABLE_") + name;
        break;
    default: return target;
    }
    target.type = wjTable;
    return target;
}

QString ObjectEditorCaption(TObjectTypeWj type, const QString &owner, const QString &name, const QString &dbLink,
                            bool isNew, bool readOnly)
{
    const QString start = captionStart(type, isNew, readOnly);
    if (isNew)
        return start;
    switch (type) {
    case wjDatabase_Link: case wjJob_Class: case wjWindow: case wjWindows_Group: case wjDirectory: case wjLibrary:
    case wjRole: case wjSynonym: case wjUser:
        return start + name;
    case wjChain: case wjJob: case wjProgram: case wjSchedule: case wjDBMS_Job: case wjMaterialized_View:
    case wjMaterialized_View_Log: case wjQueue_Table: case wjQueue: case wjSequence: case wjTable: case wjView:
        return start + GetFullVariantObjName(owner, name) + dbLink;
    default: return start;
    }
}

QString ProgramUnitCaption(TObjectTypeWj type, const QString &owner, const QString &name, const QString &dbLink,
                           bool isNew, bool readOnly)
{
    const QString start = captionStart(type, isNew, readOnly);
    return isNew ? start : start + GetFullVariantObjName(owner, name) + dbLink;
}

bool IsQueryableKind(TObjectTypeWj type)
{
    switch (type) {
    case wjFunction: case wjMaterialized_View: case wjPackageProcFuncResultTable: case wjRecycle_Bin_Table:
    case wjTable: case wjView: return true;
    default: return false;
    }
}

QString QueryObjectText(const QStringList &columns, bool withRowid, bool alias, const QString &source,
                        const QString &dbLink)
{
    QStringList items = columns.isEmpty() ? QStringList{QStringLiteral("*")} : columns;
    if (withRowid)
        items.append(QStringLiteral("rowid"));
    if (alias) {
        for (QString &item : items)
            item.prepend(QStringLiteral("t."));
    }
    return QStringLiteral("select ") + items.join(QStringLiteral(", ")) + QStringLiteral("\r\n  from ") + source
           + dbLink + (alias ? QStringLiteral(" t") : QString());
}

QString CounterpartTypeText(const QString &typeText)
{
    static const QHash<QString, QString> counterparts = {
        {QStringLiteral("PACKAGE"), QStringLiteral("PACKAGE BODY")}, {QStringLiteral("PACKAGE BODY"), QStringLiteral("PACKAGE")},
        {QStringLiteral("TYPE"), QStringLiteral("TYPE BODY")}, {QStringLiteral("TYPE BODY"), QStringLiteral("TYPE")}};
    return counterparts.value(typeText, typeText);
}

QStringList DebugRecompileStatements(const DictionaryRows &units)
{
    const auto listed = [&units](const QString &owner, const QString &name, const QString &type) {
        for (qsizetype row = 0; row < units.rows.size(); ++row) {
            if (units.text(row, QStringLiteral("OWNER")) == owner && units.text(row, QStringLiteral("OBJECT_NAME")) == name
                && units.text(row, QStringLiteral("OBJECT_TYPE")) == type)
                return true;
        }
        return false;
    };
    QStringList statements;
    for (qsizetype row = 0; row < units.rows.size(); ++row) {
        const QString owner = units.text(row, QStringLiteral("OWNER"));
        const QString name = units.text(row, QStringLiteral("OBJECT_NAME"));
        QString type = units.text(row, QStringLiteral("OBJECT_TYPE"));
        if (type == u"PACKAGE BODY") {
            if (listed(owner, name, QStringLiteral("PACKAGE")))
                continue;
            type = QStringLiteral("PACKAGE");
        } else if (type == u"TYPE BODY") {
            type = QStringLiteral("TYPE");
        }
        statements.append(QStringLiteral("alter ") + type.toLower() + u' ' + AnsiUpperCaseForObjName(owner) + u'.'
                          + AnsiUpperCaseForObjName(name) + QStringLiteral(" compile debug"));
    }
    return statements;
}
