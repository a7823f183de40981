#include "platform/oracle/emulator/sqlite/SqliteErrors.h"

#include "platform/oracle/emulator/sql/ReadableStatement.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sql/UnsupportedConstruct.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QIODevice>
#include <QRegularExpression>
#include <sqlite3.h>

namespace {

// "DEMO.EMPLOYEES.EMAIL" -> owner, table, column
QStringList splitColumnPath(const QString &path)
{
    const int last = int(path.lastIndexOf(u'.'));
    const QString table = path.left(last);
    return {table.section(u'.', 0, 0), table.section(u'.', 1), path.mid(last + 1)};
}

QString keyConstraintName(sqlite3 *db, const QString &owner, const QString &table, const QStringList &columns)
{
    SqliteStatement keys(db, QStringLiteral("SELECT C.CONSTRAINT_NAME, GROUP_CONCAT(CC.COLUMN_NAME, ',') FROM emu_constraints C "
                                            "JOIN emu_cons_columns CC ON CC.OWNER = C.OWNER AND CC.CONSTRAINT_NAME = C.CONSTRAINT_NAME "
                                            "WHERE C.OWNER = ? AND C.TABLE_NAME = ? AND C.CONSTRAINT_TYPE IN ('P', 'U') "
                                            "GROUP BY C.CONSTRAINT_NAME"));
    keys.bind(1, owner).bind(2, table);
    while (keys.next()) {
        if (keys.value(1).toString() == columns.join(u','))
            return keys.value(0).toString();
    }
    return QStringLiteral("SYS_C0000000");
}

QString referenceName(sqlite3 *db, const QString &sql, bool child)
{
    SqliteStatement references(db, QStringLiteral("SELECT C.OWNER, C.CONSTRAINT_NAME, C.TABLE_NAME, P.TABLE_NAME FROM emu_constraints C "
                                                  "JOIN emu_constraints P ON P.OWNER = C.R_OWNER AND P.CONSTRAINT_NAME = C.R_CONSTRAINT_NAME "
                                                  "WHERE C.CONSTRAINT_TYPE = 'R'"));
    while (references.next()) {
        const QString table = references.value(child ? 3 : 2).toString();
        if (sql.contains(u'.' + table + u'"'))
            return references.value(0).toString() + u'.' + references.value(1).toString();
    }
    return QStringLiteral("SYS_C0000000");
}

// What a name SQLite does not know as a function or column is, when it is a stored function, a
// packaged routine or an object type (whose constructor was called): PL/SQL does not run in SQL here.
QString storedRoutineOrType(sqlite3 *db, const QStringList &parts)
{
    const QString object = parts.size() > 1 ? parts.at(parts.size() - 2) : parts.value(0);
    const QString type = selectSqliteValue(db, QStringLiteral("SELECT OBJECT_TYPE FROM emu_objects WHERE OBJECT_NAME = ? "
                                                              "AND OBJECT_TYPE IN ('FUNCTION', 'PACKAGE', 'TYPE') ORDER BY OBJECT_TYPE"),
                                           {object})
                             .toString();
    if (type == u"TYPE")
        return QStringLiteral("object type constructor %1 in SQL").arg(object);
    if (type == u"FUNCTION" && parts.size() == 1)
        return QStringLiteral("calling the stored function %1 in SQL").arg(object);
    if (type == u"PACKAGE" && parts.size() > 1)
        return QStringLiteral("calling the stored function %1 in SQL").arg(parts.mid(parts.size() - 2).join(u'.'));
    return {};
}

} // namespace

OracleError oracleErrorFromSqlite(sqlite3 *db, const RewrittenSql &sql)
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    const int code = sqlite3_extended_errcode(db);
    int offset = -1;
    const int byteOffset = sqlite3_error_offset(db);
    if (byteOffset >= 0)
        offset = sql.originalOffset(int(QString::fromUtf8(sql.text.toUtf8().left(byteOffset)).size()));

    if (message.startsWith(QLatin1StringView("ORA-")))
        return OracleError(message.mid(4, 5).toInt(), message, offset);
    if ((code & 0xff) == SQLITE_INTERRUPT)
        return OracleError::fromCode(1013, QStringLiteral("user requested cancel of current operation"));
    if ((code & 0xff) == SQLITE_NOMEM || (code & 0xff) == SQLITE_TOOBIG)
        return OracleError::fromCode(4030, QStringLiteral("out of process memory"));
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        return OracleError::fromCode(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
    if (const std::optional<OracleError> failed = databaseFileError(db))
        return *failed;

    // A table out of the user's reach (CatalogGuard) is, to the user, no table at all.
    if ((code & 0xff) == SQLITE_AUTH) {
        static const QRegularExpression prohibited(QStringLiteral("^access to ([^.]+)\\."));
        const auto match = prohibited.match(message);
        const int at = match.hasMatch() ? sql.originalOffsetOfName(match.captured(1)) : -1;
        return OracleError::fromCode(942, QStringLiteral("table or view does not exist"), at >= 0 ? at : offset);
    }
    static const QRegularExpression noTable(QStringLiteral("^no such (?:table|view): (.+)$"));
    static const QRegularExpression noColumn(QStringLiteral("^no such (?:column|function): (.+)$"));
    static const QRegularExpression exists(QStringLiteral("^(?:table|index|view) (.+) already exists$"));
    static const QRegularExpression unique(QStringLiteral("^UNIQUE constraint failed: (.+)$"));
    static const QRegularExpression notNull(QStringLiteral("^NOT NULL constraint failed: (.+)$"));
    static const QRegularExpression check(QStringLiteral("^CHECK constraint failed: (.+)$"));
    if (const auto match = noTable.match(message); match.hasMatch()) {
        const int at = sql.originalOffsetOfName(match.captured(1));
        return OracleError::fromCode(942, QStringLiteral("table or view does not exist"), at >= 0 ? at : offset);
    }
    if (const auto match = noColumn.match(message); match.hasMatch()) {
        const QString name = match.captured(1);
        const int at = sql.originalOffsetOfName(name);
        // A packaged routine goes to SQLite as PACKAGE__ROUTINE; the user wrote PACKAGE.ROUTINE.
        QStringList parts = QString(name).replace(QLatin1StringView("__"), QLatin1StringView(".")).split(u'.');
        if (const QString stored = storedRoutineOrType(db, parts); !stored.isEmpty())
            return OracleError::fromCode(3001, UnsupportedConstruct::message(stored), at >= 0 ? at : offset);
        for (QString &part : parts)
            part = u'"' + part + u'"';
        return OracleError::fromCode(904, parts.join(u'.') + QStringLiteral(": invalid identifier"), at >= 0 ? at : offset);
    }
    static const QRegularExpression noNamedColumn(QStringLiteral("^table \\S+ has no column named (.+)$"));
    if (const auto match = noNamedColumn.match(message); match.hasMatch()) {
        const int at = sql.originalOffsetOfName(match.captured(1));
        return OracleError::fromCode(904, u'"' + match.captured(1) + QStringLiteral("\": invalid identifier"), at >= 0 ? at : offset);
    }
    if (exists.match(message).hasMatch())
        return OracleError::fromCode(955, QStringLiteral("name is already used by an existing object"), offset);
    if (const auto match = unique.match(message); match.hasMatch()) {
        QStringList columns;
        QString owner;
        QString table;
        for (const QString &path : match.captured(1).split(QLatin1StringView(", "))) {
            const QStringList parts = splitColumnPath(path);
            owner = parts.at(0);
            table = parts.at(1);
            columns.append(parts.at(2));
        }
        return OracleError::fromCode(1, QStringLiteral("unique constraint (%1.%2) violated").arg(owner, keyConstraintName(db, owner, table, columns)));
    }
    if (const auto match = notNull.match(message); match.hasMatch()) {
        const QStringList parts = splitColumnPath(match.captured(1));
        if (sql.text.trimmed().startsWith(QLatin1StringView("UPDATE"), Qt::CaseInsensitive))
            return OracleError::fromCode(1407, QStringLiteral("cannot update (\"%1\".\"%2\".\"%3\") to NULL").arg(parts.at(0), parts.at(1), parts.at(2)));
        return OracleError::fromCode(1400, QStringLiteral("cannot insert NULL into (\"%1\".\"%2\".\"%3\")").arg(parts.at(0), parts.at(1), parts.at(2)));
    }
    if (const auto match = check.match(message); match.hasMatch()) {
        // Oracle names the constraint with its owner.
        const QString name = match.captured(1);
        const QVariant owner = selectSqliteValue(db, QStringLiteral("SELECT OWNER FROM emu_constraints WHERE CONSTRAINT_NAME = ?"), {name});
        return OracleError::fromCode(2290, QStringLiteral("check constraint (%1) violated")
                                               .arg(owner.isValid() ? owner.toString() + u'.' + name : name));
    }
    if (message.startsWith(QLatin1StringView("FOREIGN KEY constraint failed"))) {
        const bool deleting = sql.text.trimmed().startsWith(QLatin1StringView("DELETE"), Qt::CaseInsensitive);
        if (deleting)
            return OracleError::fromCode(2292, QStringLiteral("integrity constraint (%1) violated - child record found").arg(referenceName(db, sql.text, true)));
        return OracleError::fromCode(2291, QStringLiteral("integrity constraint (%1) violated - parent key not found").arg(referenceName(db, sql.text, false)));
    }
    // Nesting that passed the reader's count but grew in the translation to SQLite.
    if (message.contains(QLatin1StringView("parser stack overflow")))
        return nestingTooDeep(offset);
    if (message.contains(QLatin1StringView("wrong number of arguments")))
        return OracleError::fromCode(909, QStringLiteral("invalid number of arguments"), offset);
    // Valid Oracle that is not emulated is no mistake of the user's.
    if (const std::optional<QString> construct = UnsupportedConstruct::find(sql.text))
        return OracleError::fromCode(3001, UnsupportedConstruct::message(*construct), offset);
    if (message.contains(QLatin1StringView("incomplete input")))
        return OracleError::fromCode(921, QStringLiteral("unexpected end of SQL command"), offset);
    // PL/SQL's SELECT ... INTO run as SQL.
    if (message.contains(QLatin1StringView("near \"into\": syntax error"), Qt::CaseInsensitive)
        && sql.text.trimmed().startsWith(QLatin1StringView("SELECT"), Qt::CaseInsensitive))
        return OracleError::fromCode(905, QStringLiteral("missing keyword"), offset);
    if (message.contains(QLatin1StringView("syntax error")))
        return OracleError::fromCode(933, QStringLiteral("SQL command not properly ended"), offset);
    // SQLite's own words mean nothing to an Oracle user.
    qWarning("Demo database: %s", qUtf8Printable(message));
    return OracleError::fromCode(3001, QStringLiteral("unimplemented feature"), offset);
}

std::optional<OracleError> databaseFileError(sqlite3 *db)
{
    const int code = sqlite3_extended_errcode(db) & 0xff;
    if (code != SQLITE_FULL && code != SQLITE_IOERR)
        return std::nullopt;
    const char *file = sqlite3_db_filename(db, "main");
    return OracleError::fromCode(1114, withSqliteCause(QStringLiteral("IO error writing block to file %1")
                                                           .arg(QString::fromUtf8(file ? file : "")), db));
}

QString withSqliteCause(const QString &text, sqlite3 *db)
{
    if (!db || sqlite3_errcode(db) == SQLITE_OK)
        return text;
    QString cause = text + QStringLiteral(" - ") + QString::fromUtf8(sqlite3_errmsg(db));
    // SQLite's "disk I/O error" says nothing of which: the system's error does.
    if (const int systemError = sqlite3_system_errno(db))
        cause += QStringLiteral(" (%1)").arg(qt_error_string(systemError));
    return cause;
}
