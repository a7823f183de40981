#include "objects/find/ObjectSearch.h"

#include "core/objects/ObjectKinds.h"
#include "objects/find/FoundRows.h"
#include "platform/oracle/sql/MacroExpansion.h"

namespace {

int imageOf(const QString &type)
{
    return GetObjectDefImageIndex(GetObjectTypeFromText(type), oswjNormal);
}

int imageOf(TObjectTypeWj kind)
{
    return GetObjectDefImageIndex(kind, oswjNormal);
}

// The lines of a text split at CR, LF or CR LF.
QList<QStringView> textLines(const QString &text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(QStringView(text).mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(QStringView(text).mid(start));
    return lines;
}

} // namespace

ObjectSearch::ObjectSearch(OracleSession *session)
    : m_query(session)
{
    m_query.setUniDirectional(true);
}

void ObjectSearch::breakExec()
{
    try {
        m_query.breakExec();
    } catch (...) {
        // Nothing runs, or the call ended meanwhile.
    }
}

void ObjectSearch::run(const FindOptions &options, FoundRows &rows, const std::function<void()> &kindDone,
                       const std::atomic<bool> &stop)
{
    m_options = &options;
    m_stop = &stop;
    m_text = options.textForFind();
    m_dbaSourceFailed = false;
    for (FindKind kind : EnabledFindKinds(options)) {
        if (stop)
            break;
        runKind(kind, rows);
        m_query.close();
        if (kindDone)
            kindDone();
    }
}

void ObjectSearch::open(const FindStatement &statement)
{
    QHash<QString, QString> macros;
    for (auto it = statement.macros.cbegin(); it != statement.macros.cend(); ++it)
        macros.insert(it.key().toUpper(), it.value());
    // Macros are expanded here so that the binds they carry become parameters of the text.
    m_query.close();
    m_query.setSql(MacroExpansion(statement.sql, macros).sql());
    for (auto it = statement.binds.cbegin(); it != statement.binds.cend(); ++it)
        m_query.paramByName(it.key()).value = it.value();
    m_query.setFetchRows(statement.fetchRows);
    m_query.open();
}

QString ObjectSearch::text(int field) const
{
    return m_query.value(field).toString();
}

bool ObjectSearch::passes(const QString &value, bool mustContain) const
{
    return PassesMatchMode(value, m_text, m_options->mode, m_options->caseSensitive, mustContain);
}

void ObjectSearch::runKind(FindKind kind, FoundRows &rows)
{
    switch (kind) {
    case FindKind::Names:
        findInObjectNames(rows);
        break;
    case FindKind::Sources:
        findInSources(rows);
        break;
    case FindKind::Views:
        findInViewTexts(rows, QStringLiteral("VIEW"));
        break;
    case FindKind::MViews:
        findInViewTexts(rows, QStringLiteral("MATERIALIZED VIEW"));
        break;
    case FindKind::Schedulers:
        findInSchedulers(rows);
        break;
    default:
        findInTableParts(kind, rows);
        break;
    }
}

void ObjectSearch::findInObjectNames(FoundRows &rows)
{
    const FindStatement statement = FindKindStatement(FindKind::Names, *m_options);
    if (statement.sql.isEmpty())
        return;
    open(statement);
    for (; !m_query.eof() && !*m_stop; m_query.next()) {
        FoundRow row;
        row.Owner = text(0);
        row.Name = text(1);
        row.FullName = row.Owner + u'.' + row.Name;
        // Of a package and its body only the first gets a row.
        if (rows.hasFullName(row.FullName) || !passes(row.Name))
            continue;
        row.Type = text(2);
        row.Img = imageOf(row.Type);
        row.Compiled = m_query.value(3).toDateTime();
        rows.append(std::move(row));
    }
}

void ObjectSearch::findInSources(FoundRows &rows)
{
    FindStatement statement = FindKindStatement(FindKind::Sources, *m_options, m_options->dbaSource);
    if (statement.sql.isEmpty())
        return;
    try {
        open(statement);
    } catch (const std::exception &) {
        if (!m_options->dbaSource || m_options->currentUserScope() || *m_stop)
            throw;
        m_dbaSourceFailed = true;
        open(FindKindStatement(FindKind::Sources, *m_options, false));
    }
    for (; !m_query.eof() && !*m_stop; m_query.next()) {
        const QString line = text(3);
        if (!passes(line))
            continue;
        const QString owner = text(0);
        const QString name = text(1);
        const QString type = text(2);
        const int lineNo = m_query.value(4).toInt();
        const int index = rows.indexOf(owner, name, type);
        if (index >= 0) {
            rows.addLine(index, lineNo);
            continue;
        }
        FoundRow row;
        row.Owner = owner;
        row.Name = name;
        row.FullName = owner + u'.' + name;
        row.Type = type;
        row.Img = imageOf(type);
        row.Lines = u';' + QString::number(lineNo) + u';';
        row.Cnt = 1;
        rows.append(std::move(row));
    }
}

void ObjectSearch::findInViewTexts(FoundRows &rows, const QString &type)
{
    const bool views = type == QLatin1String("VIEW");
    open(FindKindStatement(views ? FindKind::Views : FindKind::MViews, *m_options));
    const Qt::CaseSensitivity cs = m_options->caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (; !m_query.eof() && !*m_stop; m_query.next()) {
        const QString source = text(2);
        if (!source.contains(m_text, cs))
            continue;
        int index = -1;
        const QList<QStringView> lines = textLines(source);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // A line counts only when it holds the text, whatever the mode.
            if (!passes(lines[i].toString(), true))
                continue;
            // The first line of the text is line 2: the CREATE line the editor puts above it.
            const int lineNo = int(i) + 2;
            if (index < 0) {
                // The search by name may have listed the view already: its hits go on that row.
                index = rows.indexOf(text(0), text(1), type);
                if (index >= 0)
                    rows.setSource(index, source);
            }
            if (index >= 0) {
                rows.addLine(index, lineNo);
                continue;
            }
            FoundRow row;
            row.Owner = text(0);
            row.Name = text(1);
            row.FullName = row.Owner + u'.' + row.Name;
            row.Type = type;
            row.Img = imageOf(views ? wjView : wjMaterialized_View);
            row.Lines = u';' + QString::number(lineNo) + u';';
            row.Cnt = 1;
            row.Src = source;
            index = rows.count();
            rows.append(std::move(row));
        }
    }
}

void ObjectSearch::findInTableParts(FindKind kind, FoundRows &rows)
{
    open(FindKindStatement(kind, *m_options));
    // Column names are compared in upper case whatever the case option says, as the query does.
    const QString columnText = m_options->text.toUpper();
    for (; !m_query.eof() && !*m_stop; m_query.next()) {
        FoundRow row;
        row.Owner = text(0);
        const QString table = row.Owner + u'.' + text(1);
        switch (kind) {
        case FindKind::Columns:
            row.Name = text(2);
            if (!PassesMatchMode(row.Name, columnText, m_options->mode, true))
                continue;
            row.Parent = table;
            row.FullName = table + u'.' + row.Name;
            row.Type = QStringLiteral("COLUMN");
            row.Img = imageOf(wjColumn);
            break;
        case FindKind::Constraints:
            row.Name = text(2);
            if (!passes(row.Name))
                continue;
            row.Parent = table;
            row.FullName = row.Owner + u'.' + row.Name;
            row.Type = QStringLiteral("CONSTRAINT");
            row.Img = imageOf(wjConstraint);
            break;
        case FindKind::Comments:
            row.Name = text(3);
            if (!passes(row.Name))
                continue;
            row.Parent = table;
            row.FullName = table;
            row.Type = text(2) + QStringLiteral(" COMMENT");
            row.Img = imageOf(wjTableComment);
            break;
        case FindKind::Indexes:
            row.Name = text(1);
            if (!passes(row.Name))
                continue;
            row.Parent = text(2);
            row.FullName = row.Owner + u'.' + row.Name;
            row.Type = QStringLiteral("INDEX");
            row.Img = imageOf(wjIndex);
            break;
        case FindKind::ColComments:
            row.Name = text(3);
            if (!passes(row.Name))
                continue;
            row.Parent = table + u'.' + text(2);
            row.FullName = row.Parent;
            row.Type = QStringLiteral("COLUMN COMMENT");
            row.Img = imageOf(wjColumnComment);
            break;
        default:
            return;
        }
        rows.append(std::move(row));
    }
}

void ObjectSearch::findInSchedulers(FoundRows &rows)
{
    open(FindKindStatement(FindKind::Schedulers, *m_options));
    const int typeField = m_query.fieldByName(QStringLiteral("T")).index();
    const int ownerField = m_query.fieldByName(QStringLiteral("OWNER")).index();
    const int nameField = m_query.fieldByName(QStringLiteral("N")).index();
    const int commentsField = m_query.fieldByName(QStringLiteral("COMMENTS")).index();
    const int actionField = m_query.fieldByName(QStringLiteral("P1")).index();
    const int conditionField = m_query.fieldByName(QStringLiteral("P2")).index();
    const bool schedulers = m_options->kind("CBSchedulers");
    const bool comments = m_options->kind("CBSchedulersComments");
    // In mode "anywhere" any text passes, but an empty one holds nothing.
    const auto holds = [this](const QString &value) { return !value.isEmpty() && passes(value); };
    for (; !m_query.eof() && !*m_stop; m_query.next()) {
        const QString rawOwner = text(ownerField);
        // "~" marks the objects that belong to no user.
        const QString owner = rawOwner == QLatin1String("~") ? QString() : rawOwner;
        const QString name = text(nameField);
        const QString type = text(typeField);
        if (rows.indexOf(owner, name, type) >= 0)
            continue;
        const bool hit = (schedulers && (holds(text(actionField)) || holds(text(conditionField))))
                         || (comments && holds(text(commentsField)));
        if (!hit)
            continue;
        FoundRow row;
        row.Owner = owner;
        row.Name = name;
        row.FullName = owner.isEmpty() ? name : owner + u'.' + name;
        row.Type = type;
        row.Img = imageOf(type);
        rows.append(std::move(row));
    }
}
