#include "platform/oracle/emulator/ddl/ProgramUnitCheck.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/PlsqlEngine.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/sql/SqlToken.h"

namespace {

CompileMessage messageAt(const QString &text, int offset, const QString &message, int number)
{
    const QString before = text.left(offset);
    const int line = int(before.count(u'\n')) + 1;
    const int position = offset - int(before.lastIndexOf(u'\n'));
    return {line, position, message, number};
}

bool hasBody(const QString &type)
{
    return type == u"PROCEDURE" || type == u"FUNCTION" || type == u"PACKAGE BODY" || type == u"TRIGGER" || type == u"TYPE BODY";
}

struct Parameter
{
    QString name;
    QString mode = QStringLiteral("IN");
    QString type;
    bool defaulted = false;
};

// The parameters inside the parenthesis at `pos`; `pos` moves past it.
QList<Parameter> readParameters(const SqlTokens &tokens, int &pos)
{
    QList<Parameter> parameters;
    if (pos >= tokens.size() || !tokens.at(pos).isOperator(QLatin1StringView("(")))
        return parameters;
    int depth = 0;
    Parameter current;
    int wordIndex = 0;
    for (; pos < tokens.size(); ++pos) {
        const SqlToken &token = tokens.at(pos);
        if (token.isOperator(QLatin1StringView("("))) {
            if (depth++ == 0)
                continue;
        } else if (token.isOperator(QLatin1StringView(")"))) {
            if (--depth == 0) {
                parameters.append(current);
                ++pos;
                break;
            }
        }
        if (depth != 1)
            continue;
        if (token.isOperator(QLatin1StringView(","))) {
            parameters.append(current);
            current = Parameter();
            wordIndex = 0;
            continue;
        }
        if (token.isOperator(QLatin1StringView(":=")) || token.isWord(QLatin1StringView("DEFAULT"))) {
            current.defaulted = true;
            wordIndex = 99;
            continue;
        }
        if (wordIndex == 99)
            continue;
        if (wordIndex == 0) {
            current.name = token.name();
        } else if (token.isWord(QLatin1StringView("IN")) || token.isWord(QLatin1StringView("OUT"))) {
            current.mode = current.mode == u"IN" && token.isWord(QLatin1StringView("OUT")) && tokens.at(pos - 1).isWord(QLatin1StringView("IN"))
                ? QStringLiteral("IN/OUT")
                : token.name();
        } else if (!token.isWord(QLatin1StringView("NOCOPY")) && current.type.isEmpty()) {
            current.type = token.name();
        } else if (!current.type.isEmpty() && (token.isOperator(QLatin1StringView(".")) || token.isOperator(QLatin1StringView("%"))
                                               || tokens.at(pos - 1).isOperator(QLatin1StringView("."))
                                               || tokens.at(pos - 1).isOperator(QLatin1StringView("%")))) {
            current.type += token.kind == SqlToken::Operator ? token.text : token.name();
        }
        ++wordIndex;
    }
    return parameters;
}

// The dictionary's data type for a declared type; "table.column%TYPE" is looked up.
QString dataType(EmulatorSession &session, const QString &declared)
{
    if (declared == u"BOOLEAN")
        return QStringLiteral("PL/SQL BOOLEAN");
    if (!declared.endsWith(QLatin1StringView("%TYPE")))
        return declared == u"INTEGER" || declared == u"PLS_INTEGER" || declared == u"BINARY_INTEGER" ? QStringLiteral("NUMBER") : declared;
    const QStringList parts = declared.chopped(5).split(u'.');
    if (parts.size() < 2)
        return QStringLiteral("VARCHAR2");
    const auto table = session.database().resolveTable(session.schema(), parts.size() > 2 ? parts.first() : QString(), parts.at(parts.size() - 2));
    if (!table)
        return QStringLiteral("VARCHAR2");
    const QVariant type = selectSqliteValue(session.database().handle(),
                                            QStringLiteral("SELECT DATA_TYPE FROM emu_tab_columns WHERE OWNER = ? AND TABLE_NAME = ? "
                                                           "AND COLUMN_NAME = ?"),
                                            {table->owner, table->name, parts.last()});
    return type.isValid() ? type.toString() : QStringLiteral("VARCHAR2");
}

void recordRoutine(EmulatorSession &session, const QualifiedName &unit, const QString &package, const SqlTokens &tokens, int pos,
                   int subprogramId)
{
    const bool function = tokens.at(pos).isWord(QLatin1StringView("FUNCTION"));
    const QString routine = tokens.value(pos + 1).name();
    pos += 2;
    const QList<Parameter> parameters = readParameters(tokens, pos);
    sqlite3 *db = session.database().handle();
    const QVariant packageName = package.isEmpty() ? QVariant() : QVariant(package);
    const auto insert = [&](const QVariant &name, int position, const QString &type, const QString &mode, bool defaulted) {
        execSqlite(db, QStringLiteral("INSERT INTO emu_arguments VALUES (?, ?, ?, NULL, ?, ?, ?, ?, ?, ?, NULL, NULL, NULL, NULL)"),
                   {unit.owner, packageName, routine, subprogramId, name, position, dataType(session, type), defaulted ? "Y" : "N", mode});
    };
    if (function && pos + 1 < tokens.size() && tokens.at(pos).isWord(QLatin1StringView("RETURN")))
        insert(QVariant(), 0, tokens.at(pos + 1).name(), QStringLiteral("OUT"), false);
    for (int i = 0; i < parameters.size(); ++i)
        insert(parameters.at(i).name, i + 1, parameters.at(i).type, parameters.at(i).mode, parameters.at(i).defaulted);
}

void recordTrigger(EmulatorSession &session, const QualifiedName &unit, const QString &text, const SqlTokens &tokens)
{
    int pos = 2;
    if (pos < tokens.size() && tokens.at(pos).isOperator(QLatin1StringView(".")))
        pos += 2;
    QString timing = tokens.value(pos).name();
    if (timing == u"INSTEAD")
        timing = QStringLiteral("INSTEAD OF"), ++pos;
    ++pos;
    QStringList events;
    QStringList systemEvents;
    while (pos < tokens.size() && !tokens.at(pos).isWord(QLatin1StringView("ON"))) {
        if (tokens.at(pos).isWord(QLatin1StringView("INSERT")) || tokens.at(pos).isWord(QLatin1StringView("UPDATE"))
            || tokens.at(pos).isWord(QLatin1StringView("DELETE")))
            events.append(tokens.at(pos).name());
        if (!tokens.at(pos).isWord(QLatin1StringView("OR")))
            systemEvents.append(tokens.at(pos).name());
        ++pos;
    }
    ++pos;
    QualifiedName table{unit.owner, tokens.value(pos).name()};
    if (pos + 2 < tokens.size() && tokens.at(pos + 1).isOperator(QLatin1StringView("."))) {
        table = {table.name, tokens.at(pos + 2).name()};
        pos += 2;
    }
    // A system event trigger fires on events of a schema or of the database, not on a table's rows.
    const bool onDatabase = table.name == u"DATABASE";
    const bool onSchema = table.name == u"SCHEMA";
    QString baseType = QStringLiteral("TABLE");
    QVariant tableName = table.name;
    if (onDatabase || onSchema) {
        baseType = table.name;
        table.owner = onDatabase ? QStringLiteral("SYS") : table.owner;
        tableName = QVariant();
        events = systemEvents;
        timing += QStringLiteral(" EVENT");
    }
    bool eachRow = false;
    bool disabled = false; // CREATE TRIGGER ... DISABLE: made, but not to fire
    QString when;
    int bodyAt = -1;
    for (int i = pos; i < tokens.size(); ++i) {
        if (tokens.at(i).isWord(QLatin1StringView("ROW")) && tokens.at(i - 1).isWord(QLatin1StringView("EACH")))
            eachRow = true;
        if (tokens.at(i).isWord(QLatin1StringView("DISABLE")) || tokens.at(i).isWord(QLatin1StringView("ENABLE")))
            disabled = tokens.at(i).isWord(QLatin1StringView("DISABLE"));
        if (tokens.at(i).isWord(QLatin1StringView("WHEN")) && i + 1 < tokens.size()) {
            const int start = tokens.at(i + 1).offset;
            int depth = 0;
            for (int j = i + 1; j < tokens.size(); ++j) {
                depth += tokens.at(j).isOperator(QLatin1StringView("(")) ? 1 : (tokens.at(j).isOperator(QLatin1StringView(")")) ? -1 : 0);
                if (depth == 0) {
                    when = text.mid(start + 1, tokens.at(j).offset - start - 1).trimmed();
                    i = j;
                    break;
                }
            }
        }
        if (tokens.at(i).isWord(QLatin1StringView("DECLARE")) || tokens.at(i).isWord(QLatin1StringView("BEGIN"))) {
            bodyAt = tokens.at(i).offset;
            break;
        }
    }
    const QString description = text.mid(text.indexOf(u' ') + 1, (bodyAt < 0 ? text.size() : bodyAt) - text.indexOf(u' ') - 1).trimmed();
    if (!onDatabase && !onSchema)
        timing += eachRow ? QStringLiteral(" EACH ROW") : QStringLiteral(" STATEMENT");
    execSqlite(session.database().handle(), QStringLiteral("INSERT OR REPLACE INTO emu_triggers VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                                           "?, ?, ?)"),
               {unit.owner, unit.name, timing, events.join(QLatin1StringView(" OR ")), table.owner, baseType, tableName,
                QStringLiteral("REFERENCING NEW AS NEW OLD AS OLD"), when.isEmpty() ? QVariant() : QVariant(when),
                disabled ? QStringLiteral("DISABLED") : QStringLiteral("ENABLED"), QString(description + u'\n'), bodyAt < 0 ? QString() : text.mid(bodyAt)});
}

} // namespace

QList<CompileMessage> checkProgramUnit(EmulatorSession &session, const QualifiedName &unit, const QString &type, const QString &text)
{
    if (type == u"PACKAGE BODY" || type == u"TYPE BODY") {
        const QString spec = type.section(u' ', 0, 0);
        const bool specExists = selectSqliteValue(session.database().handle(),
                                                  QStringLiteral("SELECT 1 FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? "
                                                                 "AND OBJECT_TYPE = ?"),
                                                  {unit.owner, unit.name, spec})
                                    .isValid();
        if (!specExists)
            return {{1, 1, QStringLiteral("PLS-00304: cannot compile body of '%1' without its specification").arg(unit.name), 304}};
    }
    // The interpreter's compiler knows these units whole, and a trigger's body.
    const bool wholeUnit = type == u"PROCEDURE" || type == u"FUNCTION" || type == u"PACKAGE" || type == u"PACKAGE BODY" || type == u"TYPE BODY";
    if (wholeUnit || type == u"TRIGGER") {
        const std::vector<CompileProblem> problems = session.database().plsql().compileProblems(session, unit.owner, unit.name, type, text);
        if (!problems.empty() || wholeUnit) {
            QList<CompileMessage> messages;
            for (const CompileProblem &problem : problems)
                messages.append({problem.line, problem.column, problem.text, problem.number});
            return messages;
        }
    }
    const SqlTokens tokens = significantTokens(tokenizeSql(text));
    int blocks = 0;
    int parentheses = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        const SqlToken &token = tokens.at(i);
        const bool afterEnd = i > 0 && tokens.at(i - 1).isWord(QLatin1StringView("END"));
        if (token.isOperator(QLatin1StringView("(")))
            ++parentheses;
        else if (token.isOperator(QLatin1StringView(")")) && --parentheses < 0)
            return {messageAt(text, token.offset, QStringLiteral("PLS-00103: Encountered the symbol \")\""), 103)};
        else if (!afterEnd && (token.isWord(QLatin1StringView("BEGIN")) || token.isWord(QLatin1StringView("IF"))
                               || token.isWord(QLatin1StringView("LOOP")) || token.isWord(QLatin1StringView("CASE"))))
            ++blocks;
        else if (token.isWord(QLatin1StringView("END")) && --blocks < 0)
            return {messageAt(text, token.offset, QStringLiteral("PLS-00103: Encountered the symbol \"END\""), 103)};
    }
    const bool needsEnd = hasBody(type) || type == u"PACKAGE";
    const bool ended = !tokens.isEmpty() && tokens.last().isOperator(QLatin1StringView(";"));
    if (parentheses != 0 || blocks != 0 || (needsEnd && !ended)) {
        return {messageAt(text, int(text.trimmed().size()),
                          QStringLiteral("PLS-00103: Encountered the symbol \"end-of-file\" when expecting one of the following:\n\n"
                                         "   ; <an identifier> <a double-quoted delimited-identifier>"),
                          103)};
    }
    return {};
}

void recordProgramUnitDetails(EmulatorSession &session, const QualifiedName &unit, const QString &type, const QString &text)
{
    const SqlTokens tokens = significantTokens(tokenizeSql(text));
    if (type == u"TRIGGER") {
        recordTrigger(session, unit, text, tokens);
        return;
    }
    if (type == u"PROCEDURE" || type == u"FUNCTION") {
        recordRoutine(session, unit, QString(), tokens, 0, 1);
        return;
    }
    if (type != u"PACKAGE")
        return;
    int subprogramId = 0;
    int depth = 0;
    for (int i = 2; i < tokens.size(); ++i) {
        depth += tokens.at(i).isOperator(QLatin1StringView("(")) ? 1 : (tokens.at(i).isOperator(QLatin1StringView(")")) ? -1 : 0);
        if (depth == 0 && (tokens.at(i).isWord(QLatin1StringView("PROCEDURE")) || tokens.at(i).isWord(QLatin1StringView("FUNCTION"))))
            recordRoutine(session, unit, unit.name, tokens, i, ++subprogramId);
    }
}
