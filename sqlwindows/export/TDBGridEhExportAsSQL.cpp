#include "sqlwindows/export/TDBGridEhExportAsSQL.h"

#include "core/names/ObjectNames.h"
#include "core/preferences/DisplayFormats.h"
#include "core/settings/SettingsStore.h"
#include "core/text/StringLists.h"
#include "platform/data/DataError.h"
#include "sqlwindows/export/InListCondition.h"

#include <QTemporaryFile>

namespace {

QString rightPadded(const QString &name, qsizetype width)
{
    return name.leftJustified(width, u' ');
}

qsizetype longest(const QStringList &names)
{
    qsizetype width = 0;
    for (const QString &name : names)
        width = std::max(width, name.size());
    return width;
}

} // namespace

SqlExportPreferences SqlExportPreferences::fromPreferences(const SettingsStore &settings)
{
    return {EndDMLChar(settings), settings.boolean(QStringLiteral("CBExportAddCommitIntoScriptAfterDMLStatements")),
            SqlLiteralFormat::fromPreferences(settings)};
}

TDBGridEhExportAsSQL::TDBGridEhExportAsSQL(SqlExportPreferences preferences)
    : m_preferences(std::move(preferences))
{
}

TDBGridEhExportAsSQL::~TDBGridEhExportAsSQL() = default;

std::unique_ptr<TDBGridEhExportAsSQL> TDBGridEhExportAsSQL::create(TwjExportType kind, SqlExportPreferences preferences)
{
    std::unique_ptr<TDBGridEhExportAsSQL> exporter;
    switch (kind) {
    case etSQL_InsertAllWj: exporter = std::make_unique<TDBGridEhExportAsSQL_InsertAll>(std::move(preferences)); break;
    case etSQL_InsertAsSelectWj: exporter = std::make_unique<TDBGridEhExportAsSQL_InsertAsSelect>(std::move(preferences)); break;
    case etSQL_UpdateWj: exporter = std::make_unique<TDBGridEhExportAsSQL_Update>(std::move(preferences)); break;
    case etSQL_MergeWj:
    case etSQL_MergeInsertWj: exporter = std::make_unique<TDBGridEhExportAsSQL_Merge>(std::move(preferences)); break;
    default: exporter = std::make_unique<TDBGridEhExportAsSQL>(std::move(preferences)); break;
    }
    exporter->ExportType = kind;
    return exporter;
}

void TDBGridEhExportAsSQL::resolveColumns()
{
    m_exported.clear();
    m_nonKey.clear();
    m_keys.clear();
    QStringList exportedNames;
    for (int column = 0; column < columns().size(); ++column)
        if (isExportableColumn(columns().at(column))) {
            m_exported.append(column);
            exportedNames.append(columns().at(column).name.toUpper());
        }
    if (!isKeyedSqlExportType(ExportType))
        return;
    // Key names as typed match the grid's columns without regard to case or surrounding quotes.
    for (const QString &key : std::as_const(KeyColumns)) {
        const int found = FindInStringList(DeleteKavichki(key.trimmed()).toUpper(), exportedNames, false);
        if (found >= 0 && !m_keys.contains(m_exported.at(found)))
            m_keys.append(m_exported.at(found));
    }
    for (const int column : std::as_const(m_exported))
        if (!m_keys.contains(column))
            m_nonKey.append(column);
}

void TDBGridEhExportAsSQL::WritePrefix()
{
    resolveColumns();
    if (isKeyedSqlExportType(ExportType) && m_keys.isEmpty())
        throw DataError(QStringLiteral("Key or unique columns not found"));
    bFirstRow = true;
    iRow = 0;
    m_deleteKeys.clear();
    m_insertHead = QStringLiteral("insert ") + HintsStr + QStringLiteral("into ") + TableName + QStringLiteral(" (")
        + Names(m_exported) + u')' + CrLf + QStringLiteral("values (");
    if (SetDefineOff)
        Write(QString(QStringLiteral("set define off") + CrLf + CrLf));
    if (ExportType == etSQL_InsertDeleteWj) {
        m_inserts = std::make_unique<QTemporaryFile>();
        if (!m_inserts->open())
            throw DataError(QStringLiteral("Cannot create a temporary file: %1").arg(m_inserts->errorString()));
    }
}

void TDBGridEhExportAsSQL::Emit(QStringView text)
{
    if (!m_inserts) {
        Write(text);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    if (m_inserts->write(bytes) != bytes.size())
        throw DataError(QStringLiteral("Cannot write a temporary file: %1").arg(m_inserts->errorString()));
}

QString TDBGridEhExportAsSQL::Value(int column) const
{
    return GetValueFromFieldWj(cell(column), columns().at(column).kind, m_preferences.literals);
}

QString TDBGridEhExportAsSQL::Name(int column) const
{
    return GetEngName(columns().at(column).name);
}

QString TDBGridEhExportAsSQL::Names(const QList<int> &list) const
{
    QStringList names;
    for (const int column : list)
        names.append(Name(column));
    return names.join(QStringLiteral(", "));
}

QString TDBGridEhExportAsSQL::Values(const QList<int> &list) const
{
    QStringList values;
    for (const int column : list)
        values.append(Value(column));
    return values.join(QStringLiteral(", "));
}

QString TDBGridEhExportAsSQL::KeyMatch(const QString &prefix, int column) const
{
    const QString literal = Value(column);
    return prefix + Name(column) + (literal == QLatin1String("Null") ? QStringLiteral(" is null") : QString(QStringLiteral(" = ") + literal));
}

void TDBGridEhExportAsSQL::WriteRecord()
{
    // Into one reused buffer: a row makes no string of its own.
    m_statement.resize(0);
    m_statement += m_insertHead;
    for (qsizetype i = 0; i < m_exported.size(); ++i) {
        if (i > 0)
            m_statement += u", ";
        const int column = m_exported.at(i);
        appendValueLiteral(m_statement, cell(column), columns().at(column).kind, m_preferences.literals);
    }
    m_statement += u')';
    m_statement += Terminator();
    m_statement += u"\r\n\r\n";
    Emit(m_statement);
    if (ExportType == etSQL_InsertDeleteWj) {
        QStringList keyValues;
        for (const int column : std::as_const(m_keys))
            keyValues.append(Value(column));
        m_deleteKeys.append(keyValues);
    }
    WriteCommit();
}

void TDBGridEhExportAsSQL::WriteCommit()
{
    bFirstRow = false;
    if (CommitEveryRows < 1 || !commitsBetweenRows())
        return;
    if (++iRow % CommitEveryRows == 0)
        Emit(QString(CrLf + QStringLiteral("commit") + Terminator() + CrLf + CrLf));
}

void TDBGridEhExportAsSQL::writeDeleteAhead()
{
    std::unique_ptr<QTemporaryFile> inserts = std::move(m_inserts);
    if (!m_deleteKeys.isEmpty()) {
        QStringList names;
        for (const int column : std::as_const(m_keys))
            names.append(Name(column));
        Write(QString(QStringLiteral("delete from ") + TableName + CrLf + QStringLiteral("where ")
                      + InListCondition(names, m_deleteKeys) + Terminator() + CrLf + CrLf));
    }
    inserts->seek(0);
    while (!inserts->atEnd())
        Write(QString::fromUtf8(inserts->readLine()));
}

void TDBGridEhExportAsSQL::WriteSuffix()
{
    if (ExportType == etSQL_InsertDeleteWj)
        writeDeleteAhead();
    if (m_preferences.commitAtEnd && !bFirstRow)
        Write(QString(QStringLiteral("Commit") + Terminator() + CrLf));
}

void TDBGridEhExportAsSQL_InsertAll::WriteRecord()
{
    if (bFirstRow)
        Write(QString(QStringLiteral("insert ") + HintsStr + QStringLiteral("all") + CrLf));
    Write(QString(QStringLiteral("into ") + TableName + QStringLiteral(" (") + Names(Exported()) + u')' + CrLf
                  + QStringLiteral("values (") + Values(Exported()) + u')' + CrLf));
    WriteCommit();
}

void TDBGridEhExportAsSQL_InsertAll::WriteSuffix()
{
    if (!bFirstRow)
        Write(QString(QStringLiteral("select * from dual") + Terminator() + CrLf + CrLf));
    TDBGridEhExportAsSQL::WriteSuffix();
}

void TDBGridEhExportAsSQL_InsertAsSelect::WriteRecord()
{
    QString text;
    if (bFirstRow) {
        text = QStringLiteral("insert ") + HintsStr + QStringLiteral("into ") + TableName + QStringLiteral(" (")
            + Names(Exported()) + u')' + CrLf + QStringLiteral("select ");
        QStringList aliased;
        for (const int column : Exported())
            aliased.append(Value(column) + QStringLiteral(" as ") + Name(column));
        text += aliased.join(QStringLiteral(", "));
    } else {
        text = CrLf + QStringLiteral("union all") + CrLf + QStringLiteral("select ") + Values(Exported());
    }
    Write(QString(text + QStringLiteral(" from dual")));
    WriteCommit();
}

void TDBGridEhExportAsSQL_InsertAsSelect::WriteSuffix()
{
    if (!bFirstRow)
        Write(QString(Terminator() + CrLf + CrLf));
    TDBGridEhExportAsSQL::WriteSuffix();
}

void TDBGridEhExportAsSQL_Update::WriteRecord()
{
    // A row whose every column is a key changes nothing: no statement.
    if (NonKey().isEmpty()) {
        WriteCommit();
        return;
    }
    QStringList names;
    for (const int column : NonKey())
        names.append(Name(column));
    const qsizetype width = longest(names);
    QString text = QStringLiteral("update ") + HintsStr;
    if (!HintsStr.isEmpty())
        text = text.trimmed() + CrLf + QStringLiteral("  ");
    text += TableName + CrLf + QStringLiteral("set");
    QStringList assignments;
    for (qsizetype i = 0; i < NonKey().size(); ++i)
        assignments.append(CrLf + QStringLiteral("  ") + rightPadded(names.at(i), width) + QStringLiteral(" = ")
                           + Value(NonKey().at(i)));
    text += assignments.join(u',') + CrLf + QStringLiteral("where");
    for (qsizetype i = 0; i < Keys().size(); ++i)
        text += CrLf + KeyMatch(i == 0 ? QStringLiteral("  ") : QStringLiteral("  and "), Keys().at(i));
    Write(QString(text + Terminator() + CrLf + CrLf));
    WriteCommit();
}

void TDBGridEhExportAsSQL_Merge::WriteRecord()
{
    QStringList conditions;
    for (const int column : Keys())
        conditions.append(KeyMatch(QStringLiteral("t."), column));
    const QList<int> inserted = Keys() + NonKey();
    QString text = QStringLiteral("merge ") + HintsStr + QStringLiteral("into ") + TableName + QStringLiteral(" t using dual on (")
        + conditions.join(QStringLiteral(" and ")) + u')' + CrLf + QStringLiteral("  when not matched then") + CrLf
        + QStringLiteral("    insert (") + Names(inserted) + u')' + CrLf + QStringLiteral("    values (") + Values(inserted)
        + u')' + CrLf;
    if (ExportType == etSQL_MergeWj && !NonKey().isEmpty()) {
        QStringList names;
        for (const int column : NonKey())
            names.append(Name(column));
        const qsizetype width = longest(names);
        QStringList lines;
        for (qsizetype i = 0; i < NonKey().size(); ++i)
            lines.append(QStringLiteral("      ") + rightPadded(names.at(i), width) + QStringLiteral(" = ") + Value(NonKey().at(i)));
        text += QStringLiteral("  when matched then") + CrLf + QStringLiteral("    update set") + CrLf
            + lines.join(u',' + CrLf);
    }
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    Write(QString(text + Terminator() + CrLf + CrLf));
    WriteCommit();
}
