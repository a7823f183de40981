#include "core/text/FeedbackTexts.h"

#include <QHash>

namespace {

// Data-type codes of the data-access layer's fields.
enum FieldDataType : int {
    ftString = 1, ftSmallint = 2, ftInteger = 3, ftWord = 4, ftFloat = 6, ftCurrency = 7, ftDate = 9, ftTime = 10,
    ftDateTime = 11, ftAutoInc = 14, ftBlob = 15, ftMemo = 16, ftCursor = 22, ftWideString = 24, ftLargeint = 25,
    ftDataSet = 29, ftOraBlob = 30, ftOraClob = 31, ftWideMemo = 39, ftLongWord = 42, ftShortint = 43, ftByte = 44,
    ftExtended = 45, ftBFile = 100, ftXMLType = 108,
};

} // namespace

QString GetMsgRowProcessed(qint64 RowsProcessed, int SQLType)
{
    static const QHash<int, QString> verbs = {{3, QStringLiteral(" inserted")},
                                              {5, QStringLiteral(" updated")},
                                              {9, QStringLiteral(" deleted")},
                                              {189, QStringLiteral(" merged")}};
    const auto verb = verbs.constFind(SQLType);
    if (verb == verbs.cend())
        return {};
    return QString::number(RowsProcessed) + (RowsProcessed == 1 ? QStringLiteral(" row") : QStringLiteral(" rows"))
           + *verb;
}

QString GetStrRowsSelected(qint64 ARecordCount)
{
    if (ARecordCount == 0)
        return QStringLiteral("no rows selected");
    if (ARecordCount == 1)
        return QStringLiteral("1 row selected");
    return QString::number(ARecordCount) + QStringLiteral(" rows selected");
}

QString GetBlobDisplayText(int ADataType)
{
    static const QHash<int, QString> placeholders = {
        {ftBlob, QStringLiteral("(BLOB)")},         {ftOraBlob, QStringLiteral("(BLOB)")},
        {ftMemo, QStringLiteral("(Long)")},         {ftCursor, QStringLiteral("(Cursor)")},
        {ftDataSet, QStringLiteral("(Collection)")}, {ftOraClob, QStringLiteral("(CLOB)")},
        {ftBFile, QStringLiteral("(BFile)")},       {ftXMLType, QStringLiteral("(XML)")},
    };
    return placeholders.value(ADataType);
}

QString GetFieldTypeAsString(int FieldType)
{
    static const QHash<int, QString> families = {
        {ftString, QStringLiteral("String")},     {ftMemo, QStringLiteral("String")},
        {ftWideString, QStringLiteral("String")}, {ftWideMemo, QStringLiteral("String")},
        {ftSmallint, QStringLiteral("Integer")},  {ftInteger, QStringLiteral("Integer")},
        {ftWord, QStringLiteral("Integer")},      {ftAutoInc, QStringLiteral("Integer")},
        {ftLargeint, QStringLiteral("Integer")},  {ftLongWord, QStringLiteral("Integer")},
        {ftShortint, QStringLiteral("Integer")},  {ftByte, QStringLiteral("Integer")},
        {ftFloat, QStringLiteral("Float")},       {ftCurrency, QStringLiteral("Float")},
        {ftExtended, QStringLiteral("Float")},    {ftDate, QStringLiteral("Date")},
        {ftTime, QStringLiteral("Date")},         {ftDateTime, QStringLiteral("Date")},
    };
    return families.value(FieldType);
}
