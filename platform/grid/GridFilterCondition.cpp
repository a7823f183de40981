/*
 * Turns text typed in a filter cell into an operator with an operand, then tests field values
 * against it. The parser looks for the null words first, then for a leading operator, and reads
 * the operand of a comparison in the column's kind. Matching settles the null tests, then rejects
 * null values, then works on the display text or on a typed comparison. Both steps must be given
 * the same kind, since the operand's type depends on it.
 */
#include "platform/grid/GridFilterCondition.h"

#include "platform/data/FieldValue.h"

#include <QRegularExpression>
#include <array>

namespace {

using Op = GridFilterCondition::Op;

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// LIKE's pattern as a regular expression over the whole text.
QRegularExpression likePattern(const QString &pattern)
{
    QString expression;
    for (const QChar c : pattern) {
        if (c == u'%')
            expression += QStringLiteral(".*");
        else if (c == u'_')
            expression += u'.';
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // The pattern 1.5% becomes 1\.5.* and must fit the whole text, so 21.5 fails. Letter case
    // counts here, unlike in Contains, and the dot option lets % run across line breaks.
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

GridFilterCondition GridFilterCondition::parse(const QString &text, FieldKind kind)
{
    const QString trimmed = text.trimmed();
    const QString lower = trimmed.toLower().simplified();
    if (lower == QLatin1String("null") || lower == QLatin1String("is null"))
        return {Op::IsNull, {}};
    if (lower == QLatin1String("not null") || lower == QLatin1String("is not null"))
        return {Op::IsNotNull, {}};
    // Longer operators first, so that "<=" is not read as "<".
    static const std::array<std::pair<QLatin1String, Op>, 10> operators{{
        {QLatin1String("<>"), Op::NotEqual},
        {QLatin1String("!="), Op::NotEqual},
        {QLatin1String(">="), Op::GreaterEqual},
        {QLatin1String("<="), Op::LessEqual},
        {QLatin1String("!~"), Op::NotLike},
        {QLatin1String("="), Op::Equal},
        {QLatin1String(">"), Op::Greater},
        {QLatin1String("<"), Op::Less},
        {QLatin1String("~"), Op::Like},
        {QLatin1String(""), Op::Contains},
    }};
    for (const auto &[prefix, op] : operators) {
        if (!trimmed.startsWith(prefix))
            continue;
        // Plain text keeps its outer spaces as part of the search, while an operand loses them:
        // "<= 5" gives "5".
        const QString operand = prefix.isEmpty() ? text : trimmed.mid(prefix.size()).trimmed();
        if (op == Op::Contains || op == Op::Like || op == Op::NotLike)
            return {op, operand};
        const std::optional<QVariant> typed = parseDisplayText(kind, operand);
        return {op, typed ? *typed : QVariant(operand)};
    }
    return {Op::Contains, text};
}

bool GridFilterCondition::matches(FieldKind kind, const QVariant &fieldValue) const
{
    switch (op) {
    case Op::IsNull: return isNull(fieldValue);
    case Op::IsNotNull: return !isNull(fieldValue);
    default: break;
    }
    // A null value passes neither NotEqual nor NotLike, as in SQL; only IsNull finds it.
    if (isNull(fieldValue))
        return false;
    const QString shown = displayText(kind, fieldValue);
    switch (op) {
    case Op::Contains: return shown.contains(value.toString(), Qt::CaseInsensitive);
    case Op::Like: return likePattern(value.toString()).match(shown).hasMatch();
    case Op::NotLike: return !likePattern(value.toString()).match(shown).hasMatch();
    default: break;
    }
    // A value that did not read in the column's kind compares with the text shown.
    const int order = value.typeId() == QMetaType::QString && valueClassOf(kind) != ValueClass::Text
                          ? shown.compare(value.toString())
                          : compareFieldValues(kind, fieldValue, value);
    // With > and an operand such as 9x in a number column, a shown 10 is compared as text and
    // comes before 9x, so the row fails.
    switch (op) {
    case Op::Equal: return order == 0;
    case Op::NotEqual: return order != 0;
    case Op::Less: return order < 0;
    case Op::LessEqual: return order <= 0;
    case Op::Greater: return order > 0;
    case Op::GreaterEqual: return order >= 0;
    default: return false;
    }
}
