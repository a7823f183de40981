#include "shell/connections/ConnectionString.h"

namespace {

int modeIndexOfWords(const QString &words)
{
    const QString mode = words.trimmed().toLower();
    if (mode == QLatin1String("as sysdba"))
        return 1;
    if (mode == QLatin1String("as sysoper"))
        return 2;
    return 0;
}

// The first "@" with an even number of double quotes before it; -1 when none.
qsizetype databaseSeparator(const QString &text)
{
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('"'))
            quoted = !quoted;
        else if (text[i] == QLatin1Char('@') && !quoted)
            return i;
    }
    return -1;
}

void applyDatabase(LogonFields &fields, const QString &database, bool directPage)
{
    if (!directPage) {
        fields.database = database;
        return;
    }
    const qsizetype colon = database.indexOf(QLatin1Char(':'));
    fields.host = database.left(colon);
    const QString rest = colon < 0 ? QString() : database.mid(colon + 1);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    fields.port = rest.left(slash);
    fields.serviceName = slash < 0 ? QString() : rest.mid(slash + 1);
}

} // namespace

void UsernameIsConnectionString(LogonFields &fields, bool directPage)
{
    QString text = fields.userName;
    int modeIndex = 0;
    if (const qsizetype blank = text.indexOf(QLatin1Char(' ')); blank >= 0) {
        modeIndex = modeIndexOfWords(text.mid(blank + 1));
        text = text.left(blank);
    }
    if (!text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('@')))
        return;

    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        fields.userName = text.left(slash);
        const QString credentials = text.mid(slash + 1);
        const qsizetype at = databaseSeparator(credentials);
        fields.password = credentials.left(at);
        if (at >= 0)
            applyDatabase(fields, credentials.mid(at + 1), directPage);
    } else {
        // "user@database": the password field keeps what was typed there.
        const qsizetype at = text.indexOf(QLatin1Char('@'));
        fields.userName = text.left(at);
        applyDatabase(fields, text.mid(at + 1), directPage);
    }
    fields.modeIndex = modeIndex;
}

QString WithoutEnclosingQuotes(const QString &text)
{
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return text;
}
