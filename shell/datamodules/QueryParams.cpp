#include "shell/datamodules/QueryParams.h"

#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/sqltext/StatementText.h"
#include "platform/oracle/sql/SqlCommand.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

bool isNameParameter(const QString &name)
{
    static const QStringList names = {QStringLiteral("owner"), QStringLiteral("object_name"), QStringLiteral("o"),
                                      QStringLiteral("t"),     QStringLiteral("c"),           QStringLiteral("n")};
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

void DeclareNameParam(BindValue &param, int size)
{
    param.type = OracleType::String;
    param.direction = BindDirection::In;
    param.size = size;
}

MacroValue MacroValue::name(const QString &objectName)
{
    if (objectName.contains(u'"'))
        throw Error(QStringLiteral("The name %1 cannot be written into a statement: it holds a double quote.").arg(objectName));
    return MacroValue(GetEngName(objectName));
}

MacroValue MacroValue::dbLink(const QString &linkName)
{
    static const QRegularExpression name(QStringLiteral("^@?[A-Za-z][A-Za-z0-9_$#.@-]*$"));
    if (!name.match(linkName).hasMatch())
        throw Error(QStringLiteral("Invalid database link name: ") + linkName);
    return MacroValue(linkName.startsWith(u'@') ? linkName : u'@' + linkName);
}

MacroValue MacroValue::fragment(Fragment fixed)
{
    return MacroValue(QString::fromLatin1(fixed.text));
}

MacroValue MacroValue::literal(const QString &text)
{
    return MacroValue(SqlStringLiteral(text));
}

void SetQueryParams(SqlCommand &command, const QStringList &ParamsNames, const QVariantList &ParamsValues)
{
    for (qsizetype i = 0; i < ParamsNames.size(); ++i) {
        const QString &name = ParamsNames.at(i);
        const QVariant value = ParamsValues.value(i);
        if (BindValue *param = command.findParam(name)) {
            if (isNameParameter(name)) {
                const QString text = value.toString();
                DeclareNameParam(*param, std::max(kNameParameterSize, int(text.size())));
                param->value = text;
            } else {
                param->value = value;
            }
        } else if (command.hasMacro(name)) {
            if (value.isNull())
                command.setMacro(name, QString());
            else if (value.metaType() == QMetaType::fromType<MacroValue>())
                command.setMacro(name, value.value<MacroValue>().sql());
            else
                ShowError(QStringLiteral("INTERNAL Tesmora ERROR: MACRO TAKES NO RAW TEXT: ") + name);
        } else {
            ShowError(QStringLiteral("INTERNAL Tesmora ERROR: UNDEFINED PARAMETER: ") + name);
        }
    }
}
