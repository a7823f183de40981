#include "objects/operations/DropTexts.h"

#include "core/names/ObjectNames.h"
#include "core/preferences/DisplayFormats.h"
#include "core/settings/SettingsStore.h"
#include "core/sqltext/StatementText.h"
#include "objects/operations/FuncVariants.h"
#include "objects/operations/GeneratedText.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"

namespace {

// Where the arguments of a dropped table function start.
constexpr int kDropCallColumn = 11;

bool isTableLike(TObjectTypeWj type)
{
    return type == wjTable || type == wjView || type == wjMaterialized_View;
}

// The column values of the rows that belong to the object.
QStringList objectValues(const DictionaryRows &rows, const DroppedObject &object, const QString &column,
                         const QString &constraintType = {})
{
    QStringList values;
    for (qsizetype row = 0; row < rows.rows.size(); ++row) {
        if (rows.text(row, QStringLiteral("OWNER")) == object.owner
            && rows.text(row, QStringLiteral("TABLE_NAME")) == object.name
            && (constraintType.isEmpty() || rows.text(row, QStringLiteral("CONSTRAINT_TYPE")) == constraintType))
            values.append(rows.text(row, column));
    }
    return values;
}

QString keyCondition(const DictionaryRows &keys, const DroppedObject &object)
{
    QStringList columns = objectValues(keys, object, QStringLiteral("COLUMN_NAME"), QStringLiteral("P"));
    if (columns.isEmpty())
        columns = objectValues(keys, object, QStringLiteral("COLUMN_NAME"), QStringLiteral("U"));
    QString keysText;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString column = columns[i].toLower();
        keysText += QStringLiteral("  ") + (i > 0 ? QStringLiteral("and ") : QString()) + column + QStringLiteral(" = v_")
                    + column + kCrLf;
    }
    return TrimmedRight(keysText);
}

QString objectText(int kind, const DroppedObject &object, const DictionaryRows &columnRows, const DictionaryRows &keys,
                   bool keysRead, const QString &end,
                   const std::function<QString(const DroppedObject &)> &functionCall)
{
    QString objName = AnsiLowerCaseForObjNameWithDelimiter(
        GetFullVariantObjName(GetEngName(object.owner), GetEngName(object.name)), u'.', false);
    if (object.type == wjSequence) {
        return QStringLiteral("select ") + objName + u'.'
               + (kind == DropSelectNextval ? QStringLiteral("nextval") : QStringLiteral("currval")) + kCrLf
               + QStringLiteral("into v_") + object.name.toLower() + kCrLf + QStringLiteral("from dual") + end + kCrLf
               + kCrLf;
    }
    if (!HasColumnText(object.type))
        return {};
    QStringList cols;
    QStringList vars;
    QString sets;
    for (const QString &column : objectValues(columnRows, object, QStringLiteral("COLUMN_NAME"))) {
        const QString written = AnsiLowerCaseForObjName(GetEngName(column));
        cols.append(written);
        vars.append(QStringLiteral("v_") + column.toLower());
        sets += QStringLiteral("  ") + written + QStringLiteral(" = v_") + column.toLower() + u',' + kCrLf;
    }
    sets = TrimmedRight(sets);
    sets.chop(sets.endsWith(u',') ? 1 : 0);
    const QString colsText = cols.join(QStringLiteral(", "));
    const QString varsText = vars.join(QStringLiteral(", "));

    QString s = QStringLiteral("select ") + (cols.isEmpty() ? QStringLiteral("*") : colsText) + kCrLf;
    if (kind == DropSelectInto)
        s += QStringLiteral("into ") + varsText + kCrLf;
    if (object.type == wjFunction)
        objName = QStringLiteral("table(") + functionCall(object) + u')';
    s += QStringLiteral("from ") + objName + end + kCrLf + kCrLf;

    switch (kind) {
    case DropSelectLoop: {
        // The statement on one line, without its terminator.
        s = TrimmedRight(QString(s).replace(kCrLf, QStringLiteral(" ")));
        s = TrimmedRight(s.chopped(end.trimmed().size()));
        return QStringLiteral("for c in (") + s + u')' + kCrLf + QStringLiteral("loop") + kCrLf + kCrLf
               + QStringLiteral("end loop;") + kCrLf + kCrLf;
    }
    case DropInsert:
    case DropInsertLogError:
        s = QStringLiteral("insert into ") + objName + QStringLiteral(" (") + colsText + u')' + kCrLf
            + QStringLiteral("values (") + varsText + u')';
        if (kind == DropInsertLogError)
            s += kCrLf + QStringLiteral("log errors reject limit unlimited");
        return s + end + kCrLf + kCrLf;
    case DropUpdate:
    case DropUpdateLogError: {
        s = QStringLiteral("update ") + objName + kCrLf + QStringLiteral("set") + kCrLf + sets + kCrLf
            + QStringLiteral("where") + kCrLf + (keysRead ? keyCondition(keys, object) : QString());
        if (kind == DropUpdateLogError)
            s += kCrLf + QStringLiteral("log errors reject limit unlimited");
        return s + end + kCrLf + kCrLf;
    }
    case DropDelete:
        return QStringLiteral("delete from ") + objName + kCrLf + QStringLiteral("where ") + kCrLf
               + (keysRead ? keyCondition(keys, object) : QString()) + end + kCrLf + kCrLf;
    default: return s;
    }
}

bool needsKeys(int kind)
{
    return kind == DropUpdate || kind == DropDelete || kind == DropUpdateLogError;
}

} // namespace

bool HasColumnText(TObjectTypeWj type)
{
    return isTableLike(type) || type == wjFunction || type == wjRecycle_Bin_Table;
}

QString DropTableCondition(const QList<DroppedObject> &objects)
{
    QStringList conditions;
    for (const DroppedObject &object : objects) {
        if (isTableLike(object.type))
            conditions.append(QStringLiteral("(c.owner = ") + SqlStringLiteral(object.owner) + QStringLiteral(" and c.table_name = ")
                              + SqlStringLiteral(object.name) + u')');
    }
    return conditions.join(QStringLiteral(" or "));
}

QString BuildDropText(int kind, const QList<DroppedObject> &objects, const DictionaryRows &columns,
                      const DictionaryRows &keys, const QString &statementEnd,
                      const std::function<QString(const DroppedObject &)> &functionCall)
{
    const bool keysRead = needsKeys(kind) && !DropTableCondition(objects).isEmpty();
    QString result;
    for (const DroppedObject &object : objects)
        result += objectText(kind, object, columns, keys, keysRead, statementEnd, functionCall);
    return result;
}

QString PlaceDropText(const QString &text, const QString &caretLine)
{
    QString result = TrimmedRight(text);
    QString line = caretLine;
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    if (result.isEmpty() || line.isEmpty())
        return result;
    if (line.trimmed().isEmpty()) {
        QStringList lines = result.split(kCrLf);
        for (QString &each : lines)
            each.prepend(line);
        result = lines.join(kCrLf);
        // The caret stands after the indent already.
        qsizetype start = 0;
        while (start < result.size() && (result.at(start) == u' ' || result.at(start) == u'\t'))
            ++start;
        return result.mid(start);
    }
    return kCrLf + result;
}

QString SetDDTextFromSelObj(int kind, const QList<DroppedObject> &objects)
{
    CheckMainSessionConn_Abort();
    const QString condition = DropTableCondition(objects);
    DictionaryRows columns;
    DictionaryRows keys;
    if (!condition.isEmpty() && kind != DropDelete)
        columns = ReadDictionaryRows(QStringLiteral("select owner,table_name,column_name from sys.all_tab_columns c where ")
                                     + condition + QStringLiteral(" order by column_id"));
    if (!condition.isEmpty() && needsKeys(kind)) {
        // The condition holds the objects' names as literals with their quotes doubled.
        keys = ReadDictionaryRows(QString(DM->TS.GetText(QStringLiteral("KeysColumns")))
                                      .replace(QStringLiteral("&owner__table_name"), condition));
    }
    return BuildDropText(kind, objects, columns, keys, EndDMLChar(Preferences()), [](const DroppedObject &function) -> QString {
        const RoutineCall call = GetFuncParams(wjFunction, function.owner, function.name, {}, kDropCallColumn);
        return call.procName + call.arguments;
    });
}
