#include "tools/export/TSQLExportThread.h"

#include "core/names/ObjectNames.h"
#include "platform/data/DataError.h"
#include "platform/grid/export/TDBGridEhExport.h"
#include "platform/oracle/query/OracleQuery.h"
#include "sqlwindows/export/QueryExportRows.h"

#include <QIODevice>

namespace {

const QString kScriptGap = QStringLiteral("\r\n\r\n");

void writeScriptText(QIODevice &out, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (out.write(bytes) != bytes.size())
        throw DataError(QStringLiteral("Cannot write the export: %1").arg(out.errorString()));
}

// A table's rows as INSERT statements with their commits. A table with no column a literal can
// carry gets a comment line in their place.
class ScriptInsertRows : public TDBGridEhExport
{
public:
    ScriptInsertRows(const QString &tableName, const SqlScriptOptions &options)
        : m_tableName(tableName)
        , m_options(options)
    {
    }

protected:
    void WritePrefix() override
    {
        QStringList names;
        for (int column = 0; column < columns().size(); ++column)
            if (isExportableColumn(columns().at(column))) {
                m_exported.append(column);
                names.append(GetEngName(columns().at(column).name));
            }
        m_head = QStringLiteral("Insert ") + m_options.hints + QStringLiteral("into ") + m_tableName + QStringLiteral(" (")
            + names.join(QStringLiteral(", ")) + QStringLiteral(")\r\nvalues (");
    }

    void WriteRecord() override
    {
        if (m_exported.isEmpty()) {
            if (rowsWritten() == 0)
                Write(QStringLiteral("-- ") + m_tableName + QStringLiteral(": no column to insert") + kScriptGap);
            return;
        }
        m_statement.resize(0);
        m_statement += m_head;
        for (qsizetype i = 0; i < m_exported.size(); ++i) {
            if (i > 0)
                m_statement += u", ";
            const int column = m_exported.at(i);
            appendValueLiteral(m_statement, cell(column), columns().at(column).kind, m_options.literals);
        }
        m_statement += u')';
        m_statement += m_options.endDML;
        m_statement += kScriptGap;
        Write(m_statement);
        if (m_options.commitEvery > 0 && (rowsWritten() + 1) % m_options.commitEvery == 0)
            writeCommit();
    }

    void WriteSuffix() override
    {
        if (rowsWritten() > 0 && !m_exported.isEmpty())
            writeCommit();
    }

private:
    void writeCommit() { Write(QStringLiteral("\r\nCommit") + m_options.endDML + kScriptGap); }

    const QString m_tableName;
    const SqlScriptOptions &m_options;
    QList<int> m_exported;
    QString m_head;
    QString m_statement; // reused from row to row
};

} // namespace

TSQLExportThread::TSQLExportThread(OracleSession &session, ExportOutput output, QList<ScriptTable> tables,
                                   QString where, SqlScriptOptions options)
    : TBaseExportTread(session, std::move(output), std::move(where))
    , m_tables(std::move(tables))
    , m_options(std::move(options))
{
}

void TSQLExportThread::run()
{
    try {
        QIODevice &out = openOutput({});
        for (const ScriptTable &table : m_tables) {
            const qint64 tableStart = outputPosition();
            Q_EMIT tableStarted(table.fullName);
            if (ExportScriptTable(table, out))
                continue;
            // A failing table is cut off whole: a script that drops a table and never fills it again
            // would lose its rows. The tables before it stay.
            if (!ErrMsg.isEmpty() && keepOutputUpTo(tableStart))
                ErrMsg += QStringLiteral("\r\n\r\nThe file holds the tables before ") + table.fullName + u'.';
            break;
        }
        if (ErrMsg.isEmpty())
            finishOutput();
    } catch (...) {
        ErrMsg = outputFailureText(std::current_exception());
    }
}

bool TSQLExportThread::ExportScriptTable(const ScriptTable &table, QIODevice &out)
{
    if (isInterruptionRequested())
        return false;
    QStringList disables;
    if (m_options.disableTriggers) {
        try {
            disables = triggerLines(table, QStringLiteral(" disable"));
        } catch (...) {
            ErrMsg = failureText(std::current_exception());
            return false;
        }
        if (!disables.isEmpty())
            writeScriptText(out, disables.join(QString()) + QStringLiteral("\r\n"));
    }
    if (m_options.dropTables)
        writeScriptText(out, QStringLiteral("Drop table ") + table.fullName + QStringLiteral(" cascade constraints")
                                 + m_options.endDDL + kScriptGap);
    if (m_options.createTables)
        writeScriptText(out, table.createText.trimmed() + kScriptGap);
    if (m_options.truncateTables)
        writeScriptText(out, QStringLiteral("Truncate table ") + table.fullName + m_options.endDML + kScriptGap);
    if (m_options.deleteRecords)
        writeScriptText(out, QStringLiteral("Delete from ") + table.fullName + AWhere + m_options.endDML + kScriptGap);
    if (!exportRows(table, out))
        return false;
    if (!disables.isEmpty()) {
        QStringList enables;
        for (const QString &line : std::as_const(disables))
            enables.append(QString(line).replace(QStringLiteral(" disable") + m_options.endDDL,
                                                 QStringLiteral(" enable") + m_options.endDDL));
        writeScriptText(out, enables.join(QString()) + QStringLiteral("\r\n"));
    }
    return true;
}

QStringList TSQLExportThread::triggerLines(const ScriptTable &table, const QString &action)
{
    const std::unique_ptr<OracleQuery> query = newQuery(
        QStringLiteral("select owner, trigger_name from sys.all_triggers where table_owner = :o and table_name = :n"));
    query->paramByName(QStringLiteral("o")).value = table.owner;
    query->paramByName(QStringLiteral("n")).value = table.name;
    query->setUniDirectional(false);
    query->setFetchAll(true);
    query->open();
    QStringList lines;
    for (int row = 0; row < query->recordCount(); ++row)
        lines.append(QStringLiteral("Alter trigger ")
                     + GetEngName2(query->valueAt(row, 0).toString(), query->valueAt(row, 1).toString()) + action
                     + m_options.endDDL + QStringLiteral("\r\n"));
    return lines;
}

bool TSQLExportThread::exportRows(const ScriptTable &table, QIODevice &out)
{
    const std::unique_ptr<OracleQuery> query = newQuery(QStringLiteral("select * from ") + table.fullName + AWhere);
    try {
        query->open();
    } catch (...) {
        ErrMsg = failureText(std::current_exception());
        return false;
    }
    QueryExportRows rows(*query, fieldNamesOf(*query));
    ScriptInsertRows exporter(table.fullName, m_options);
    exporter.rowWritten = [this](qint64 count) { return rowExported(count); };
    try {
        exporter.ExportToStream(out, rows);
    } catch (const ExportBroken &) {
        return false; // no commit, no trigger enables: the script ends where Break came
    }
    query->close();
    return true;
}
