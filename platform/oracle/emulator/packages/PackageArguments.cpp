/*
 * Parses object names passed as text into owner and name, and builds routine descriptions from
 * spaced parameter lists. A name that can't be split into one or two non-empty parts ends in
 * ORA-44003.
 */
#include "platform/oracle/emulator/packages/PackageArguments.h"

#include "platform/oracle/driver/OracleError.h"

namespace {

[[noreturn]] void refuseName(const QString &text)
{
    throw OracleError::fromCode(44003, QStringLiteral("invalid SQL name %1").arg(text));
}

} // namespace

QualifiedName objectNameArgument(const QVariant &text, const QString &defaultOwner)
{
    const QString written = text.toString().trimmed();
    QStringList parts;
    QString part;
    bool quoted = false;
    bool wasQuoted = false;
    for (const QChar c : written) {
        // The quotes are dropped and the part keeps its case and inner dots: hr."Emp.x" gives
        // owner HR and name Emp.x.
        if (c == u'"') {
            quoted = !quoted;
            wasQuoted = true;
        } else if (c == u'.' && !quoted) {
            parts.append(wasQuoted ? part : part.trimmed().toUpper());
            part.clear();
            wasQuoted = false;
        } else {
            part.append(c);
        }
    }
    parts.append(wasQuoted ? part : part.trimmed().toUpper());
    // An unclosed quote, a third part or an empty part is refused; empty input arrives here as one
    // empty part.
    if (quoted || parts.size() > 2 || parts.contains(QString()))
        refuseName(written);
    return parts.size() == 2 ? QualifiedName{parts.first(), parts.last()} : QualifiedName{defaultOwner, parts.first()};
}

QStringList parameterNames(const char *spaced)
{
    return QString::fromLatin1(spaced).split(u' ');
}

EmulatedRoutine inProcedure(const char *spacedParameters, std::function<void(RoutineContext &)> body)
{
    const QStringList names = parameterNames(spacedParameters);
    return emulatedProcedure(names, QList<bool>(names.size(), false), std::move(body));
}
