#include "platform/oracle/emulator/packages/CatalogDdl.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/catalog/DisabledConstraints.h"
#include "platform/oracle/emulator/ddl/CatalogSync.h"
#include "platform/oracle/emulator/ddl/IdentityColumn.h"
#include "platform/oracle/emulator/packages/ObjectKindDdl.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QXmlStreamWriter>

namespace {

QString literal(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QLatin1StringView("''")) + u'\'';
}

QString quotedList(const QStringList &names)
{
    QStringList quotedNames;
    for (const QString &name : names)
        quotedNames.append(quotedIdentifier(name));
    return quotedNames.join(QLatin1StringView(", "));
}

// The declared type as Oracle writes it back.
QString columnType(const QString &type, const QVariant &length, const QVariant &precision, const QVariant &scale,
                   const QVariant &charLength, const QString &charUsed)
{
    if (type == u"VARCHAR2" || type == u"CHAR" || type == u"NVARCHAR2" || type == u"NCHAR") {
        if (charUsed == u"C")
            return QStringLiteral("%1(%2 CHAR)").arg(type).arg(charLength.toLongLong());
        return QStringLiteral("%1(%2)").arg(type).arg(length.toLongLong());
    }
    if (type == u"RAW")
        return QStringLiteral("RAW(%1)").arg(length.toLongLong());
    if (type == u"NUMBER" && !precision.isNull()) {
        if (scale.isNull() || scale.toLongLong() == 0)
            return QStringLiteral("NUMBER(%1)").arg(precision.toLongLong());
        return QStringLiteral("NUMBER(%1,%2)").arg(precision.toLongLong()).arg(scale.toLongLong());
    }
    if (type == u"NUMBER" && !scale.isNull() && scale.toLongLong() == 0)
        return QStringLiteral("NUMBER(*,0)");
    return type;
}

const QString kDefaultMaxValue = QStringLiteral("9999999999999999999999999999");

} // namespace

CatalogDdl::CatalogDdl(sqlite3 *db, Options options)
    : m_db(db)
    , m_options(options)
{
}

QString CatalogDdl::name(const QualifiedName &object) const
{
    return m_options.emitSchema ? quotedIdentifier(object.owner) + u'.' + quotedIdentifier(object.name) : quotedIdentifier(object.name);
}

QString CatalogDdl::sqlEnd() const
{
    return m_options.sqlTerminator ? QStringLiteral(";\n") : QStringLiteral("\n");
}

QString CatalogDdl::plsqlEnd() const
{
    return m_options.sqlTerminator ? QStringLiteral("\n/\n") : QStringLiteral("\n");
}

ObjectKindDdl CatalogDdl::objectKinds() const
{
    return ObjectKindDdl(m_db, [this](const QualifiedName &object) { return name(object); },
                         sqlEnd(), plsqlEnd());
}

bool CatalogDdl::exists(const QString &type, const QualifiedName &object) const
{
    return selectSqliteValue(m_db, QStringLiteral("SELECT 1 FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = ?"),
                             {object.owner, object.name, type})
        .isValid();
}

QString CatalogDdl::objectDdl(const QString &type, const QualifiedName &object) const
{
    QString kind = type.toUpper().replace(u'_', u' ');
    if (kind == u"PACKAGE SPEC")
        kind = QStringLiteral("PACKAGE");
    if (kind == u"TYPE SPEC")
        kind = QStringLiteral("TYPE");
    if (const std::optional<QString> ddl = objectKinds().objectDdl(type, object))
        return *ddl;
    if (!exists(kind, object))
        throw OracleError::fromCode(31603, QStringLiteral("object \"%1\" of type %2 not found in schema \"%3\"")
                                               .arg(object.name, type.toUpper(), object.owner));
    QString ddl;
    if (kind == u"TABLE")
        ddl = tableDdl(object);
    else if (kind == u"VIEW")
        ddl = viewDdl(object);
    else if (kind == u"INDEX")
        ddl = indexDdl(object);
    else if (kind == u"SEQUENCE")
        ddl = sequenceDdl(object);
    else if (kind == u"SYNONYM")
        ddl = synonymDdl(object);
    else
        ddl = sourceDdl(kind, object);
    if ((type.toUpper() == u"PACKAGE" || type.toUpper() == u"TYPE") && exists(kind + QStringLiteral(" BODY"), object))
        ddl += sourceDdl(kind + QStringLiteral(" BODY"), object);
    return ddl;
}

QString CatalogDdl::constraintClause(const QualifiedName &table, const QString &constraint, const QString &type) const
{
    SqliteStatement row(m_db, QStringLiteral("SELECT SEARCH_CONDITION, R_OWNER, R_CONSTRAINT_NAME, DELETE_RULE, GENERATED "
                                             "FROM emu_constraints WHERE OWNER = ? AND CONSTRAINT_NAME = ?"));
    row.bind(1, table.owner).bind(2, constraint);
    row.next();
    QString clause = row.value(4).toString() == u"GENERATED NAME" ? QString() : QStringLiteral("CONSTRAINT %1 ").arg(quotedIdentifier(constraint));
    const QString columns = quotedList(constraintColumns(m_db, table.owner, constraint));
    if (type == u"P")
        clause += QStringLiteral("PRIMARY KEY (%1)").arg(columns);
    else if (type == u"U")
        clause += QStringLiteral("UNIQUE (%1)").arg(columns);
    else if (type == u"C")
        clause += QStringLiteral("CHECK (%1)").arg(row.value(0).toString());
    else if (type == u"R") {
        const QString rOwner = row.value(1).toString();
        SqliteStatement parent(m_db, QStringLiteral("SELECT TABLE_NAME FROM emu_constraints WHERE OWNER = ? AND CONSTRAINT_NAME = ?"));
        parent.bind(1, rOwner).bind(2, row.value(2).toString());
        parent.next();
        clause += QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)")
                      .arg(columns, name({rOwner, parent.value(0).toString()}), quotedList(constraintColumns(m_db, rOwner, row.value(2).toString())));
        if (row.value(3).toString() == u"CASCADE")
            clause += QStringLiteral(" ON DELETE CASCADE");
        else if (row.value(3).toString() == u"SET NULL")
            clause += QStringLiteral(" ON DELETE SET NULL");
    }
    const QVariant deferred = selectSqliteValue(m_db, QStringLiteral("SELECT DEFERRED FROM emu_deferrable_constraints "
                                                                     "WHERE OWNER = ? AND CONSTRAINT_NAME = ?"),
                                                {table.owner, constraint});
    if (deferred.isValid())
        clause += QStringLiteral(" DEFERRABLE INITIALLY ") + deferred.toString();
    return clause;
}

QString CatalogDdl::tableDdl(const QualifiedName &table) const
{
    // NOT NULL checks go with their columns.
    QHash<QString, QString> notNull;
    QStringList constraints;
    SqliteStatement constraint(m_db, QStringLiteral("SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE, SEARCH_CONDITION, GENERATED FROM emu_constraints "
                                                    "WHERE OWNER = ? AND TABLE_NAME = ? ORDER BY CASE CONSTRAINT_TYPE WHEN 'P' THEN 1 "
                                                    "WHEN 'U' THEN 2 WHEN 'C' THEN 3 ELSE 4 END, CONSTRAINT_NAME"));
    constraint.bind(1, table.owner).bind(2, table.name);
    while (constraint.next()) {
        const QString constraintName = constraint.value(0).toString();
        const QString type = constraint.value(1).toString();
        const QStringList columns = constraintColumns(m_db, table.owner, constraintName);
        // A disabled constraint is a table constraint with its state, as the Demo database takes it back.
        if (DisabledConstraints::contains(m_db, table.owner, constraintName)) {
            constraints.append(constraintClause(table, constraintName, type) + QStringLiteral(" DISABLE"));
            continue;
        }
        if (type == u"C" && columns.size() == 1 && constraint.value(2).toString() == quotedIdentifier(columns.first()) + QStringLiteral(" IS NOT NULL")) {
            notNull.insert(columns.first(), constraint.value(3).toString() == u"GENERATED NAME"
                                                ? QStringLiteral(" NOT NULL")
                                                : QStringLiteral(" CONSTRAINT %1 NOT NULL").arg(quotedIdentifier(constraintName)));
            continue;
        }
        constraints.append(constraintClause(table, constraintName, type));
    }
    // Identity columns say how they generate instead of the default drawing on their sequence.
    const QMap<QString, QString> identityGeneration = objectKinds().identityGenerations(table);
    QStringList lines;
    SqliteStatement column(m_db, QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, CHAR_LENGTH, "
                                                "CHAR_USED, DATA_DEFAULT, NULLABLE FROM emu_tab_columns WHERE OWNER = ? AND TABLE_NAME = ? "
                                                "ORDER BY COLUMN_ID"));
    column.bind(1, table.owner).bind(2, table.name);
    while (column.next()) {
        const QString columnName = column.value(0).toString();
        QString line = QStringLiteral("\t%1 %2").arg(quotedIdentifier(columnName), columnType(column.value(1).toString(), column.value(2), column.value(3),
                                                                                   column.value(4), column.value(5), column.value(6).toString()));
        const QString defaultText = column.value(7).toString().trimmed();
        const QString generation = identityGeneration.value(columnName);
        const std::optional<QualifiedName> identitySequence = IdentityColumn::sequenceOf(defaultText);
        if (!generation.isEmpty() && identitySequence)
            line += QStringLiteral(" GENERATED %1 AS IDENTITY").arg(generation) + sequenceOptions(*identitySequence);
        else if (!defaultText.isEmpty())
            line += QStringLiteral(" DEFAULT ") + defaultText;
        line += notNull.value(columnName);
        lines.append(line);
    }
    for (const QString &clause : std::as_const(constraints))
        lines.append(QStringLiteral("\t ") + clause);
    return QStringLiteral("\n  CREATE TABLE %1 \n   (%2\n   )").arg(name(table), lines.join(QLatin1StringView(", \n")).mid(1))
        + objectKinds().attributeClauses(table) + objectKinds().partitionClause(table) + sqlEnd();
}

QString CatalogDdl::viewDdl(const QualifiedName &view) const
{
    QStringList columns;
    SqliteStatement column(m_db, QStringLiteral("SELECT COLUMN_NAME FROM emu_tab_columns WHERE OWNER = ? AND TABLE_NAME = ? ORDER BY COLUMN_ID"));
    column.bind(1, view.owner).bind(2, view.name);
    while (column.next())
        columns.append(column.value(0).toString());
    const QString text = selectSqliteValue(m_db, QStringLiteral("SELECT TEXT FROM emu_views WHERE OWNER = ? AND VIEW_NAME = ?"),
                                           {view.owner, view.name})
                             .toString();
    const QString list = columns.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(quotedList(columns));
    return QStringLiteral("\n  CREATE OR REPLACE FORCE VIEW %1%2 AS \n  %3").arg(name(view), list, text) + sqlEnd();
}

QString CatalogDdl::indexDdl(const QualifiedName &index) const
{
    SqliteStatement row(m_db, QStringLiteral("SELECT TABLE_OWNER, TABLE_NAME, UNIQUENESS FROM emu_indexes WHERE OWNER = ? AND INDEX_NAME = ?"));
    row.bind(1, index.owner).bind(2, index.name);
    row.next();
    const ObjectKindDdl kinds = objectKinds();
    const QMap<int, QString> expressions = kinds.indexExpressions(index);
    QStringList columns;
    SqliteStatement column(m_db, QStringLiteral("SELECT COLUMN_NAME, DESCEND, COLUMN_POSITION FROM emu_ind_columns "
                                                "WHERE INDEX_OWNER = ? AND INDEX_NAME = ? ORDER BY COLUMN_POSITION"));
    column.bind(1, index.owner).bind(2, index.name);
    while (column.next()) {
        const QString key = expressions.value(column.value(2).toInt(), quotedIdentifier(column.value(0).toString()));
        columns.append(key + (column.value(1).toString() == u"DESC" ? QStringLiteral(" DESC") : QString()));
    }
    return QStringLiteral("\n  CREATE %1INDEX %2 ON %3 (%4)")
               .arg(row.value(2).toString() == u"UNIQUE" ? QStringLiteral("UNIQUE ") : QString(), name(index),
                    name({row.value(0).toString(), row.value(1).toString()}), columns.join(QLatin1StringView(", ")))
        + kinds.indexAttributeClauses(index) + sqlEnd();
}

QString CatalogDdl::sequenceDdl(const QualifiedName &sequence) const
{
    return QStringLiteral("\n   CREATE SEQUENCE %1 ").arg(name(sequence)) + sequenceOptions(sequence) + sqlEnd();
}

QString CatalogDdl::sequenceOptions(const QualifiedName &sequence) const
{
    SqliteStatement row(m_db, QStringLiteral("SELECT MIN_VALUE, MAX_VALUE, INCREMENT_BY, LAST_NUMBER, CACHE_SIZE, ORDER_FLAG, CYCLE_FLAG, SESSION_FLAG "
                                             "FROM emu_sequences WHERE SEQUENCE_OWNER = ? AND SEQUENCE_NAME = ?"));
    row.bind(1, sequence.owner).bind(2, sequence.name);
    row.next();
    const QString maxValue = row.value(1).toString();
    QString options = QStringLiteral(" MINVALUE %1").arg(row.value(0).toString());
    if (maxValue != kDefaultMaxValue)
        options += QStringLiteral(" MAXVALUE ") + maxValue;
    options += QStringLiteral(" INCREMENT BY %1 START WITH %2 ").arg(row.value(2).toString(), row.value(3).toString());
    options += row.value(4).toLongLong() > 0 ? QStringLiteral("CACHE %1").arg(row.value(4).toLongLong()) : QStringLiteral("NOCACHE");
    options += row.value(5).toString() == u"Y" ? QStringLiteral(" ORDER") : QStringLiteral(" NOORDER");
    options += row.value(6).toString() == u"Y" ? QStringLiteral(" CYCLE") : QStringLiteral(" NOCYCLE");
    if (row.value(7).toString() == u"Y")
        options += QStringLiteral(" SESSION");
    return options;
}

QString CatalogDdl::synonymDdl(const QualifiedName &synonym) const
{
    SqliteStatement row(m_db, QStringLiteral("SELECT TABLE_OWNER, TABLE_NAME, DB_LINK FROM emu_synonyms WHERE OWNER = ? AND SYNONYM_NAME = ?"));
    row.bind(1, synonym.owner).bind(2, synonym.name);
    row.next();
    const bool isPublic = synonym.owner == u"PUBLIC";
    QString target = name({row.value(0).toString(), row.value(1).toString()});
    if (!row.value(2).isNull())
        target += u'@' + quotedIdentifier(row.value(2).toString());
    return QStringLiteral("\n  CREATE OR REPLACE %1SYNONYM %2 FOR %3")
               .arg(isPublic ? QStringLiteral("PUBLIC ") : QString(), isPublic ? quotedIdentifier(synonym.name) : name(synonym), target)
        + sqlEnd();
}

QString CatalogDdl::sourceDdl(const QString &type, const QualifiedName &unit) const
{
    const QString text = selectSqliteValue(m_db, QStringLiteral("SELECT GROUP_CONCAT(TEXT, '') FROM (SELECT TEXT FROM emu_source WHERE "
                                                                "OWNER = ? AND NAME = ? AND TYPE = ? ORDER BY LINE)"),
                                           {unit.owner, unit.name, type})
                             .toString();
    QString ddl = QStringLiteral("\n  CREATE OR REPLACE ") + text.trimmed() + plsqlEnd();
    if (type == u"TRIGGER"
        && selectSqliteValue(m_db, QStringLiteral("SELECT STATUS FROM emu_triggers WHERE OWNER = ? AND TRIGGER_NAME = ?"),
                             {unit.owner, unit.name})
               .toString()
               == u"DISABLED")
        ddl += QStringLiteral("ALTER TRIGGER %1 DISABLE").arg(name(unit)) + sqlEnd();
    return ddl;
}

QString CatalogDdl::dependentDdl(const QString &type, const QualifiedName &base) const
{
    const QString kind = type.toUpper();
    QString ddl;
    if (kind == u"COMMENT") {
        const QVariant table = selectSqliteValue(m_db, QStringLiteral("SELECT COMMENTS FROM emu_tab_comments WHERE OWNER = ? AND TABLE_NAME = ?"),
                                                 {base.owner, base.name});
        if (!table.isNull())
            ddl += QStringLiteral("\n   COMMENT ON TABLE %1 IS %2").arg(name(base), literal(table.toString())) + sqlEnd();
        SqliteStatement column(m_db, QStringLiteral("SELECT C.COLUMN_NAME, C.COMMENTS FROM emu_col_comments C JOIN emu_tab_columns T "
                                                    "ON T.OWNER = C.OWNER AND T.TABLE_NAME = C.TABLE_NAME AND T.COLUMN_NAME = C.COLUMN_NAME "
                                                    "WHERE C.OWNER = ? AND C.TABLE_NAME = ? AND C.COMMENTS IS NOT NULL ORDER BY T.COLUMN_ID"));
        column.bind(1, base.owner).bind(2, base.name);
        while (column.next())
            ddl += QStringLiteral("\n   COMMENT ON COLUMN %1.%2 IS %3").arg(name(base), quotedIdentifier(column.value(0).toString()),
                                                                          literal(column.value(1).toString()))
                + sqlEnd();
    } else if (kind == u"INDEX") {
        // Not the indexes that enforce the table's keys: its own DDL makes them.
        SqliteStatement index(m_db, QStringLiteral("SELECT OWNER, INDEX_NAME FROM emu_indexes I WHERE TABLE_OWNER = ? AND TABLE_NAME = ? "
                                                   "AND NOT EXISTS (SELECT 1 FROM emu_constraints C WHERE C.INDEX_OWNER = I.OWNER "
                                                   "AND C.INDEX_NAME = I.INDEX_NAME) AND GENERATED = 'N' ORDER BY INDEX_NAME"));
        index.bind(1, base.owner).bind(2, base.name);
        while (index.next())
            ddl += indexDdl({index.value(0).toString(), index.value(1).toString()});
    } else if (kind == u"TRIGGER") {
        SqliteStatement trigger(m_db, QStringLiteral("SELECT OWNER, TRIGGER_NAME FROM emu_triggers WHERE TABLE_OWNER = ? AND TABLE_NAME = ? "
                                                     "ORDER BY TRIGGER_NAME"));
        trigger.bind(1, base.owner).bind(2, base.name);
        while (trigger.next())
            ddl += sourceDdl(QStringLiteral("TRIGGER"), {trigger.value(0).toString(), trigger.value(1).toString()});
    } else if (kind == u"OBJECT_GRANT") {
        SqliteStatement grant(m_db, QStringLiteral("SELECT PRIVILEGE, GRANTEE, GRANTABLE FROM emu_tab_privs WHERE OWNER = ? AND TABLE_NAME = ? "
                                                   "ORDER BY GRANTEE, PRIVILEGE"));
        grant.bind(1, base.owner).bind(2, base.name);
        while (grant.next())
            ddl += QStringLiteral("\n  GRANT %1 ON %2 TO %3%4").arg(grant.value(0).toString(), name(base), quotedIdentifier(grant.value(1).toString()),
                                                                   grant.value(2).toString() == u"YES" ? QStringLiteral(" WITH GRANT OPTION")
                                                                                                       : QString())
                + sqlEnd();
    }
    if (ddl.isEmpty())
        throw OracleError::fromCode(31608, QStringLiteral("specified object of type %1 not found").arg(kind));
    return ddl;
}

QString CatalogDdl::objectXml(const QString &type, const QualifiedName &object) const
{
    objectDdl(type, object); // raises when there is no such object
    const QString kind = type.toUpper().replace(u' ', u'_');
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("ROWSET"));
    writer.writeStartElement(QStringLiteral("ROW"));
    writer.writeStartElement(kind + QStringLiteral("_T"));
    writer.writeTextElement(QStringLiteral("VERS_MAJOR"), QStringLiteral("1"));
    writer.writeStartElement(QStringLiteral("SCHEMA_OBJ"));
    writer.writeTextElement(QStringLiteral("OWNER_NAME"), object.owner);
    writer.writeTextElement(QStringLiteral("NAME"), object.name);
    writer.writeTextElement(QStringLiteral("TYPE_NAME"), type.toUpper().replace(u'_', u' '));
    writer.writeEndElement();
    SqliteStatement column(m_db, QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE "
                                                "FROM emu_tab_columns WHERE OWNER = ? AND TABLE_NAME = ? ORDER BY COLUMN_ID"));
    column.bind(1, object.owner).bind(2, object.name);
    bool listOpen = false;
    for (int number = 1; column.next(); ++number) {
        if (!listOpen) {
            writer.writeStartElement(QStringLiteral("COL_LIST"));
            listOpen = true;
        }
        writer.writeStartElement(QStringLiteral("COL_LIST_ITEM"));
        writer.writeTextElement(QStringLiteral("COL_NUM"), QString::number(number));
        writer.writeTextElement(QStringLiteral("NAME"), column.value(0).toString());
        writer.writeTextElement(QStringLiteral("TYPE_NAME"), column.value(1).toString());
        writer.writeTextElement(QStringLiteral("LENGTH"), column.value(2).toString());
        if (!column.value(3).isNull())
            writer.writeTextElement(QStringLiteral("PRECISION_NUM"), column.value(3).toString());
        if (!column.value(4).isNull())
            writer.writeTextElement(QStringLiteral("SCALE"), column.value(4).toString());
        writer.writeTextElement(QStringLiteral("NOT_NULL"), column.value(5).toString() == u"N" ? QStringLiteral("1") : QStringLiteral("0"));
        writer.writeEndElement();
    }
    if (listOpen)
        writer.writeEndElement();
    writer.writeEndDocument();
    return xml;
}
