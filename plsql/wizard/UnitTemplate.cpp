#include "plsql/wizard/UnitTemplate.h"

#include "core/files/SettingsDir.h"
#include "core/files/TextFile.h"

#include <QFile>

namespace {

const QString kMouseMarker = QStringLiteral("[mouse position]");
const QString kShippedFolder = QStringLiteral(":/templates/Program units/");

QString replacedEverywhere(QString text, const QString &marker, const QString &value)
{
    return text.replace(marker, value, Qt::CaseInsensitive);
}

} // namespace

FilledUnitTemplate FillUnitTemplate(const QString &text, const UnitTemplateValues &values)
{
    QString filled = text;
    if (values.forEachRow)
        filled = replacedEverywhere(filled, QStringLiteral("[For each row]"),
                                    *values.forEachRow ? QStringLiteral("for each row") : QString());
    const QString parameters = values.parameters.trimmed().isEmpty() ? QString() : u'(' + values.parameters + u')';
    const std::pair<const char *, const QString &> markers[] = {
        {"[Name]", values.name},       {"[Parameters]", parameters},      {"[Return type]", values.returnType},
        {"[Purpose]", values.purpose}, {"[Class]", values.className},     {"[Fires]", values.fires},
        {"[Event]", values.event},     {"[Table or view]", values.tableOrView}, {"[Date]", values.date},
        {"[Time]", values.time},       {"[OSUSER]", values.osUser},
    };
    for (const auto &[marker, value] : markers)
        filled = replacedEverywhere(filled, QString::fromLatin1(marker), value);
    FilledUnitTemplate result;
    result.caretOffset = int(filled.indexOf(kMouseMarker, 0, Qt::CaseInsensitive));
    result.text = replacedEverywhere(filled, kMouseMarker, QString());
    return result;
}

QStringList UnitTemplateFileNames(TObjectTypeWj kind)
{
    switch (kind) {
    case wjFunction:
        return {QStringLiteral("Function.tpl")};
    case wjJava_Source:
        return {QStringLiteral("Java source.tpl")};
    case wjPackage:
        return {QStringLiteral("Package specification.tpl"), QStringLiteral("Package body.tpl")};
    case wjProcedure:
        return {QStringLiteral("Procedure.tpl")};
    case wjTrigger:
        return {QStringLiteral("Trigger.tpl")};
    case wjType:
        return {QStringLiteral("Type specification.tpl"), QStringLiteral("Type body.tpl")};
    default:
        return {};
    }
}

QString UserUnitTemplateFolder()
{
    return GetProgramSettingsDir() + QStringLiteral("Templates/Program units/");
}

std::optional<QString> UnitTemplateText(const QString &fileName)
{
    const QString own = UserUnitTemplateFolder() + fileName;
    const QString path = QFile::exists(own) ? own : kShippedFolder + fileName;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return DecodeTextFileBytes(file.readAll());
}
