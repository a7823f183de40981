#include "objects/browser/UsersFilter.h"

#include "core/files/SettingsDir.h"
#include "core/files/TextFile.h"
#include "core/text/OneLineText.h"
#include "core/texts/BuiltInTexts.h"
#include "core/texts/TextsStore.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString valueOf(const QString &line)
{
    const int colon = line.indexOf(QLatin1Char(':'));
    QString value = DecompressStringFromOneLine(colon < 0 ? QString() : line.mid(colon + 1));
    // The editors keep plain line feeds.
    return value.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString rightTrimmed(const QString &text)
{
    int end = int(text.size());
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

QString UsersFilter::fileName()
{
    return GetProgramSettingsDir() + QStringLiteral("UsersFilter.dat");
}

std::optional<UsersFilter> UsersFilter::load(const QString &path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const QString text = LoadStringFromFile(path);
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (text.trimmed().isEmpty() || lines.size() <= 2)
        return std::nullopt;
    return UsersFilter{valueOf(lines.at(0)), valueOf(lines.at(1)), valueOf(lines.at(2))};
}

UsersFilter UsersFilter::builtIn()
{
    const TTextsStoreEh &texts = BuiltInTexts();
    return {QString(), texts.GetText(QStringLiteral("UsersFilterWhere")),
            texts.GetText(QStringLiteral("UsersFilterOrderBy"))};
}

void UsersFilter::save(const QString &path) const
{
    SaveStringToFile(path, QStringLiteral("DefualtUser:") + CompressStringToOneLine(defaultUsers)
                               + QStringLiteral("\r\nWhereClause:") + CompressStringToOneLine(whereClause)
                               + QStringLiteral("\r\nOrderByClause:") + CompressStringToOneLine(orderByClause));
}

QString UsersFilter::listStatement() const
{
    QString sql = QStringLiteral("select username from sys.all_users");
    if (!whereClause.trimmed().isEmpty())
        sql = rightTrimmed(sql) + QStringLiteral("\nwhere ") + whereClause.trimmed();
    if (!orderByClause.trimmed().isEmpty())
        sql = rightTrimmed(sql) + QStringLiteral("\norder by ") + orderByClause.trimmed();
    return sql;
}

QString UsersFilter::chooseDefault(const QStringList &entries) const
{
    const QStringList names =
        defaultUsers.trimmed().split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        if (entries.contains(name.trimmed()))
            return name.trimmed();
    }
    return {};
}
