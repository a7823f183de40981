// The table data import: a generated CSV of 1,000,000 rows x 10 columns (header, commas) parsed
// into the window's table and inserted by array DML (5000 rows an execute, a commit after each) into
// an emulated table with a primary key and two indexes, against the sqlite3 command line's .import
// of the same file into a table of the same columns, key and indexes, in the same run:
//   import_ratio_to_sqlite3  (parse + insert) / sqlite3 .import time (target at most 1.5)
//   parse_s                  the text parsed into the memory table
//   insert_s                 the rows inserted and committed

#include "BenchDatabase.h"
#include "ProgramBenchmarkMain.h"
#include "Stopwatch.h"
#include "core/files/TextFile.h"
#include "platform/data/MemTable.h"
#include "platform/oracle/query/OracleQuery.h"
#include "tools/import/ImportRunner.h"
#include "tools/import/ImportSource.h"
#include "tools/import/TextImportParser.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int importRowCount = 1'000'000;
const QStringList importColumns{"ID", "GRP", "CODE", "AMOUNT", "RATIO", "CREATED", "NAME", "CITY", "NOTE", "FLAG"};

const QString &importCsv(const QTemporaryDir &folder)
{
    static const QString fileName = [&folder] {
        const QString name = folder.filePath(QStringLiteral("big.csv"));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the CSV file");
        QByteArray chunk = importColumns.join(QLatin1Char(',')).toLatin1() + '\n';
        const char *cities[] = {"Lisboa", "Praha", "Tallinn", "Oslo"};
        for (int i = 1; i <= importRowCount; ++i) {
            chunk += QByteArray::number(i) + ',' + QByteArray::number(i % 100) + ',' + QByteArray::number(i % 9973) +
                     ',' + QByteArray::number(double(i % 100000) / 100.0 + 0.25, 'f', 2) + ',' +
                     QByteArray::number(double(i % 1000) / 7.0, 'f', 6) + ",2024-" +
                     QByteArray::number(1 + i % 12).rightJustified(2, '0') + '-' +
                     QByteArray::number(1 + i % 28).rightJustified(2, '0') + ",\"Name " + QByteArray::number(qint64(i) * 7919 % 1000003) +
                     "\"," + cities[i % 4] + ",\"note, " + QByteArray::number(i % 777) + "\"," + (i % 3 ? "Y" : "N") +
                     '\n';
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk);
        return name;
    }();
    return fileName;
}

const char *const importTableDdl =
    "create table big_import (id integer primary key, grp integer, code integer, amount real, ratio real, "
    "created text, name text, city text, note text, flag text)";
const char *const importIndexes[] = {"create index big_import_name on big_import (name)",
                                     "create index big_import_city on big_import (city, grp)"};

// The sqlite3 command line importing the file into a fresh table with the same key and indexes.
double sqliteImportSeconds(const QTemporaryDir &folder, const QString &csv)
{
    const QString db = folder.filePath(QStringLiteral("anchor.db"));
    QFile::remove(db);
    QStringList script{QString::fromLatin1(importTableDdl) + u';'};
    for (const char *index : importIndexes)
        script << QString::fromLatin1(index) + u';';
    script << QStringLiteral(".import --csv --skip 1 ") + csv + QStringLiteral(" big_import");
    QProcess sqlite;
    sqlite.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    sqlite.start(QStringLiteral("sqlite3"), {db});
    sqlite.write(script.join(u'\n').toUtf8() + '\n');
    sqlite.closeWriteChannel();
    if (!sqlite.waitForFinished(-1) || sqlite.exitCode() != 0)
        qFatal("sqlite3 failed; install the sqlite3 package");
    return double(timer.nsecsElapsed()) / 1e9;
}

void execute(OracleSession &session, const QString &sql)
{
    OracleQuery query(&session);
    query.setSql(sql);
    query.execute();
}

void BM_Import(benchmark::State &state)
{
    static QTemporaryDir folder;
    const QString &csv = importCsv(folder);
    static BenchDatabase database;
    OracleSession &session = database.session();
    static const bool created = [&session] {
        execute(session, QString::fromLatin1(importTableDdl)
                             .replace(QLatin1String("integer"), QLatin1String("number"))
                             .replace(QLatin1String("real"), QLatin1String("number"))
                             .replace(QLatin1String("text"), QLatin1String("varchar2(40)")));
        for (const char *index : importIndexes)
            execute(session, QString::fromLatin1(index));
        return true;
    }();
    benchmark::DoNotOptimize(created);
    QFile file(csv);
    file.open(QIODevice::ReadOnly);
    const QString text = DecodeTextFileBytes(file.readAll());
    TextImportOptions options;
    options.delimiter = QLatin1Char(',');
    QList<ImportFieldRow> mapping;
    for (const QString &column : importColumns)
        mapping.append({column, column, {}, QStringLiteral("VARCHAR2"), 0});
    ImportRunRequest request;
    request.options.table = QStringLiteral("BIG_IMPORT");
    request.arraySize = 5000;
    for (auto _ : state) {
        execute(session, QStringLiteral("truncate table big_import"));
        const double anchor = sqliteImportSeconds(folder, csv);
        MemTable table;
        const double parse = secondsOf([&] { parseTextData(text, options, {}, table); });
        const DataSetImportSource source(table);
        const ImportInsert insert(mapping, source, request.options.table);
        ImportRunResult result;
        const double insertSeconds = secondsOf([&] { result = ImportRunner(session, insert, source, request).run(); });
        if (result.failure || result.rows != importRowCount)
            state.SkipWithError(result.failure.value_or(QStringLiteral("not every row was sent")).toStdString().c_str());
        state.SetIterationTime(parse + insertSeconds);
        state.counters["sqlite3_s"] = anchor;
        state.counters["parse_s"] = parse;
        state.counters["insert_s"] = insertSeconds;
        state.counters["import_ratio_to_sqlite3"] = (parse + insertSeconds) / anchor;
    }
}

} // namespace

BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv);
}
