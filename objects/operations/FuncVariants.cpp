#include "objects/operations/FuncVariants.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/sqltext/DdlText.h"
#include "objects/operations/TFrmSelectOverloadingFunctions.h"
#include "shell/datamodules/TDM.h"

#include <QDialog>

namespace {

bool isPackageMember(TObjectTypeWj type)
{
    return type == wjPackageProcFunc || type == wjPackageProcFuncResultTable;
}

bool isResultRow(const DictionaryRows &rows, qsizetype row)
{
    return rows.value(row, QStringLiteral("ARGUMENT_NAME")).isNull()
           && rows.text(row, QStringLiteral("IN_OUT")) == u"OUT";
}

bool isCompositeType(const QString &dataType)
{
    return dataType == u"OBJECT" || dataType == u"TABLE" || dataType == u"PL/SQL RECORD";
}

QString compositeTypeName(const DictionaryRows &rows, qsizetype row)
{
    return AnsiLowerCaseForObjNameCharByChar(GetFullVariantObjName(rows.text(row, QStringLiteral("TYPE_OWNER")),
                                                                   rows.text(row, QStringLiteral("TYPE_NAME")),
                                                                   rows.text(row, QStringLiteral("TYPE_SUBNAME"))));
}

QString argumentType(const DictionaryRows &rows, qsizetype row)
{
    const auto text = [&rows, row](const char *column) { return rows.text(row, QString::fromLatin1(column)); };
    if (isCompositeType(text("DATA_TYPE")))
        return compositeTypeName(rows, row);
    return GetFieldTypeLabel(text("DATA_TYPE"), text("DATA_PRECISION"), text("DATA_SCALE"), text("DATA_LENGTH"),
                             text("DATA_LENGTH"), text("CHAR_USED"), text("CHAR_LENGTH"))
        .toLower()
        .replace(u',', u'.');
}

DictionaryRows rowsWhere(const DictionaryRows &rows, const std::function<bool(qsizetype)> &keep)
{
    DictionaryRows kept;
    kept.columns = rows.columns;
    for (qsizetype row = 0; row < rows.rows.size(); ++row) {
        if (keep(row))
            kept.rows.append(rows.rows[row]);
    }
    return kept;
}

int chooseInDialog(const QStringList &signatures)
{
    TFrmSelectOverloadingFunctions dialog(signatures);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedId() : 0;
}

} // namespace

DictionaryRows ReadRoutineArguments(TObjectTypeWj type, const QString &owner, const QString &name,
                                    const QString &procFunc)
{
    // The package condition is a fixed text; the package name binds like the other names.
    QString sql = DM->QProcParams.sql();
    if (isPackageMember(type)) {
        sql.replace(QStringLiteral("&p"), QStringLiteral("= :y"));
        return ReadDictionaryRows(sql, {QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("y")},
                                  {owner, procFunc, name});
    }
    sql.replace(QStringLiteral("&p"), QStringLiteral("is null"));
    return ReadDictionaryRows(sql, {QStringLiteral("o"), QStringLiteral("n")}, {owner, name});
}

QList<DictionaryRows> OverloadGroups(const DictionaryRows &rows)
{
    if (rows.isEmpty())
        return {};
    QList<DictionaryRows> groups;
    if (!rows.value(0, QStringLiteral("OVERLOAD")).isNull()) {
        for (int overload = 1;; ++overload) {
            DictionaryRows group = rowsWhere(rows, [&rows, overload](qsizetype row) {
                return rows.value(row, QStringLiteral("OVERLOAD")).toInt() == overload;
            });
            if (group.isEmpty())
                break;
            groups.append(group);
        }
    }
    if (groups.isEmpty())
        groups.append(rows);
    return groups;
}

QString SignatureLine(const DictionaryRows &rows, const QString &procName)
{
    qsizetype first = 0;
    QString s;
    if (!rows.isEmpty() && isResultRow(rows, 0)) {
        s = QStringLiteral("function ");
        first = 1;
    } else {
        s = QStringLiteral("procedure ");
    }
    s += procName;
    QStringList arguments;
    for (qsizetype row = first; row < rows.rows.size(); ++row) {
        arguments.append(rows.text(row, QStringLiteral("ARGUMENT_NAME")).toLower() + u' '
                         + rows.text(row, QStringLiteral("IN_OUT")).toLower().replace(u'/', u' ') + u' '
                         + argumentType(rows, row));
    }
    if (!arguments.isEmpty())
        s += u'(' + arguments.join(QStringLiteral(", ")) + u')';
    return s;
}

QString CallName(const QString &owner, const QString &name, const QString &procFunc)
{
    return AnsiLowerCaseForObjNameCharByChar(GetFullVariantObjName(owner, name, procFunc));
}

RoutineCall BuildRoutineCall(TObjectTypeWj type, const DictionaryRows &rows, const QString &procName, int startColumn)
{
    RoutineCall call;
    call.procName = procName;
    call.rows = rows;
    if (rows.isEmpty())
        return call;
    qsizetype first = 0;
    int base = startColumn;
    if (isResultRow(rows, 0)) {
        call.isFunction = true;
        first = 1;
        const QString dataType = rows.text(0, QStringLiteral("DATA_TYPE"));
        if (type == wjPackageProcFuncResultTable) {
            base = startColumn;
        } else if (dataType == u"PL/SQL BOOLEAN") {
            call.resultType = QStringLiteral("boolean");
            base = startColumn + 10;
        } else if (isCompositeType(dataType)) {
            call.resultType = compositeTypeName(rows, 0);
            base = startColumn + 10;
        } else {
            base = startColumn + 11;
        }
    }
    const QString indent = QStringLiteral("\r\n") + QString(base + procName.size() + 1, u' ');
    QString items;
    for (qsizetype row = first; row < rows.rows.size(); ++row) {
        QString argument = rows.text(row, QStringLiteral("ARGUMENT_NAME"));
        if (argument.isEmpty())
            continue;
        if (!argument.startsWith(u'"'))
            argument = argument.toLower();
        if (!items.isEmpty())
            items += indent;
        items += argument + QStringLiteral(" => :") + argument + u',';
    }
    if (!items.isEmpty())
        call.arguments = u'(' + items.chopped(1) + u')';
    return call;
}

void GetFuncsVariants(TObjectTypeWj AObjectType, const QString &AObjectOwner, const QString &AObjectName,
                      const QString &AObjectProcFunc, const QString &pProcName, QStringList &sl)
{
    if (!DM || !DM->OraSessionMain.isConnected())
        return;
    DictionaryRows rows;
    try {
        rows = ReadRoutineArguments(AObjectType, AObjectOwner, AObjectName, AObjectProcFunc);
    } catch (const std::exception &error) {
        ShowError(QString::fromUtf8(error.what()));
    }
    for (const DictionaryRows &overload : OverloadGroups(rows))
        sl.append(SignatureLine(overload, pProcName));
}

RoutineCall GetFuncParams(TObjectTypeWj AObjectType, const QString &AObjectOwner, const QString &AObjectName,
                          const QString &AObjectProcFunc, int ALen, const OverloadChooser &choose)
{
    const QString procName = CallName(AObjectOwner, AObjectName, AObjectProcFunc);
    RoutineCall none;
    none.procName = procName;
    if (!DM || !DM->OraSessionMain.isConnected())
        return none;
    DictionaryRows rows;
    try {
        rows = ReadRoutineArguments(AObjectType, AObjectOwner, AObjectName, AObjectProcFunc);
    } catch (const std::exception &error) {
        ShowError(QString::fromUtf8(error.what()));
    }
    const QList<DictionaryRows> overloads = OverloadGroups(rows);
    if (overloads.isEmpty())
        return none;
    qsizetype chosen = 0;
    if (overloads.size() > 1) {
        QStringList signatures;
        for (const DictionaryRows &overload : overloads)
            signatures.append(SignatureLine(overload, procName));
        const int id = choose ? choose(signatures) : chooseInDialog(signatures);
        if (id < 1 || id > overloads.size())
            return none;
        chosen = id - 1;
    }
    return BuildRoutineCall(AObjectType, overloads[chosen], procName, ALen);
}

QString TestBlockText(const RoutineCall &call)
{
    QStringList lines;
    if (call.isFunction && !call.resultType.isEmpty()) {
        lines << QStringLiteral("declare") << QStringLiteral("  -- For non-scalar parameters is required additional processing")
              << QStringLiteral("  result ") + call.resultType + u';';
    }
    lines << QStringLiteral("begin");
    if (call.isFunction) {
        lines << QStringLiteral("  -- Call the function")
              << QStringLiteral("  ") + (call.resultType.isEmpty() ? QStringLiteral(":") : QString())
                     + QStringLiteral("result := ") + call.procName + call.arguments + u';';
    } else {
        lines << QStringLiteral("  -- Call the procedure") << QStringLiteral("  ") + call.procName + call.arguments + u';';
    }
    if (call.resultType == u"boolean") {
        lines << QStringLiteral("  -- Convert result true/false/null to 1/0/null)")
              << QStringLiteral("  :result := sys.diutil.bool_to_int(result);");
    }
    lines << QStringLiteral("end;");
    return lines.join(QStringLiteral("\r\n"));
}
