/*
 * Keeps the table of run statements and moves it to and from an XML file. A load runs on a worker,
 * and methods that use the table call waitForLoad first, which hands the rows to takeLoaded once.
 * Additions and completions run inside withEveryEntry, because a filter or another sort order
 * would hide or misplace the rows they look for. insertEntry finds duplicates through m_idsByKey,
 * which loads, edits and deletions invalidate by clearing m_indexed. bSQLHistoryChanged decides
 * whether a save writes; a background save clears it at the start, and settleSave sets it again on
 * failure.
 */
#include "sqlwindows/history/SQLStatementsHistory.h"

#include "core/data/TMemTableEhHelper.h"
#include "core/errors/Error.h"
#include "core/files/SettingsDir.h"
#include "platform/oracle/sql/PasswordMask.h"
#include "platform/tasks/WorkerThreads.h"
#include "sqlwindows/QuerySelectResult.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// IDs grow with each addition, so descending ID means newest first. withEveryEntry compares the
// table's order with this text to see whether the list was sorted otherwise.
const QString NewestFirst = QStringLiteral("ID DESC");
const QString ShownField = QStringLiteral("StatementForShow");

// Statements that are one and the same to the history: equal one-line forms (GetMinSQLText, which
// every entry keeps as the shown field), letter case aside.
QString keyOf(const QString &compact)
{
    return compact.toCaseFolded();
}

// Runs on a worker, so it fills a table of its own and returns plain values. Failures travel back
// as text in `error`, for the thread that takes the result to report.
LoadedStatementHistory readHistoryFile(const QString &fileName)
{
    LoadedStatementHistory loaded;
    try {
        MemTable file;
        for (const FieldDef &def : StatementHistoryFileFields())
            file.addField(def);
        file.open();
        TMemTableEhHelper::LoadFromXMLFile(file, fileName);
        // Only the first 300 rows are taken; as the file is written newest first, a longer one
        // loses its oldest entries.
        const int rows = std::min(file.recordCount(), SQLStatementsHistory::MaxEntries);
        loaded.rows.reserve(size_t(rows));
        for (int row = 0; row < rows; ++row) {
            QVariantList values;
            for (int field = 0; field < file.fieldCount(); ++field)
                values.append(file.valueAt(row, field));
            loaded.rows.push_back(std::move(values));
        }
    } catch (const Error &error) {
        // Assigning a whole new value also discards rows read before the failure, so a result
        // never carries both rows and an error.
        loaded = {{}, error.message()};
    } catch (const std::exception &error) {
        loaded = {{}, QStringLiteral("Cannot read the file \"%1\": %2").arg(fileName, QString::fromLocal8Bit(error.what()))};
    }
    return loaded;
}

// The field is null until a statement is completed; 0 equals none of the SqlFunctionCode values,
// so such an entry falls under "other".
int sqlTypeOf(const QVariant &value)
{
    return value.isNull() ? 0 : value.toInt();
}

} // namespace

// The worker's table, the live table and the saved copy are all built from this list, and rows
// move between them by position. A new or moved field therefore shifts the meaning of values
// copied by index, such as row[0] for the ID in takeLoaded.
QList<FieldDef> StatementHistoryFileFields()
{
    return {
        {QStringLiteral("ID"), FieldKind::AutoInc},
        {QStringLiteral("Connection"), FieldKind::String, 200},
        {QStringLiteral("StartTime"), FieldKind::DateTime},
        {QStringLiteral("Statement"), FieldKind::String, SQLStatementsHistory::MaxStatementLength},
        {QStringLiteral("StartTimeCardinal"), FieldKind::LargeInt},
        {QStringLiteral("ExecutionTime"), FieldKind::Float},
        {QStringLiteral("SQLType"), FieldKind::Integer},
    };
}

SQLStatementsHistory::SQLStatementsHistory(QObject *parent)
    : QObject(parent)
{
    for (const FieldDef &def : StatementHistoryFileFields())
        MT_SQLStatements.addField(def);
    // Added after the file's seven fields, so that those keep indexes 0 to 6 in the live table
    // too.
    MT_SQLStatements.addField({ShownField, FieldKind::String, 2000});
    MT_SQLStatements.setIndexFieldNames(NewestFirst);
    MT_SQLStatements.open();
    // The finished signals arrive through the event loop, possibly after a direct call has already
    // taken the result; the slots then find m_loading or m_saving false and do nothing.
    connect(&m_loadWatcher, &QFutureWatcherBase::finished, this, &SQLStatementsHistory::waitForLoad);
    connect(&m_saveWatcher, &QFutureWatcherBase::finished, this, &SQLStatementsHistory::settleSave);
}

SQLStatementsHistory::~SQLStatementsHistory()
{
    // A background write must end before the object goes. A future that was never started counts
    // as finished, so the save needs no test.
    if (m_loading)
        m_load.waitForFinished();
    m_save.waitForFinished();
}

QString SQLStatementsHistory::GetXMLFileName()
{
    return GetProgramSettingsDir() + QStringLiteral("SQLStatementsHistory.xml");
}

void SQLStatementsHistory::startLoad(const QString &fileName)
{
    // An earlier load is taken first, as m_load is about to be replaced and its rows would be
    // lost.
    waitForLoad();
    m_load = runOnWorker([fileName] { return readHistoryFile(fileName); });
    m_loading = true;
    m_loadWatcher.setFuture(m_load);
}

void SQLStatementsHistory::waitForLoad()
{
    if (!m_loading)
        return;
    // Cleared before the rows are taken: a receiver of loadFailed may call back into the history,
    // and that call must return here at once.
    m_loading = false;
    takeLoaded(m_load.result()); // waits for the worker
}

void SQLStatementsHistory::takeLoaded(const LoadedStatementHistory &loaded)
{
    if (!loaded.error.isEmpty()) {
        Q_EMIT loadFailed(loaded.error);
        return;
    }
    const ControlsDisabled disabled(MT_SQLStatements);
    const int statementField = MT_SQLStatements.fieldByName(QStringLiteral("Statement")).index();
    // The file lists the newest first; IDs count down from there, so that newer means larger.
    qint64 id = qint64(loaded.rows.size());
    // The IDs stored in the file are replaced. Three rows get 3, 2 and 1, and the next statement
    // added gets 4.
    m_nextId = id + 1;
    for (const QVariantList &fileRow : loaded.rows) {
        QVariantList row = fileRow;
        row[0] = id--;
        // A file of an older program may hold passwords in clear: they go with the next save.
        const QString statement = keptText(row.at(statementField).toString());
        // Sticks once set: a single statement altered by masking or cutting is enough to have the
        // file rewritten.
        bSQLHistoryChanged = bSQLHistoryChanged || statement != row.at(statementField).toString();
        row[statementField] = statement;
        // The shown field is not in the file, so it is rebuilt here and becomes the last value of
        // the row.
        row.append(GetMinSQLText(statement));
        MT_SQLStatements.appendRow(row);
    }
    // The rows were appended without entering m_idsByKey, so the next addition has to rebuild it.
    m_indexed = false;
    MT_SQLStatements.setIndexFieldNames(NewestFirst);
    MT_SQLStatements.first();
}

qint64 SQLStatementsHistory::AddSQLToHistory(const QString &SQL, const QString &user, const QString &db)
{
    waitForLoad();
    if (!MT_SQLStatements.isActive() || isBlank(SQL))
        return 0;
    const NewEntry entry(SQL);
    const qint64 id = m_nextId++;
    const ControlsDisabled disabled(MT_SQLStatements);
    // Passing the new ID makes the added entry the current one afterwards, in place of the one
    // selected before.
    withEveryEntry([&] { insertEntry(id, entry, connectionOf(user, db), ResultTickCount()); }, id);
    bSQLHistoryChanged = true;
    if (entry.masked)
        Q_EMIT passwordsMasked();
    return id;
}

// Goes backwards to pick the newest distinct statements, then inserts them oldest first so that
// IDs follow the order they ran in. `kept` points into `statements`, which must stay unchanged
// meanwhile.
void SQLStatementsHistory::AddRanStatements(const QList<RanStatement> &statements, const QString &user, const QString &db)
{
    waitForLoad();
    if (!MT_SQLStatements.isActive())
        return;
    // Of a long script only the newest distinct statements can stay: older ones, and earlier runs of
    // the same statement, would be added only to be deleted again.
    std::vector<std::pair<NewEntry, const RanStatement *>> kept;
    QSet<QString> keys;
    for (auto ran = statements.crbegin(); ran != statements.crend() && kept.size() < size_t(MaxEntries); ++ran) {
        if (isBlank(ran->sql))
            continue;
        NewEntry entry(ran->sql);
        if (!keys.contains(entry.key)) {
            keys.insert(entry.key);
            kept.emplace_back(std::move(entry), &*ran);
        }
    }
    if (kept.empty())
        return;
    const QString connection = connectionOf(user, db);
    const qint64 tick = ResultTickCount();
    // Worked out beforehand, because insertEntry's calls advance m_nextId. For runs A, B, A with
    // m_nextId 10, `kept` holds the later A and B; B is inserted as 10 and A as 11, which is 10 +
    // 2 - 1.
    const qint64 newest = m_nextId + qint64(kept.size()) - 1;
    const ControlsDisabled disabled(MT_SQLStatements);
    withEveryEntry(
        [&] {
            for (auto each = kept.crbegin(); each != kept.crend(); ++each)
                insertEntry(m_nextId++, each->first, connection, tick, each->second);
        },
        newest);
    bSQLHistoryChanged = true;
    if (std::any_of(kept.cbegin(), kept.cend(), [](const auto &each) { return each.first.masked; }))
        Q_EMIT passwordsMasked();
}

// Members are initialised in the order the struct declares them, each from an earlier one, so that
// order must stay. `masked` compares with the equally cut original, so that cutting alone does not
// count as masking.
SQLStatementsHistory::NewEntry::NewEntry(const QString &sql)
    : statement(keptText(sql))
    , compact(GetMinSQLText(statement))
    , key(keyOf(compact))
    , masked(statement != sql.left(MaxStatementLength))
{
}

// Masking comes before cutting, so that it sees the whole statement and a cut inside a password
// clause cannot keep the clause from being recognised. The length limit then holds for the masked
// text.
QString SQLStatementsHistory::keptText(const QString &sql)
{
    return MaskPasswords(sql).left(MaxStatementLength);
}

bool SQLStatementsHistory::isBlank(const QString &sql)
{
    // An empty text counts as blank as well, since all_of holds when there are no characters.
    return std::all_of(sql.cbegin(), sql.cend(), [](QChar c) { return c.isSpace(); });
}

QString SQLStatementsHistory::connectionOf(const QString &user, const QString &db)
{
    return db.isEmpty() ? user : user + u'@' + db;
}

// Must run inside withEveryEntry: a duplicate hidden by a filter could be missed, and the first
// and last records are the newest and oldest only in that order. The duplicates go before the new
// ID is indexed, or the new entry would be deleted with them.
void SQLStatementsHistory::insertEntry(qint64 id, const NewEntry &entry, const QString &connection, qint64 tick,
                                       const RanStatement *ran)
{
    deleteDuplicatesOf(entry.key);
    MT_SQLStatements.first();
    MT_SQLStatements.insert();
    MT_SQLStatements.fieldByName(QStringLiteral("ID")).setValue(id);
    MT_SQLStatements.fieldByName(QStringLiteral("Connection")).setValue(connection);
    MT_SQLStatements.fieldByName(QStringLiteral("StartTime")).setValue(QDateTime::currentDateTime());
    MT_SQLStatements.fieldByName(QStringLiteral("StartTimeCardinal")).setValue(tick);
    MT_SQLStatements.fieldByName(QStringLiteral("Statement")).setValue(entry.statement);
    MT_SQLStatements.fieldByName(ShownField).setValue(entry.compact);
    // Without `ran`, the execution time and type stay null until UpdateSQLHistoryStatement fills
    // them in.
    if (ran) {
        MT_SQLStatements.fieldByName(QStringLiteral("ExecutionTime")).setValue(ran->executionTime);
        MT_SQLStatements.fieldByName(QStringLiteral("SQLType")).setValue(ran->sqlType);
    }
    MT_SQLStatements.post();
    m_idsByKey.insert(entry.key, id);
    dropOldest();
}

void SQLStatementsHistory::deleteDuplicatesOf(const QString &key)
{
    if (!m_indexed)
        indexEntries();
    for (const qint64 id : m_idsByKey.values(key)) {
        // An ID that is not found is skipped; deleting regardless would remove whichever record
        // happens to be current.
        if (MT_SQLStatements.locate(QStringLiteral("ID"), id))
            MT_SQLStatements.deleteRecord();
    }
    m_idsByKey.remove(key);
}

// Several entries can share a key, since loading and editing do not remove duplicates; hence a
// multi-hash.
void SQLStatementsHistory::indexEntries()
{
    m_idsByKey.clear();
    const int idField = MT_SQLStatements.fieldByName(QStringLiteral("ID")).index();
    const int shownField = MT_SQLStatements.fieldByName(ShownField).index();
    for (int row = 0; row < MT_SQLStatements.recordCount(); ++row)
        m_idsByKey.insert(keyOf(MT_SQLStatements.valueAt(row, shownField).toString()),
                          MT_SQLStatements.valueAt(row, idField).toLongLong());
    m_indexed = true;
}

void SQLStatementsHistory::dropOldest()
{
    while (MT_SQLStatements.recordCount() > MaxEntries) {
        MT_SQLStatements.last();
        // The key and ID are read from the record, so the index entry has to go before the record
        // does.
        m_idsByKey.remove(keyOf(MT_SQLStatements.fieldByName(ShownField).asString()),
                          MT_SQLStatements.fieldByName(QStringLiteral("ID")).asInteger());
        MT_SQLStatements.deleteRecord();
    }
}

void SQLStatementsHistory::UpdateSQLHistoryStatement(int SQLType, qint64 ID)
{
    waitForLoad();
    if (!MT_SQLStatements.isActive())
        return;
    // Taken before the entry is looked up, so that switching filter and order does not count as
    // execution time.
    const qint64 tick = ResultTickCount();
    withEveryEntry([&] {
        // The entry may be gone by now, replaced by a duplicate, pushed out by the cap or deleted
        // by the user.
        if (!goToEntry(ID))
            return;
        MT_SQLStatements.edit();
        const qint64 start = MT_SQLStatements.fieldByName(QStringLiteral("StartTimeCardinal")).asInteger();
        // Ticks are milliseconds: a difference of 1234 is stored as 1.234 seconds, rounded to four
        // decimals.
        MT_SQLStatements.fieldByName(QStringLiteral("ExecutionTime")).setValue(std::round(double(tick - start) / 1000.0 * 10000.0) / 10000.0);
        MT_SQLStatements.fieldByName(QStringLiteral("SQLType")).setValue(SQLType);
        MT_SQLStatements.post();
    });
}

void SQLStatementsHistory::withEveryEntry(const std::function<void()> &work, qint64 current)
{
    const qint64 keep = current ? current : currentId();
    const QString index = MT_SQLStatements.indexFieldNames();
    const bool filtered = MT_SQLStatements.isFiltered();
    // The filter is rebuilt from m_kinds and m_search rather than copied. The entry is looked up
    // last, because changing the filter or order can move the current record.
    const auto restore = [&] {
        if (filtered)
            applyFilter();
        if (index != NewestFirst)
            MT_SQLStatements.setIndexFieldNames(index);
        if (keep)
            goToEntry(keep);
    };
    if (filtered)
        MT_SQLStatements.setFilter({});
    if (index != NewestFirst)
        MT_SQLStatements.setIndexFieldNames(NewestFirst);
    try {
        work();
    } catch (...) {
        // A record left half edited or inserted by `work` is cancelled before the filter and order
        // change again; the exception then goes on to the caller.
        TMemTableEhHelper::CancelIfEdit(MT_SQLStatements);
        restore();
        throw;
    }
    restore();
}

bool SQLStatementsHistory::goToEntry(qint64 id)
{
    return currentId() == id || MT_SQLStatements.locate(QStringLiteral("ID"), id);
}

qint64 SQLStatementsHistory::currentId() const
{
    // 0 can stand for "no current entry" because IDs start at 1.
    if (MT_SQLStatements.isEmpty() || MT_SQLStatements.recNo() == 0)
        return 0;
    return MT_SQLStatements.fieldByName(QStringLiteral("ID")).asInteger();
}

void SQLStatementsHistory::setKinds(const StatementKinds &kinds)
{
    waitForLoad();
    m_kinds = kinds;
    applyFilter();
}

void SQLStatementsHistory::setSearchText(const QString &text)
{
    waitForLoad();
    m_search = text;
    applyFilter();
}

void SQLStatementsHistory::applyFilter()
{
    // With nothing to restrict, the filter is removed rather than set to pass all rows, so
    // withEveryEntry has none to lift.
    if (m_kinds.all() && m_search.isEmpty()) {
        MT_SQLStatements.setFilter({});
        return;
    }
    const int typeField = MT_SQLStatements.fieldByName(QStringLiteral("SQLType")).index();
    const int statementField = MT_SQLStatements.fieldByName(QStringLiteral("Statement")).index();
    const int connectionField = MT_SQLStatements.fieldByName(QStringLiteral("Connection")).index();
    // The filter outlives this call, so it holds copies of the choices; the field indexes spare a
    // lookup by name for every record. An entry must pass the kind test and, if there is a search
    // text, hold it in the statement or the connection.
    MT_SQLStatements.setFilter([kinds = m_kinds, search = m_search, typeField, statementField,
                                connectionField](const RecordRef &record) {
        if (!kinds.shows(sqlTypeOf(record.value(typeField))))
            return false;
        return search.isEmpty() || record.value(statementField).toString().contains(search, Qt::CaseInsensitive)
            || record.value(connectionField).toString().contains(search, Qt::CaseInsensitive);
    });
}

QString SQLStatementsHistory::currentStatement()
{
    waitForLoad();
    if (MT_SQLStatements.isEmpty())
        return {};
    return MT_SQLStatements.fieldByName(QStringLiteral("Statement")).asString();
}

void SQLStatementsHistory::setCurrentStatement(const QString &statement)
{
    waitForLoad();
    if (MT_SQLStatements.isEmpty())
        return;
    // An edited text is masked and cut just like an added one.
    const QString kept = keptText(statement);
    MT_SQLStatements.edit();
    MT_SQLStatements.fieldByName(QStringLiteral("Statement")).setValue(kept);
    MT_SQLStatements.fieldByName(ShownField).setValue(GetMinSQLText(kept));
    MT_SQLStatements.post();
    m_indexed = false;
    bSQLHistoryChanged = true;
}

void SQLStatementsHistory::deleteCurrent()
{
    waitForLoad();
    if (MT_SQLStatements.isEmpty())
        return;
    MT_SQLStatements.deleteRecord();
    m_indexed = false;
    bSQLHistoryChanged = true;
}

void SQLStatementsHistory::cleanup()
{
    waitForLoad();
    MT_SQLStatements.emptyTable();
    m_indexed = false;
    bSQLHistoryChanged = true;
}

// Copies the values on the calling thread, so that a worker can write them while the live table
// goes on changing.
std::shared_ptr<MemTable> SQLStatementsHistory::fileRows()
{
    auto file = std::make_shared<MemTable>();
    for (const FieldDef &def : StatementHistoryFileFields())
        file->addField(def);
    file->open();
    withEveryEntry([&] {
        const int rows = std::min(MT_SQLStatements.recordCount(), MaxEntries);
        for (int row = 0; row < rows; ++row) {
            QVariantList values;
            for (int field = 0; field < file->fieldCount(); ++field)
                values.append(MT_SQLStatements.valueAt(row, field));
            file->appendRow(values);
        }
    });
    return file;
}

void SQLStatementsHistory::saveIfChanged(const QString &fileName)
{
    // Both calls can set bSQLHistoryChanged, the first after a failed background write, the second
    // when loaded statements were altered, so they come before the test. Settling first also keeps
    // two writes of the file from overlapping.
    settleSave();
    waitForLoad();
    if (!bSQLHistoryChanged)
        return;
    TMemTableEhHelper::SaveToXMLFile(*fileRows(), fileName, FileAccess::OwnerOnly);
    // Reached only when the write succeeded; an exception leaves the history marked changed.
    bSQLHistoryChanged = false;
}

void SQLStatementsHistory::saveChangedInBackground(const QString &fileName)
{
    if (m_loading || m_saving || !bSQLHistoryChanged)
        return;
    // Changes made while the copy is written mark the history changed again.
    bSQLHistoryChanged = false;
    m_saving = true;
    // The capture runs fileRows() here, before the worker starts; the worker touches only that
    // copy.
    m_save = runOnWorker([rows = fileRows(), fileName] {
        try {
            TMemTableEhHelper::SaveToXMLFile(*rows, fileName, FileAccess::OwnerOnly);
            return QString();
        } catch (const Error &error) {
            return error.message();
        }
    });
    m_saveWatcher.setFuture(m_save);
}

void SQLStatementsHistory::settleSave()
{
    if (!m_saving)
        return;
    m_saving = false;
    if (!m_save.result().isEmpty())
        bSQLHistoryChanged = true;
}
