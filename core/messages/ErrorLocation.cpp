#include "core/messages/ErrorLocation.h"

#include "core/text/StringLists.h"
#include <QRegularExpression>

namespace {

const QString kUnitHasErrors = QStringLiteral("ORA-04063");
const QString kStackLine = QStringLiteral("ORA-06512");

// Longest first, so that "package body" is not read as "package" nor "package" as "package body".
const QStringList kUnitKinds = {QStringLiteral("package body"), QStringLiteral("type body"),
                                QStringLiteral("procedure"),    QStringLiteral("function"),
                                QStringLiteral("trigger"),      QStringLiteral("package"),
                                QStringLiteral("type")};

// "ORA-04063: package body "HR.EMP_API" has errors": the kind after the colon, then the quoted unit.
std::optional<StoredUnit> unitWithErrors(const QString &line)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QString rest = line.mid(colon + 2);
    for (const QString &kind : kUnitKinds) {
        const QString prefix = kind + QStringLiteral(" \"");
        if (!rest.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        StoredUnit unit;
        unit.kind = kind.toUpper();
        const qsizetype closingQuote = rest.indexOf(u'"', prefix.size());
        if (closingQuote < 0)
            return unit;
        const QString quoted = rest.mid(prefix.size(), closingQuote - prefix.size());
        const qsizetype dot = quoted.indexOf(u'.');
        unit.owner = dot < 0 ? QString() : quoted.left(dot);
        unit.name = dot < 0 ? quoted : quoted.mid(dot + 1);
        return unit;
    }
    return std::nullopt;
}

// "ORA-06512: at "HR.EMP_API", line 12": the number after the last blank.
int stackLineNumber(const QString &line)
{
    static const QRegularExpression trailingBlanks(QStringLiteral("\\s+$"));
    const QString trimmed = QString(line).remove(trailingBlanks);
    bool ok = false;
    const int number = trimmed.mid(trimmed.lastIndexOf(u' ') + 1).toInt(&ok);
    return ok ? number : -1;
}

QString quotedName(const QString &line)
{
    const qsizetype first = line.indexOf(u'"');
    const qsizetype last = line.lastIndexOf(u'"');
    return first >= 0 && last > first ? line.mid(first + 1, last - first - 1) : QString();
}

} // namespace

ErrorLocation FindErrorLocation(const QString &message, const UnitResolver &resolve)
{
    ErrorLocation location;
    bool stackLineSeen = false;
    for (const QString &line : SplitLines(message)) {
        if (location.unit.kind.isEmpty() && line.contains(kUnitHasErrors)) {
            if (std::optional<StoredUnit> unit = unitWithErrors(line))
                location.unit = *unit;
        }
        if (!stackLineSeen && line.contains(kStackLine)) {
            stackLineSeen = true;
            location.line = stackLineNumber(line);
            const QString name = quotedName(line);
            if (location.unit.name.isEmpty() && !name.isEmpty()) {
                location.unit = resolve(name);
                if (location.unit.kind == QStringLiteral("PACKAGE"))
                    location.unit.kind = QStringLiteral("PACKAGE BODY");
            }
        }
        if (location.isComplete())
            break;
    }
    return location;
}
