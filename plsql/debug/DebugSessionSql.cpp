#include "plsql/debug/DebugSessionSql.h"

namespace {

constexpr int kValueChars = 1000;

bool isClob(const ColumnInfo &column)
{
    return column.type == OracleType::Clob || column.typeName == u"CLOB" || column.typeName == u"NCLOB";
}

bool isBlob(const ColumnInfo &column)
{
    return column.type == OracleType::Blob || column.typeName == u"BLOB";
}

// The query without the terminator a script line may end it with.
QString bareQuery(const QString &query)
{
    QString text = query.trimmed();
    while (text.endsWith(u';') || text.endsWith(u'/'))
        text = text.chopped(1).trimmed();
    return text;
}

} // namespace

QString DebugQueryBlock(const QString &query, const QList<ColumnInfo> &columns)
{
    QStringList declarations{QStringLiteral("  c sys_refcursor;"),
                             QStringLiteral("  p sys.dbms_debug_vc2coll := sys.dbms_debug_vc2coll();")};
    QStringList into;
    QStringList stores;
    const qsizetype count = columns.size();
    for (qsizetype k = 0; k < count; ++k) {
        const QString variable = QStringLiteral("v%1").arg(k + 1);
        const ColumnInfo &column = columns.at(k);
        const QString type = isClob(column) ? QStringLiteral("clob") : isBlob(column) ? QStringLiteral("blob") : QStringLiteral("varchar2(32767)");
        declarations << QStringLiteral("  %1 %2;").arg(variable, type);
        into << variable;
        const QString value = isClob(column)   ? QStringLiteral("sys.dbms_lob.substr(%1, %2, 1)").arg(variable).arg(kValueChars)
                              : isBlob(column) ? QStringLiteral("rawtohex(sys.dbms_lob.substr(%1, %2, 1))").arg(variable).arg(kValueChars / 2)
                                               : QStringLiteral("substr(%1, 1, %2)").arg(variable).arg(kValueChars);
        stores << QStringLiteral("    p(p.count - %1) := %2;").arg(count - 1 - k).arg(value);
    }
    // The query stands on lines of its own, so that a comment at its end ends nothing else.
    return (QStringList{QStringLiteral("declare")} + declarations
            + QStringList{QStringLiteral("begin"), QStringLiteral("  open c for"), bareQuery(query), QStringLiteral("  ;"),
                          QStringLiteral("  loop"), QStringLiteral("    fetch c into ") + into.join(QStringLiteral(", ")) + u';',
                          QStringLiteral("    exit when c%notfound;"), QStringLiteral("    p.extend(%1);").arg(count)}
            + stores
            + QStringList{QStringLiteral("  end loop;"), QStringLiteral("  close c;"), QStringLiteral("  :1 := p;"), QStringLiteral("end;")})
        .join(u'\n');
}

QList<DriverRow> DebugQueryRows(const QString &lengths, const QString &values, int columnCount)
{
    QList<DriverRow> rows;
    if (columnCount <= 0)
        return rows;
    const QStringView text = QStringView(values).mid(values.startsWith(u'!') ? 1 : 0);
    qsizetype at = 0;
    DriverRow row;
    for (const QStringView length : QStringView(lengths).mid(lengths.startsWith(u'!') ? 1 : 0).split(u';', Qt::SkipEmptyParts)) {
        const qsizetype size = length.toLongLong();
        if (size < 0) {
            row.append(QVariant());
        } else {
            row.append(text.mid(at, size).toString());
            at += size;
        }
        if (row.size() == columnCount) {
            rows.append(row);
            row.clear();
        }
    }
    if (!row.isEmpty())
        rows.append(row);
    return rows;
}
