#include "platform/oracle/emulator/ddl/ExistenceClause.h"

#include "platform/oracle/emulator/catalog/CatalogObjects.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"

bool ExistenceClause::apply(EmulatorSession &session, QString &sql, SqlTokens &tokens, StatementKind &kind)
{
    const int at = kind.nameIndex;
    const auto word = [&](int pos, const char *text) { return pos < tokens.size() && tokens.at(pos).isWord(QLatin1StringView(text)); };
    if (!word(at, "IF"))
        return true;
    const bool negated = word(at + 1, "NOT");
    const int existsAt = at + (negated ? 2 : 1);
    if (!word(existsAt, "EXISTS") || existsAt + 1 >= tokens.size())
        return true;
    const int end = tokens.at(existsAt).offset + int(tokens.at(existsAt).text.size());
    sql.replace(tokens.at(at).offset, end - tokens.at(at).offset, QString(end - tokens.at(at).offset, u' '));
    tokens = significantTokens(tokenizeSql(sql));
    kind = classifyStatement(tokens);

    QString owner = kind.isPublic ? QStringLiteral("PUBLIC") : session.schema();
    QString name = tokens.at(kind.nameIndex).name();
    if (kind.nameIndex + 2 < tokens.size() && tokens.at(kind.nameIndex + 1).isOperator(QLatin1StringView("."))) {
        owner = name;
        name = tokens.at(kind.nameIndex + 2).name();
    }
    const bool exists = kind.objectType == u"USER" ? session.database().userExists(name)
                                                   : CatalogObjects::exists(session.database().handle(), {owner, name}, kind.objectType);
    return negated ? !exists : exists;
}
