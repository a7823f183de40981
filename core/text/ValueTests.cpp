#include "core/text/ValueTests.h"

#include "core/errors/Error.h"
#include "platform/data/DataSet.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <algorithm>

namespace {

bool readsAsNumber(const QString &text)
{
    bool ok = false;
    QLocale().toDouble(text.trimmed(), &ok);
    return ok;
}

} // namespace

bool IsCurr(const QString &s) { return !s.contains(u',') && readsAsNumber(s); }

bool IsFloat(const QVariant &AValue) { return readsAsNumber(AValue.toString()); }

bool IsDate(const QVariant &AValue)
{
    if (AValue.typeId() == QMetaType::QDate || AValue.typeId() == QMetaType::QDateTime)
        return AValue.toDate().isValid();
    const QLocale locale;
    const QString text = AValue.toString().trimmed();
    return locale.toDate(text, QLocale::ShortFormat).isValid() || locale.toDateTime(text, QLocale::ShortFormat).isValid();
}

bool IsDateTime(const QVariant &AValue)
{
    if (AValue.typeId() == QMetaType::QDate || AValue.typeId() == QMetaType::QDateTime)
        return AValue.toDateTime().isValid();
    return IsDate(AValue);
}

int VarToInt(const QVariant &Value) { return Value.isNull() ? 0 : Value.toInt(); }

QVariant VarToVarFloatSelf(const QVariant &Value)
{
    if (Value.isNull() || Value.toString().isEmpty() || !IsFloat(Value))
        return {};
    return Value;
}

int GetOnlyNumbers(const QString &s)
{
    QString digits;
    for (const QChar c : s)
        if (c >= u'0' && c <= u'9')
            digits += c;
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(digits));
    return number;
}

int MaxLenStrFromDS(DataSet &DS, const QString &FieldName)
{
    const Field &field = DS.fieldByName(FieldName);
    qsizetype longest = 0;
    for (DS.first(); !DS.eof(); DS.next())
        longest = std::max(longest, field.asString().size());
    return int(longest);
}

int SymbolEntersCount(const QString &s, QChar ch) { return int(s.count(ch)); }
