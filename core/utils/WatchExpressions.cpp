#include "core/utils/WatchExpressions.h"

#include "core/services/ExpressionServices.h"

namespace {

bool isIdentifierPart(QChar c) { return c.isLetterOrNumber() || c == u'#' || c == u'_'; }

// Calls found(start, length) for every identifier of the text, from left to right.
template<class Found>
void forEachIdentifier(const QString &text, Found found)
{
    qsizetype i = 0;
    while (i < text.size()) {
        // A letter glued to a number ("1e5") starts no identifier.
        if (!text[i].isLetter() || (i > 0 && isIdentifierPart(text[i - 1]))) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && isIdentifierPart(text[i]))
            ++i;
        found(start, i - start);
    }
}

} // namespace

void GetVarsFromExpr(const QString &AExpr, QStringList &slVarsList)
{
    forEachIdentifier(AExpr, [&](qsizetype start, qsizetype length) {
        const QString name = AExpr.mid(start, length);
        if (!slVarsList.contains(name, Qt::CaseInsensitive))
            slVarsList << name;
    });
}

QString UnWrapVariablesToExpr(const QString &AVarName, const TMyDictionary &slVarsForCollections_IPlusOne)
{
    const qsizetype open = AVarName.indexOf(u'(');
    const qsizetype close = AVarName.indexOf(u')');
    if (open < 0 || close <= open + 1)
        return AVarName;

    const QString expression = AVarName.mid(open + 1, close - open - 1);
    QString rewritten;
    qsizetype copied = 0;
    forEachIdentifier(expression, [&](qsizetype start, qsizetype length) {
        QString value;
        if (!slVarsForCollections_IPlusOne.TryGetValue(expression.mid(start, length), value))
            return;
        rewritten += QStringView(expression).mid(copied, start - copied) + value;
        copied = start + length;
    });
    rewritten += QStringView(expression).mid(copied);

    if (const std::optional<qint64> number = ExpressionEvaluator::get().CalculateExpr(rewritten))
        rewritten = QString::number(*number);
    return AVarName.left(open + 1) + rewritten + AVarName.mid(close);
}
