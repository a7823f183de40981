#include "platform/oracle/emulator/ddl/TablePartitions.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

namespace {

bool wordIs(const SqlTokens &tokens, int pos, const char *word)
{
    return pos >= 0 && pos < tokens.size() && tokens.at(pos).isWord(QLatin1StringView(word));
}

bool operatorIs(const SqlTokens &tokens, int pos, const char *text)
{
    return pos >= 0 && pos < tokens.size() && tokens.at(pos).isOperator(QLatin1StringView(text));
}

// The index just past the parenthesis that closes the one at `open`.
int pastClosing(const SqlTokens &tokens, int open)
{
    int depth = 0;
    int pos = open;
    do {
        depth += operatorIs(tokens, pos, "(") - operatorIs(tokens, pos, ")");
        ++pos;
    } while (pos < tokens.size() && depth > 0);
    if (depth > 0)
        throw OracleError::fromCode(907, QStringLiteral("missing right parenthesis"));
    return pos;
}

// The text inside the parentheses at `open`; `pos` moves past them.
QString insideParentheses(const QString &sql, const SqlTokens &tokens, int &pos)
{
    if (!operatorIs(tokens, pos, "("))
        throw OracleError::fromCode(906, QStringLiteral("missing left parenthesis"), pos < tokens.size() ? tokens.at(pos).offset : -1);
    const int end = pastClosing(tokens, pos);
    const int from = tokens.at(pos).offset + 1;
    const QString text = sql.mid(from, tokens.at(end - 1).offset - from).trimmed();
    pos = end;
    return text;
}

QStringList keyColumnList(const SqlTokens &tokens, int &pos)
{
    QStringList names;
    const int end = pastClosing(tokens, pos);
    for (int i = pos + 1; i < end - 1; ++i)
        if (tokens.at(i).isName())
            names.append(tokens.at(i).name());
    pos = end;
    return names;
}

struct PartitionSpec
{
    QString name;
    QString highValue;
    QString tablespace;
};

// [SUB]PARTITION name [VALUES LESS THAN (...) | VALUES (...)] [TABLESPACE ts] [other attributes]
PartitionSpec readSpec(const QString &sql, const SqlTokens &tokens, int &pos)
{
    PartitionSpec spec;
    ++pos; // PARTITION or SUBPARTITION
    if (pos < tokens.size() && tokens.at(pos).isName() && !wordIs(tokens, pos, "VALUES") && !wordIs(tokens, pos, "TABLESPACE"))
        spec.name = tokens.at(pos++).name();
    if (wordIs(tokens, pos, "VALUES")) {
        pos += wordIs(tokens, pos + 1, "LESS") ? 3 : 1;
        spec.highValue = insideParentheses(sql, tokens, pos);
    }
    while (pos < tokens.size() && !operatorIs(tokens, pos, ",") && !operatorIs(tokens, pos, ")") && !operatorIs(tokens, pos, "(")) {
        if (wordIs(tokens, pos, "TABLESPACE") && pos + 1 < tokens.size())
            spec.tablespace = tokens.at(++pos).name();
        ++pos;
    }
    return spec;
}

class PartitionWriter
{
public:
    PartitionWriter(sqlite3 *db, QualifiedName table)
        : m_db(db)
        , m_table(std::move(table))
    {
    }

    int nextPosition(const QString &partition) const
    {
        return selectSqliteValue(m_db, QStringLiteral("SELECT COALESCE(MAX(POSITION), 0) + 1 FROM emu_partitions WHERE TABLE_OWNER = ? "
                                                      "AND TABLE_NAME = ? AND (? IS NULL AND SUBPARTITION_NAME = '' "
                                                      "OR PARTITION_NAME = ? AND SUBPARTITION_NAME <> '')"),
                                 {m_table.owner, m_table.name, partition.isEmpty() ? QVariant() : QVariant(partition), partition})
            .toInt();
    }
    bool exists(const QString &partition, const QString &subpartition = {}) const
    {
        return selectSqliteValue(m_db, QStringLiteral("SELECT 1 FROM emu_partitions WHERE TABLE_OWNER = ? AND TABLE_NAME = ? AND "
                                                      "(PARTITION_NAME = ? AND ? IS NULL AND SUBPARTITION_NAME = '' OR ? IS NOT NULL "
                                                      "AND SUBPARTITION_NAME = ?)"),
                                 {m_table.owner, m_table.name, partition, subpartition, subpartition, subpartition})
            .isValid();
    }
    // A new partition (or subpartition of `partition`), unnamed ones named as the database names them.
    QString add(const PartitionSpec &spec, const QString &partition = {}) const
    {
        QString name = spec.name;
        if (name.isEmpty())
            name = QStringLiteral("SYS_%1%2").arg(partition.isEmpty() ? QStringLiteral("P") : QStringLiteral("SUBP"))
                       .arg(selectSqliteValue(m_db, QStringLiteral("SELECT COUNT(*) + 1 FROM emu_partitions")).toInt());
        if (partition.isEmpty() ? exists(name) : exists(partition, name))
            throw OracleError::fromCode(14013, QStringLiteral("duplicate partition name"));
        // A partition's own row has an empty subpartition name (a bound empty text is NULL, as in Oracle).
        execSqlite(m_db, QStringLiteral("INSERT INTO emu_partitions VALUES (?, ?, ?, COALESCE(?, ''), ?, ?, ?)"),
                   {m_table.owner, m_table.name, partition.isEmpty() ? name : partition, partition.isEmpty() ? QString() : name,
                    nextPosition(partition), spec.highValue.isEmpty() ? QVariant() : QVariant(spec.highValue),
                    spec.tablespace.isEmpty() ? QVariant() : QVariant(spec.tablespace)});
        return name;
    }

private:
    sqlite3 *m_db;
    QualifiedName m_table;
};

// ( PARTITION ... [( SUBPARTITION ..., ... )], ... ) or PARTITIONS n
void readPartitions(const QString &sql, const SqlTokens &tokens, int &pos, const PartitionWriter &writer, int subpartitionCount)
{
    if (wordIs(tokens, pos, "PARTITIONS") && pos + 1 < tokens.size()) {
        const int count = tokens.at(pos + 1).text.toInt();
        for (int i = 0; i < count; ++i)
            writer.add({});
        pos += 2;
        return;
    }
    if (!operatorIs(tokens, pos, "("))
        return; // interval partitioning may leave the list out
    const int end = pastClosing(tokens, pos);
    ++pos;
    while (pos < end - 1) {
        if (!wordIs(tokens, pos, "PARTITION"))
            throw OracleError::fromCode(14004, QStringLiteral("missing PARTITION keyword"), tokens.at(pos).offset);
        const QString partition = writer.add(readSpec(sql, tokens, pos));
        if (operatorIs(tokens, pos, "(")) {
            const int subEnd = pastClosing(tokens, pos);
            ++pos;
            while (pos < subEnd - 1) {
                if (wordIs(tokens, pos, "SUBPARTITION"))
                    writer.add(readSpec(sql, tokens, pos), partition);
                else
                    ++pos;
            }
            pos = subEnd;
        } else {
            for (int i = 0; i < subpartitionCount; ++i)
                writer.add({}, partition);
        }
        while (pos < end - 1 && !operatorIs(tokens, pos, ","))
            ++pos;
        ++pos;
    }
    pos = end;
}

void saveKey(sqlite3 *db, const QualifiedName &table, const char *kind, const QStringList &columns)
{
    for (int i = 0; i < columns.size(); ++i)
        execSqlite(db, QStringLiteral("INSERT INTO emu_part_key_columns VALUES (?, ?, ?, ?, ?)"),
                   {table.owner, table.name, QString::fromLatin1(kind), columns.at(i), i + 1});
}

[[noreturn]] void refuseMissingPartition(const SqlTokens &tokens, int at)
{
    throw OracleError::fromCode(2149, QStringLiteral("Specified partition does not exist"), at < tokens.size() ? tokens.at(at).offset : -1);
}

} // namespace

namespace TablePartitions {

void recordCreate(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, const QualifiedName &table)
{
    int depth = 0;
    int pos = 0;
    for (; pos < tokens.size(); ++pos) {
        depth += operatorIs(tokens, pos, "(") - operatorIs(tokens, pos, ")");
        if (depth == 0 && wordIs(tokens, pos, "PARTITION") && wordIs(tokens, pos + 1, "BY"))
            break;
    }
    if (pos >= tokens.size() || wordIs(tokens, pos + 2, "AS"))
        return;
    sqlite3 *db = session.database().handle();
    pos += 2;
    const QString type = pos < tokens.size() ? tokens.at(pos++).name() : QString();
    if (type != u"RANGE" && type != u"LIST" && type != u"HASH")
        throw OracleError::fromCode(3001, QStringLiteral("unimplemented feature: %1 partitioning").arg(type.toLower()));
    saveKey(db, table, "PARTITION", keyColumnList(tokens, pos));
    QVariant interval;
    if (wordIs(tokens, pos, "INTERVAL")) {
        ++pos;
        interval = insideParentheses(sql, tokens, pos);
    }
    QString subType = QStringLiteral("NONE");
    int subpartitionCount = 0;
    if (wordIs(tokens, pos, "SUBPARTITION") && wordIs(tokens, pos + 1, "BY")) {
        pos += 2;
        subType = pos < tokens.size() ? tokens.at(pos++).name() : QString();
        saveKey(db, table, "SUBPARTITION", keyColumnList(tokens, pos));
        if (wordIs(tokens, pos, "SUBPARTITIONS") && pos + 1 < tokens.size()) {
            subpartitionCount = tokens.at(pos + 1).text.toInt();
            pos += 2;
        }
        if (wordIs(tokens, pos, "SUBPARTITION") && wordIs(tokens, pos + 1, "TEMPLATE"))
            pos = pastClosing(tokens, pos + 2);
    }
    execSqlite(db, QStringLiteral("INSERT INTO emu_part_tables VALUES (?, ?, ?, ?, ?, ?)"),
               {table.owner, table.name, type, subType, subpartitionCount, interval});
    readPartitions(sql, tokens, pos, PartitionWriter(db, table), subpartitionCount);
}

bool alter(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, int pos, const QualifiedName &table)
{
    const bool sub = wordIs(tokens, pos + 1, "SUBPARTITION");
    if (!wordIs(tokens, pos + 1, "PARTITION") && !sub)
        return false;
    const QString verb = tokens.at(pos).name();
    if (verb != u"ADD" && verb != u"DROP" && verb != u"RENAME" && verb != u"MODIFY" && verb != u"TRUNCATE")
        return false;
    sqlite3 *db = session.database().handle();
    if (!selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_part_tables WHERE OWNER = ? AND TABLE_NAME = ?"), {table.owner, table.name}).isValid())
        throw OracleError::fromCode(14501, QStringLiteral("object is not partitioned"), tokens.at(pos).offset);
    const PartitionWriter writer(db, table);
    const QString column = sub ? QStringLiteral("SUBPARTITION_NAME") : QStringLiteral("PARTITION_NAME");
    const int nameAt = pos + 2;
    const QString name = nameAt < tokens.size() ? tokens.at(nameAt).name() : QString();
    if (verb == u"ADD") {
        int at = pos + 1;
        if (sub)
            throw OracleError::fromCode(14006, QStringLiteral("invalid partition name"), tokens.at(pos + 1).offset);
        // Nothing collates above a MAXVALUE bound: a range table whose last partition has one takes no more.
        const QVariant lastBound = selectSqliteValue(
            db, QStringLiteral("SELECT p.HIGH_VALUE FROM emu_partitions p JOIN emu_part_tables t ON t.OWNER = p.TABLE_OWNER "
                               "AND t.TABLE_NAME = p.TABLE_NAME WHERE p.TABLE_OWNER = ? AND p.TABLE_NAME = ? "
                               "AND p.SUBPARTITION_NAME = '' AND t.PARTITIONING_TYPE = 'RANGE' ORDER BY p.POSITION DESC LIMIT 1"),
            {table.owner, table.name});
        if (lastBound.toString().contains(QLatin1StringView("MAXVALUE"), Qt::CaseInsensitive))
            throw OracleError::fromCode(14074, QStringLiteral("partition bound must collate higher than that of the last partition"),
                                        tokens.at(pos + 1).offset);
        writer.add(readSpec(sql, tokens, at));
        return true;
    }
    if (verb == u"MODIFY" && wordIs(tokens, nameAt + 1, "ADD") && wordIs(tokens, nameAt + 2, "SUBPARTITION")) {
        if (!writer.exists(name))
            refuseMissingPartition(tokens, nameAt);
        int at = nameAt + 2;
        writer.add(readSpec(sql, tokens, at), name);
        return true;
    }
    const bool found = sub ? writer.exists({}, name) : writer.exists(name);
    if (!found)
        refuseMissingPartition(tokens, nameAt);
    if (verb == u"DROP") {
        execSqlite(db, QStringLiteral("DELETE FROM emu_partitions WHERE TABLE_OWNER = ? AND TABLE_NAME = ? AND %1 = ?").arg(column),
                   {table.owner, table.name, name});
    } else if (verb == u"RENAME") {
        if (!wordIs(tokens, nameAt + 1, "TO") || nameAt + 2 >= tokens.size())
            throw OracleError::fromCode(905, QStringLiteral("missing keyword"));
        const QString newName = tokens.at(nameAt + 2).name();
        if (sub ? writer.exists({}, newName) : writer.exists(newName))
            throw OracleError::fromCode(14082, QStringLiteral("new partition name must differ from that of any other partition of the object"));
        execSqlite(db, QStringLiteral("UPDATE emu_partitions SET %1 = ? WHERE TABLE_OWNER = ? AND TABLE_NAME = ? AND %1 = ?").arg(column),
                   {newName, table.owner, table.name, name});
    }
    // MODIFY's attributes and TRUNCATE change nothing kept here: the rows are the table's.
    return true;
}

void forget(sqlite3 *db, const QualifiedName &table)
{
    for (const char *statement : {"DELETE FROM emu_part_tables WHERE OWNER = ? AND TABLE_NAME = ?",
                                  "DELETE FROM emu_partitions WHERE TABLE_OWNER = ? AND TABLE_NAME = ?",
                                  "DELETE FROM emu_part_key_columns WHERE OWNER = ? AND NAME = ?"})
        execSqlite(db, QString::fromLatin1(statement), {table.owner, table.name});
}

} // namespace TablePartitions
