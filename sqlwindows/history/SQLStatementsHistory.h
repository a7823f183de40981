#pragma once

#include "platform/data/MemTable.h"
#include "sqlwindows/StatementHistoryLog.h"
#include "sqlwindows/history/StatementHistoryText.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QMultiHash>
#include <functional>
#include <memory>
#include <vector>

// The entries of a history file as a worker read them: rows in the file's field order, or the
// error that kept the file from being read.
struct LoadedStatementHistory
{
    std::vector<QVariantList> rows;
    QString error;
};

// The statements SQL windows ran, newest first, kept across program runs in an XML file: the
// table `MT_SQLStatements` the history window shows, its kind filter and search, and the file.
//
// The file is read on a worker; everything that uses the table first waits for that read and
// takes its rows (waitForLoad), so an early statement never races the load. At most MaxEntries
// entries are held, whatever the file held and however many statements a run adds: the oldest
// go. A statement is kept up to MaxStatementLength characters, with the passwords it sets masked as
// the SQL monitor masks them (MaskPasswordsOf), in memory and so in the file. The file is written only
// when the history changed, atomically and readable by its owner alone; a damaged file is kept aside by
// the reader and reported once.
class SQLStatementsHistory : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxEntries = 300;
    static constexpr int MaxStatementLength = 64000;

    explicit SQLStatementsHistory(QObject *parent = nullptr);
    ~SQLStatementsHistory() override;

    MemTable MT_SQLStatements;

    // "SQLStatementsHistory.xml" in the settings folder.
    static QString GetXMLFileName();

    // Starts reading the file on a worker; a missing file gives an empty history.
    void startLoad(const QString &fileName);
    // Takes the rows of a started load, waiting for the worker when it is still reading.
    void waitForLoad();

    // The new entry's ID; 0 when the text is blank. An entry whose one-line form equals the new
    // one's, letter case aside, goes.
    qint64 AddSQLToHistory(const QString &SQL, const QString &user, const QString &db);
    // Sets the entry's execution time (since it was added) and SQL function code.
    void UpdateSQLHistoryStatement(int SQLType, qint64 ID);
    // Adds statements that already ran, oldest first, as one add and its completion each would.
    void AddRanStatements(const QList<RanStatement> &statements, const QString &user, const QString &db);

    void setKinds(const StatementKinds &kinds);
    const StatementKinds &kinds() const { return m_kinds; }
    // Shows the entries whose statement or connection holds the text, letter case aside.
    void setSearchText(const QString &text);

    // The current entry's statement; empty when the list shown is empty.
    QString currentStatement();
    // The current entry takes an edited statement, its shown form too.
    void setCurrentStatement(const QString &statement);
    void deleteCurrent();
    void cleanup();

    bool bSQLHistoryChanged = false;
    // Writes the file when the history changed during this run (after a background write still going).
    void saveIfChanged(const QString &fileName);
    // On the backup timer: when the history changed, a copy of its rows is written on a worker, so a
    // program that ends uncleanly keeps the statements run before the last tick. A failed write leaves
    // the history marked changed, for the next tick or the close. Nothing while the file is being read
    // or written.
    void saveChangedInBackground(const QString &fileName);

Q_SIGNALS:
    // The file could not be read (a damaged one was kept aside); the history starts empty.
    void loadFailed(const QString &message);
    // A statement just added set a password, which the history keeps masked.
    void passwordsMasked();

private:
    void takeLoaded(const LoadedStatementHistory &loaded);
    // The rows the file keeps, copied: at most MaxEntries, newest first.
    std::shared_ptr<MemTable> fileRows();
    // Waits for a background write and takes its outcome.
    void settleSave();
    void applyFilter();
    // Runs `work` with every entry shown, newest first; then the filter, the order and the
    // current entry are as before (the entry `current` when it is set).
    void withEveryEntry(const std::function<void()> &work, qint64 current = 0);
    // A statement about to become an entry: its text as kept, its one-line form and its key.
    struct NewEntry
    {
        explicit NewEntry(const QString &sql);
        QString statement;
        QString compact;
        QString key;
        bool masked; // the statement set a password, kept masked
    };
    // A statement as the history keeps it: passwords masked, cut to MaxStatementLength.
    static QString keptText(const QString &sql);
    static bool isBlank(const QString &sql);
    static QString connectionOf(const QString &user, const QString &db);
    // Inserts the entry on top, in place of its duplicates, and drops the oldest beyond the cap;
    // completed at once when it `ran`.
    void insertEntry(qint64 id, const NewEntry &entry, const QString &connection, qint64 tick,
                     const RanStatement *ran = nullptr);
    qint64 currentId() const;
    // Makes the entry `id` the current one unless it already is; false when there is none.
    bool goToEntry(qint64 id);
    // Deletes the entries whose key is `key` (see `m_idsByKey`).
    void deleteDuplicatesOf(const QString &key);
    void dropOldest();
    void indexEntries();

    QFuture<LoadedStatementHistory> m_load;
    QFutureWatcher<LoadedStatementHistory> m_loadWatcher;
    bool m_loading = false; // a load was started and its rows not taken yet
    QFuture<QString> m_save; // a background write: its failure's message, empty when written
    QFutureWatcher<QString> m_saveWatcher;
    bool m_saving = false; // a background write was started and its outcome not taken yet
    qint64 m_nextId = 1;
    StatementKinds m_kinds;
    QString m_search;
    // The IDs of the entries by their statement's one-line form, case-folded: an added statement
    // finds its duplicates without compacting every entry again. Adding keeps it; any other change
    // of the entries drops it until the next add.
    QMultiHash<QString, qint64> m_idsByKey;
    bool m_indexed = false;
};

// The data fields the file holds, in its order.
QList<FieldDef> StatementHistoryFileFields();
