#include "objects/browser/MaintenanceStatements.h"

#include "core/errors/Error.h"
#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "core/sqltext/DdlText.h"
#include "core/sqltext/StatementText.h"

namespace {

QString ownerDotName(const TtnData &node)
{
    return node.ObjectOwner.isEmpty() ? node.ObjectNameEng() : node.ObjectOwnerEng() + u'.' + node.ObjectNameEng();
}

bool isPlainOrQuotedIdentifier(const QString &name)
{
    return CheckNameForEngValidIgnoreCase(name)
           || (name.size() > 2 && name.startsWith(u'"') && name.endsWith(u'"') && !name.mid(1, name.size() - 2).contains(u'"'));
}

} // namespace

QString ConstraintTableName(const TtnData &node)
{
    const qsizetype dot = node.ObjectParent.indexOf(u'.');
    if (dot < 0)
        return GetEngName2(node.ObjectOwner, node.ObjectParent);
    return GetEngName2(node.ObjectParent.left(dot), node.ObjectParent.mid(dot + 1));
}

std::optional<StateChange> EnableDisableChange(const TtnData &node, bool enable)
{
    const TObjectStateWj state = node.ObjectState;
    const bool disabled = state == oswjDisable || state == oswjDisableAndInvalid;
    const bool enabled = state == oswjNormal || state == oswjInvalid;
    switch (node.ObjectType) {
    case wjConstraint:
        if (enable && state == oswjDisable)
            return StateChange{QStringLiteral("ALTER TABLE ") + ConstraintTableName(node) + QStringLiteral(" ENABLE CONSTRAINT ")
                                   + node.ObjectNameEng(),
                               oswjNormal};
        if (!enable && state == oswjNormal)
            return StateChange{QStringLiteral("ALTER TABLE ") + ConstraintTableName(node)
                                   + QStringLiteral(" DISABLE CONSTRAINT ") + node.ObjectNameEng(),
                               oswjDisable};
        return std::nullopt;
    case wjJob:
        if (enable && state == oswjDisable)
            return StateChange{QStringLiteral("begin dbms_scheduler.enable(") + SqlStringLiteral(ownerDotName(node))
                                   + QStringLiteral("); end;"),
                               oswjNormal};
        if (!enable && state == oswjNormal)
            return StateChange{QStringLiteral("begin dbms_scheduler.disable(") + SqlStringLiteral(ownerDotName(node))
                                   + QStringLiteral("); end;"),
                               oswjDisable};
        return std::nullopt;
    case wjTrigger:
        if (enable && disabled)
            return StateChange{QStringLiteral("ALTER TRIGGER  ") + ownerDotName(node) + QStringLiteral(" ENABLE"),
                               state == oswjDisable ? oswjNormal : oswjInvalid};
        if (!enable && enabled)
            return StateChange{QStringLiteral("ALTER TRIGGER  ") + ownerDotName(node) + QStringLiteral(" DISABLE"),
                               state == oswjNormal ? oswjDisable : oswjDisableAndInvalid};
        return std::nullopt;
    default: return std::nullopt;
    }
}

QStringList CompileStatements(const TtnData &node, bool debug, TObjectTypeWj AObjType)
{
    const TObjectTypeWj type = node.ObjectType;
    const QString owner = node.ObjectOwner;
    const QString name = node.ObjectName;
    const bool package = type == wjPackage || type == wjPackage_Body
                         || (debug && (type == wjPackageProcFunc || type == wjPackageProcFuncResultTable));
    if (package && AObjType == wjUnknown)
        return {GetReCompileObjectScript(QStringLiteral("PACKAGE"), owner, name, debug),
                GetReCompileObjectScript(QStringLiteral("PACKAGE BODY"), owner, name, debug)};
    const QString typeText = AObjType == wjPackage_Header ? QStringLiteral("PACKAGE")
                             : AObjType == wjPackage_Body ? QStringLiteral("PACKAGE BODY")
                                                          : GetObjectTypeAsTextUpper(type);
    return {GetReCompileObjectScript(typeText, owner, name, debug)};
}

TObjectStateWj CompiledState(TObjectStateWj state)
{
    return state == oswjDisable || state == oswjDisableAndInvalid ? oswjDisable : oswjNormal;
}

QString PurgeTableStatement(const TtnData &node)
{
    return QStringLiteral("purge table ") + node.ObjectOwnerEng() + u'.' + node.ObjectNameEng();
}

QString RestoreStatement(const TtnData &node, const QString &newName)
{
    QString statement = QStringLiteral("flashback table ") + node.ObjectOwnerEng() + u'.' + node.ObjectNameEng()
                        + QStringLiteral(" to before drop");
    if (newName != node.ObjectDopInf) {
        if (!isPlainOrQuotedIdentifier(newName))
            throw Error(QStringLiteral("\"%1\" is not a valid table name: use a plain name or one in double quotes.")
                            .arg(newName));
        statement += QStringLiteral(" rename to ") + newName;
    }
    return statement;
}
