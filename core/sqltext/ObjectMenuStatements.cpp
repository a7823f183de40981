#include "core/sqltext/ObjectMenuStatements.h"

#include "core/names/ObjectNames.h"

namespace {

// The name with its owner whenever there is one.
QString ownerDotName(const QString &owner, const QString &name)
{
    return owner.isEmpty() ? GetEngName(name) : GetEngName2(owner, name);
}

} // namespace

QString TruncateStatement(const QString &typeText, const QString &owner, const QString &name, bool cascade)
{
    return QStringLiteral("truncate ") + typeText.toLower() + u' ' + GetEngName2(owner, name)
           + (cascade ? QStringLiteral(" cascade") : QString());
}

QString TruncateQuestion(const QString &typeText, const QString &owner, const QString &name, bool cascade)
{
    return QStringLiteral("Truncate ") + typeText + u' ' + GetFullVariantObjName(owner, name)
           + (cascade ? QStringLiteral(" CASCADE ?") : QStringLiteral("?"));
}

QString AnalyzeStatement(const QString &typeText, const QString &owner, const QString &name)
{
    return QStringLiteral("analyze ") + typeText.toLower() + u' ' + ownerDotName(owner, name)
           + QStringLiteral(" compute statistics");
}

QString RebuildStatement(const QString &typeText, const QString &owner, const QString &name)
{
    return QStringLiteral("alter ") + typeText.toLower() + u' ' + ownerDotName(owner, name)
           + QStringLiteral(" rebuild");
}

QString DropQuestion(const QString &typeText, const QString &owner, const QString &name, bool purge)
{
    return QStringLiteral("Drop ") + typeText + u' ' + AnsiUpperCaseForObjOwnName(owner, name)
           + (purge ? QStringLiteral(" with purge?") : QStringLiteral("?"));
}

QString InitialCapital(const QString &typeText)
{
    const QString lower = typeText.toLower();
    return lower.isEmpty() ? lower : lower.left(1).toUpper() + lower.mid(1);
}
