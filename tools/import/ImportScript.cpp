/*
 * Builds the SQL text of an import: the scripts that run before and after the rows, and the INSERT
 * for the rows themselves. The insert's constructor cuts each mapped value into literal text and
 * field references once; every statement is then joined from those pieces, with literals for a
 * given source row or bind names when the row is negative. The source is held by reference and
 * read each time a row's statement is made, so it must outlive the insert. Constraint and trigger
 * statements carry a placeholder for the action word, which lets one list serve both scripts.
 */
#include "tools/import/ImportScript.h"

#include "core/files/TextFile.h"
#include "core/names/ObjectNames.h"
#include "platform/oracle/sql/SqlPlaceholders.h"
#include "tools/import/ImportSource.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// None would come out as "enable" too; appendSwitched returns before that can happen.
QString switchWord(ImportSwitch action)
{
    return action == ImportSwitch::Disable ? QStringLiteral("disable") : QStringLiteral("enable");
}

void appendSwitched(QString &script, ImportSwitch action, const QString &list)
{
    if (action == ImportSwitch::None || list.isEmpty())
        return;
    // Replacing works in place, so it is done on a copy: the caller's list keeps its placeholder
    // and can be written with "disable" first and "enable" later.
    QString lines = list;
    script += lines.replace(importFlag, switchWord(action)) + QLatin1Char('\n');
}

// A missing file does not stop the import; it leaves a comment line in the script. A name made up
// of spaces counts as no file.
void appendScriptFile(QString &script, const QString &fileName, const QString &kind)
{
    QString name = fileName;
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    if (name.isEmpty())
        return;
    if (!QFileInfo::exists(name)) {
        script += QStringLiteral("-- ") + kind + QStringLiteral(" Script file \"") + name + QStringLiteral("\" not found.\n\n");
        return;
    }
    QString text = LoadStringFromFile(name);
    // The closing comment on a line of its own, so that it never joins the file's last statement.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    script += QStringLiteral("-- ") + kind + QStringLiteral(" Script File Begin --\n") + text + QStringLiteral("-- ") +
              kind + QStringLiteral(" Script File End --\n");
}

void finishScript(QString &script)
{
    if (!script.isEmpty())
        script += QLatin1Char('\n');
}

// Accepts "1500", "-2.5" and "1e3"; refuses ".5", "1,000" and text with a leading space, which are
// then written quoted.
bool isPlainNumber(const QString &value)
{
    static const QRegularExpression plain(QStringLiteral("^[+-]?\\d+(\\.\\d+)?([eE][+-]?\\d+)?$"));
    return plain.match(value).hasMatch();
}

// Decides where a name ends in a function: the underscore belongs to the word, so SAL is not found
// inside SAL_OLD.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

ImportStatementLists importStatementLists(const QList<ImportConstraint> &constraints, const QList<ImportTrigger> &triggers)
{
    ImportStatementLists lists;
    for (const ImportConstraint &constraint : constraints) {
        const QString line = QStringLiteral("alter table ") + GetFullVariantObjName(constraint.owner, constraint.table) +
                             QLatin1Char(' ') + importFlag + QStringLiteral(" constraint ") + GetEngName(constraint.name) +
                             QStringLiteral(";\n");
        (constraint.type == QLatin1String("C") ? lists.checks : lists.constraints) += line;
    }
    for (const ImportTrigger &trigger : triggers) {
        lists.triggers += QStringLiteral("alter trigger ") + GetFullVariantObjName(trigger.owner, trigger.name) +
                          QLatin1Char(' ') + importFlag + QStringLiteral(";\n");
    }
    return lists;
}

// Checks and keys are split out of the same constraint list, so either switch, in either script,
// calls for it.
bool needsConstraintList(const ImportScriptOptions &options)
{
    return options.initializing.checks != ImportSwitch::None || options.finalizing.checks != ImportSwitch::None ||
           options.initializing.constraints != ImportSwitch::None || options.finalizing.constraints != ImportSwitch::None;
}

bool needsTriggerList(const ImportScriptOptions &options)
{
    return options.initializing.triggers != ImportSwitch::None || options.finalizing.triggers != ImportSwitch::None;
}

QString GetSQLInitialization(const ImportScriptOptions &options, const ImportStatementLists &lists)
{
    QString script;
    // The switches come before the delete, so that triggers to be disabled no longer fire for it.
    // The user's file comes last and finds the table already emptied.
    appendSwitched(script, options.initializing.checks, lists.checks);
    appendSwitched(script, options.initializing.constraints, lists.constraints);
    appendSwitched(script, options.initializing.triggers, lists.triggers);
    if (options.records == ImportRecords::Delete)
        script += QStringLiteral("delete from ") + options.table + QStringLiteral(";\n\n");
    else if (options.records == ImportRecords::Truncate)
        script += QStringLiteral("truncate table ") + options.table + QStringLiteral(";\n\n");
    appendScriptFile(script, options.initializingScriptFile, QStringLiteral("Initializing"));
    finishScript(script);
    return script;
}

QString GetSQLFinalylization(const ImportScriptOptions &options, const ImportStatementLists &lists)
{
    QString script;
    appendSwitched(script, options.finalizing.checks, lists.checks);
    appendSwitched(script, options.finalizing.constraints, lists.constraints);
    appendSwitched(script, options.finalizing.triggers, lists.triggers);
    appendScriptFile(script, options.finalizingScriptFile, QStringLiteral("Finalizing"));
    finishScript(script);
    return script;
}

// For a NUMBER column 12.5 stays 12.5, while "1,5" becomes '1,5'. Inner quotes are doubled: O'Hara
// becomes 'O''Hara'. An empty number gives empty text, which valueText writes as null when nothing
// else is in the value.
QString importLiteral(const QString &value, const QString &dataType)
{
    if (dataType.compare(QLatin1String("NUMBER"), Qt::CaseInsensitive) == 0 && (value.isEmpty() || isPlainNumber(value)))
        return value;
    QString quoted = value;
    return QLatin1Char('\'') + quoted.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

ImportInsert::ImportInsert(const QList<ImportFieldRow> &rows, const ImportSource &source, const QString &table)
    : m_rows(rows)
    , m_source(source)
{
    // Kept for every mapping row, even those without a destination, because a function may name
    // any row's source and looks it up by row index.
    for (const ImportFieldRow &row : m_rows)
        m_sourceFields.push_back(source.fieldIndex(row.source));
    QStringList columns;
    for (const ImportFieldRow &row : m_rows) {
        if (!row.destination.isEmpty())
            columns << GetEngName(row.destination);
    }
    m_head = QStringLiteral("insert into ") + table + QLatin1Char(' ');
    // Without any destination the column list is left out, and the values fill the table's columns
    // in their own order.
    if (!columns.isEmpty())
        m_head += QLatin1Char('(') + columns.join(QStringLiteral(", ")) + QStringLiteral(")\n");
    m_head += QStringLiteral("values (");
    for (int row = 0; row < int(m_rows.size()); ++row) {
        // Must follow the same rule as the column list above, or the values would shift against
        // the columns.
        if (!columns.isEmpty() && m_rows[row].destination.isEmpty())
            continue;
        const bool function = !m_rows[row].function.isEmpty();
        // A row without a function becomes a single piece that refers to the row itself, so
        // valueText handles both kinds alike.
        m_values.push_back({function ? functionPieces(m_rows[row].function) : Pieces{Piece{{}, row}}, function});
        for (const Piece &piece : m_values.back().pieces) {
            if (piece.row >= 0)
                addBind(piece.row);
        }
    }
    // Binds of the user's own that name a source field read it too.
    for (const QString &name : SqlPlaceholders::names(SqlPlaceholders::binds(arrayStatement()))) {
        // This has to come last: arrayStatement reads the head, the values and the source fields
        // filled in above. A name that matches no source field gets -1, and the runner sends null
        // for it.
        const bool known = std::any_of(m_binds.begin(), m_binds.end(),
                                       [&name](const Bind &bind) { return bind.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (!known)
            m_binds.push_back({name, source.fieldIndex(name)});
    }
}

// A source name that is no valid bind name, or is longer than 30 characters, is replaced by its
// position: row index 2 gives F3.
QString ImportInsert::bindName(int row) const
{
    const QString &name = m_rows[row].source;
    return CheckNameForEngValidIgnoreCase(name) && name.size() <= 30 ? name : QStringLiteral("F") + QString::number(row + 1);
}

void ImportInsert::addBind(int row)
{
    const QString name = bindName(row);
    // A field used in several values is bound once. Case is ignored, as Oracle does for bind
    // names.
    const bool known = std::any_of(m_binds.begin(), m_binds.end(),
                                   [&name](const Bind &bind) { return bind.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (!known)
        m_binds.push_back({name, m_sourceFields[size_t(row)]});
}

// Each row's source name as a whole word, earlier rows first; a name right after ":" is the user's
// bind and stays. The text is cut once, so a value put in is never searched again.
ImportInsert::Pieces ImportInsert::functionPieces(const QString &function) const
{
    std::vector<std::pair<qsizetype, std::pair<qsizetype, int>>> matches; // start, (length, row)
    for (int row = 0; row < int(m_rows.size()); ++row) {
        const QString &name = m_rows[row].source;
        // An empty name would match at every position.
        if (name.isEmpty())
            continue;
        // The search goes on one character after each hit, not after its end, so a refused hit
        // cannot hide a good one that starts within it.
        for (qsizetype at = function.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
             at = function.indexOf(name, at + 1, Qt::CaseInsensitive)) {
            const qsizetype end = at + name.size();
            if ((at > 0 && isWordChar(function[at - 1])) || (end < function.size() && isWordChar(function[end])))
                continue;
            if (at > 0 && function[at - 1] == QLatin1Char(':'))
                continue;
            // With an earlier row named "UNIT PRICE" and a later one named "PRICE", the second is
            // not matched inside the first. Without this the pieces would cover the same text
            // twice.
            const bool overlaps = std::any_of(matches.begin(), matches.end(), [&](const auto &match) {
                return at < match.first + match.second.first && match.first < end;
            });
            if (!overlaps)
                matches.push_back({at, {name.size(), row}});
        }
    }
    // Matches were found row by row, but the cutting below needs them by position. With SAL as row
    // 0 and COMM as row 1, "nvl(SAL, 0) + COMM" has matches at 4 and 14 and gives the pieces
    // "nvl(", row 0, ", 0) + " and row 1.
    std::sort(matches.begin(), matches.end());
    Pieces pieces;
    qsizetype position = 0;
    for (const auto &[start, match] : matches) {
        if (start > position)
            pieces.push_back({function.mid(position, start - position), -1});
        pieces.push_back({{}, match.second});
        position = start + match.first;
    }
    if (position < function.size())
        pieces.push_back({function.mid(position), -1});
    return pieces;
}

QString ImportInsert::valueText(const Value &value, int sourceRow) const
{
    const Pieces &pieces = value.pieces;
    QString text;
    for (const Piece &piece : pieces) {
        if (piece.row < 0) {
            text += piece.text;
            continue;
        }
        const int field = m_sourceFields[size_t(piece.row)];
        // A negative source row asks for the bind form; the source's values are not read then.
        if (sourceRow < 0)
            text += QLatin1Char(':') + bindName(piece.row);
        else if (field >= 0)
            text += importLiteral(m_source.text(sourceRow, field), m_rows[piece.row].dataType);
        else if (!value.isFunction)
            text += importLiteral({}, m_rows[piece.row].dataType);
    }
    // The value keeps its place in the list even when it is empty, as with an empty NUMBER field;
    // otherwise two commas would meet.
    return text.isEmpty() ? QStringLiteral("null") : text;
}

// Two mapped fields may give "insert into EMP (ENAME, SAL)", then on the next line "values
// ('Smith', 800)". The terminator is left to importScriptRows, since the array cursor takes the
// statement without one.
QString ImportInsert::scriptStatement(int sourceRow) const
{
    QStringList values;
    for (const Value &value : m_values)
        values << valueText(value, sourceRow);
    return m_head + values.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString ImportInsert::arrayStatement() const
{
    return scriptStatement(-1);
}

QString importScriptRows(const ImportInsert &insert, int first, int count, int rowCount, const ImportScriptOptions &options)
{
    QString script;
    // At least 1, because the value is a divisor below.
    const int commitEvery = std::max(options.commitEvery, 1);
    const int end = std::min(first + count, rowCount);
    for (int row = first; row < end; ++row) {
        script += insert.scriptStatement(row) + QStringLiteral(";\n");
        // The row number counts over the whole source, not the part, so commits fall in the same
        // places however the script is cut: at 10000, the part starting at row 9000 ends with one.
        if (!options.commitOnlyOnCompletion && (row + 1) % commitEvery == 0)
            script += QStringLiteral("\nCommit;\n\n");
    }
    // Only the part that reaches the last row gets the closing commit.
    if (end < rowCount)
        return script;
    while (!script.isEmpty() && script.back().isSpace())
        script.chop(1);
    // The periodic commit may already have fallen on the last row, as with 4 rows and a commit
    // every 2; a second one is not added then. The trailing space was cut so that this test sees
    // the last word.
    if (!script.endsWith(QLatin1String("Commit;")))
        script += QStringLiteral("\n\nCommit;\n\n");
    finishScript(script);
    return script;
}

QString importScriptText(const ImportInsert &insert, int rowCount, const ImportScriptOptions &options)
{
    // A single part that spans all rows, and so also carries the closing commit.
    return importScriptRows(insert, 0, rowCount, rowCount, options);
}
