#include "platform/oracle/emulator/database/TableTriggers.h"

#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/sql/SqlToken.h"

int readTriggerHeader(const QString &text, TableTrigger &trigger)
{
    const SqlTokens tokens = significantTokens(tokenizeSql(text));
    bool tableRead = false;
    int depth = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        const SqlToken &token = tokens.at(i);
        depth += token.isOperator(QLatin1StringView("(")) - token.isOperator(QLatin1StringView(")"));
        if (depth > 0 || token.kind != SqlToken::Word)
            continue; // WHEN's condition
        if (tableRead && token.isAnyWord({"DECLARE", "BEGIN", "CALL"}))
            return token.offset;
        if (token.isWord(QLatin1StringView("COMPOUND"))) {
            trigger.timing = TableTrigger::Compound;
            return -1;
        }
        if (token.isWord(QLatin1StringView("UPDATE")) && isWordAt(tokens, i + 1, "OF")) {
            for (i += 2; i < tokens.size() && !isWordAt(tokens, i, "OR") && !isWordAt(tokens, i, "ON"); ++i) {
                if (!tokens.at(i).isOperator(QLatin1StringView(",")))
                    trigger.updateColumns.append(tokens.at(i).name());
            }
            --i;
        } else if (token.isWord(QLatin1StringView("ON")) && !tableRead && i + 1 < tokens.size()) {
            tableRead = true;
            trigger.table = {QString(), tokens.at(++i).name()};
            if (i + 2 < tokens.size() && tokens.at(i + 1).isOperator(QLatin1StringView("."))) {
                trigger.table = {trigger.table.name, tokens.at(i + 2).name()};
                i += 2;
            }
        } else if (token.isWord(QLatin1StringView("REFERENCING"))) {
            while (isWordAt(tokens, i + 1, "NEW") || isWordAt(tokens, i + 1, "OLD") || isWordAt(tokens, i + 1, "PARENT")) {
                const QString row = tokens.at(i + 1).name();
                i += isWordAt(tokens, i + 2, "AS") ? 3 : 2;
                if (i >= tokens.size())
                    return -1;
                if (row == u"NEW")
                    trigger.newName = tokens.at(i).name();
                else if (row == u"OLD")
                    trigger.oldName = tokens.at(i).name();
            }
        }
    }
    return -1;
}

QStringList tableColumns(sqlite3 *db, const QualifiedName &table)
{
    QStringList columns;
    SqliteStatement select(db, QStringLiteral("SELECT COLUMN_NAME FROM emu_tab_columns WHERE OWNER = ? AND TABLE_NAME = ? ORDER BY COLUMN_ID"));
    select.bind(1, table.owner).bind(2, table.name);
    while (select.next())
        columns.append(select.value(0).toString());
    return columns;
}

bool TableTrigger::onEvent(DmlEvent event) const
{
    switch (event) {
    case DmlEvent::Insert: return onInsert;
    case DmlEvent::Update: return onUpdate;
    case DmlEvent::Delete: return onDelete;
    }
    return false;
}

bool TableTrigger::firesOn(DmlEvent event, const QStringList &columns) const
{
    if (!onEvent(event))
        return false;
    if (event != DmlEvent::Update || updateColumns.isEmpty())
        return true;
    for (const QString &column : columns) {
        if (updateColumns.contains(column))
            return true;
    }
    return false;
}

std::shared_ptr<const TableTriggers> TriggerCatalog::on(const QString &physicalTable)
{
    if (!m_loaded)
        load();
    return m_tables.value(physicalTable);
}

void TriggerCatalog::load()
{
    m_tables.clear();
    QHash<QString, std::shared_ptr<TableTriggers>> tables;
    SqliteStatement triggers(m_db, QStringLiteral("SELECT t.OWNER, t.TRIGGER_NAME, t.TRIGGER_TYPE, t.TRIGGERING_EVENT, t.TABLE_OWNER, "
                                                  "t.TABLE_NAME, t.WHEN_CLAUSE, t.DESCRIPTION, t.TRIGGER_BODY, o.STATUS "
                                                  "FROM emu_triggers t LEFT JOIN emu_objects o ON o.OWNER = t.OWNER "
                                                  "AND o.OBJECT_NAME = t.TRIGGER_NAME AND o.OBJECT_TYPE = 'TRIGGER' "
                                                  "WHERE t.STATUS = 'ENABLED' AND t.TABLE_NAME IS NOT NULL "
                                                  "ORDER BY t.OWNER, t.TRIGGER_NAME"));
    while (triggers.next()) {
        TableTrigger trigger;
        trigger.name = {triggers.value(0).toString(), triggers.value(1).toString()};
        const QString type = triggers.value(2).toString();
        trigger.timing = type.startsWith(u"AFTER")     ? TableTrigger::After
                       : type.startsWith(u"INSTEAD")   ? TableTrigger::InsteadOf
                       : type.startsWith(u"BEFORE")    ? TableTrigger::Before
                                                       : TableTrigger::Compound;
        trigger.eachRow = type.endsWith(u"EACH ROW") || trigger.timing == TableTrigger::InsteadOf; // always a row's
        const QStringList events = triggers.value(3).toString().split(QStringLiteral(" OR "));
        trigger.onInsert = events.contains(QStringLiteral("INSERT"));
        trigger.onUpdate = events.contains(QStringLiteral("UPDATE"));
        trigger.onDelete = events.contains(QStringLiteral("DELETE"));
        if (!trigger.onInsert && !trigger.onUpdate && !trigger.onDelete)
            continue; // an event trigger of the schema or database
        readTriggerHeader(triggers.value(7).toString(), trigger);
        trigger.table = {triggers.value(4).toString(), triggers.value(5).toString()};
        trigger.when = triggers.value(6).toString();
        trigger.body = triggers.value(8).toString();
        trigger.valid = triggers.value(9).toString() != u"INVALID";
        std::shared_ptr<TableTriggers> &onTable = tables[trigger.table.physical()];
        if (!onTable) {
            onTable = std::make_shared<TableTriggers>();
            onTable->columns = tableColumns(m_db, trigger.table);
        }
        onTable->triggers.push_back(std::move(trigger));
    }
    for (auto it = tables.cbegin(); it != tables.cend(); ++it)
        m_tables.insert(it.key(), it.value());
    m_loaded = true;
}
