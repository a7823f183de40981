/*
 * Keeps dictionary answers in two memory tables, entries in m_index and list rows in m_rows, tied
 * by the entry ID, and finds them through hashes that hold row numbers. A save appends an entry
 * and then its rows; a lookup builds the same key and goes from key to entry row, to ID, to row
 * range. Because the hashes store positions, deletions and outside resets must be followed by
 * reindex, which rebuilds them all, while an append only extends them. m_writing mutes the reset
 * handler during the class's own bulk changes.
 */
#include "codeassist/cache/CodeAssistCache.h"

#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "core/services/SessionServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/MemTable.h"

#include <QDateTime>
#include <QScopedValueRollback>

namespace {

// Columns of the tables as CacheTables.h lays them out.
enum IndexColumn { cId, cWordForSearch, cUserName, cObjName, cProcName, cFieldCode, cDateTimeRefresh, cExistRecords,
                   cOnlyDescription };
enum RowColumn { rName, rType, rComment, rImgInd, rIdCacheSpr };

const QString kSignaturePrefix = QStringLiteral("<TesmoraSL>");

// Names are kept as the dictionary writes them; keys compare them without regard to case.
QString stored(const QString &name)
{
    return AnsiUpperCaseForObjName(name);
}

QString keyOf(const QString &storedName)
{
    return storedName.toUpper();
}

QString listKey(const QString &userName, const QString &objName, const QString &procName, int fieldCode)
{
    // The separator keeps the parts apart: without it, owner AB with object C and owner A with
    // object BC would share a key.
    return keyOf(userName) + u'\x1f' + keyOf(objName) + u'\x1f' + keyOf(procName) + u'\x1f' + QString::number(fieldCode);
}

QString ownerAndNameKey(const QString &owner, const QString &name)
{
    return owner.toUpper() + u'\x1f' + name.toUpper();
}

QString signatureWord(const QString &routine)
{
    QString key = routine.trimmed();
    // The two-character break goes first, so that a name split by CR LF gets one dot and not two:
    // pkg and proc on separate lines give the same key as pkg.proc. The prefix keeps signature
    // entries apart from resolved words, as both live in m_words.
    key.replace(QLatin1String("\r\n"), QLatin1String(".")).replace(u'\n', u'.').replace(u'\r', u'.');
    return kSignaturePrefix + AnsiUpperCaseForObjNameCharByChar(key);
}

// Indexes point at the first row of a key.
template<class Key>
void keepFirst(QHash<Key, int> &index, const Key &key, int row)
{
    if (index.find(key) == index.end())
        index.insert(key, row);
}

bool expired(const QDateTime &refreshed)
{
    // With a setting of 30, an entry refreshed at 10:00 counts as expired from 10:30 on; with 0 it
    // is expired at once. The product is taken in 64 bits so that a large setting cannot overflow.
    const int minutes = Preferences().integer(QStringLiteral("SECodeAssistantCacheExpireAfter"));
    return QDateTime::currentDateTime() >= refreshed.addSecs(qint64(minutes) * 60);
}

} // namespace

CodeAssistCache::CodeAssistCache(MemTable &index, MemTable &rows, QObject *parent)
    : QObject(parent)
    , m_index(index)
    , m_rows(rows)
{
    for (MemTable *table : {&m_index, &m_rows}) {
        // A reset makes the stored row numbers stale whichever table it hits, so either one leads
        // to a full rebuild. The direct call after the loop picks up rows the tables already hold.
        connect(table, &DataSet::rowsReset, this, [this] {
            if (!m_writing)
                reindex();
        });
    }
    reindex();
}

bool CodeAssistCache::isOn()
{
    return Preferences().boolean(QStringLiteral("CBCodeAssistantUseCache"));
}

QString CodeAssistCache::GetSpecWordCodeAssistent(const QString &AWord, bool bTrimRight)
{
    QString word = AWord.trimmed();
    if (bTrimRight && word.contains(u'.'))
        word.truncate(word.lastIndexOf(u'.'));
    while (word.endsWith(u'.'))
        word.chop(1);
    qsizetype dots = 0;
    while (dots < word.size() && word.at(dots) == u'.')
        ++dots;
    return AnsiUpperCaseForObjNameCharByChar(word.mid(dots).trimmed());
}

int CodeAssistCache::CheckCodeAssistentDataInCache(const QString &UserName, const QString &ObjName,
                                                   const QString &ProcName, int FieldCode) const
{
    if (!isOn())
        return 0;
    const auto found = m_lists.constFind(listKey(stored(UserName), stored(ObjName), stored(ProcName), FieldCode));
    // 0 can mean "not cached" because appendEntry numbers entries from 1.
    return found == m_lists.cend() ? 0 : idAt(*found);
}

void CodeAssistCache::SaveCodeAssistentDataToCache(const QString &AWord, const QString &UserName,
                                                   const QString &ObjName, const QString &ProcName, int FieldCode,
                                                   DataSet &SourceDataSet)
{
    if (!isOn() || AWord.isEmpty())
        return;
    const QString word = GetSpecWordCodeAssistent(AWord, true);
    const bool hasRows = !SourceDataSet.isEmpty();
    const auto found = m_lists.constFind(listKey(stored(UserName), stored(ObjName), stored(ProcName), FieldCode));
    if (found == m_lists.cend()) {
        // The rows need the new ID, so the entry comes first. An empty answer is stored too, as an
        // entry without rows, so that the next lookup finds it instead of reporting a miss.
        const int id = appendEntry(word, stored(UserName), stored(ObjName), stored(ProcName), FieldCode, hasRows, false);
        if (hasRows)
            appendRows(id, SourceDataSet);
        return;
    }
    const int row = *found;
    // With an expiry of 30 minutes, a list stored empty at 10:00 stays empty when a save at 10:20
    // brings rows, and is filled by one at 10:30 or later.
    if (m_index.valueAt(row, cExistRecords).toBool() != hasRows
        && expired(m_index.valueAt(row, cDateTimeRefresh).toDateTime()))
        rewriteEntry(row, word, SourceDataSet);
}

void CodeAssistCache::SaveCodeAssistentDataToCacheOnlyDescription(const QString &AWord, const QString &UserName,
                                                                  const QString &ObjName, const QString &ProcName,
                                                                  int FieldCode)
{
    const QString word = GetSpecWordCodeAssistent(AWord, false);
    if (!isOn() || word.isEmpty())
        return;
    const QString key = listKey(stored(UserName), stored(ObjName), stored(ProcName), FieldCode);
    // A word may have several answers, so the new one is compared with each entry of this word.
    // The columns already hold names in stored form and go into the key as they are.
    for (int row : m_words.value(word)) {
        if (listKey(textAt(row, cUserName), textAt(row, cObjName), textAt(row, cProcName),
                    m_index.valueAt(row, cFieldCode).toInt())
            == key)
            return;
    }
    appendEntry(word, stored(UserName), stored(ObjName), stored(ProcName), FieldCode, false, true);
}

bool CodeAssistCache::CheckWordInCache(const QString &AWord, bool bTrimRight, QString &objOwner, QString &objName,
                                       QString &objProcFunc, TObjectTypeWj &AObjectTypeWj) const
{
    if (!isOn())
        return false;
    const QString word = GetSpecWordCodeAssistent(AWord, bTrimRight);
    if (const auto found = m_words.constFind(word); found != m_words.cend() && !word.isEmpty()) {
        // Rows are listed in table order, so the earliest entry of the word wins. first() is valid
        // because indexEntry creates a key only together with its first row.
        const int row = found->first();
        objOwner = DeleteKavichki(textAt(row, cUserName));
        objName = DeleteKavichki(textAt(row, cObjName));
        objProcFunc = DeleteKavichki(textAt(row, cProcName));
        AObjectTypeWj = TObjectTypeWj(m_index.valueAt(row, cFieldCode).toInt());
        return true;
    }
    if (bTrimRight)
        return false;

    const QString trimmed = AWord.trimmed();
    const qsizetype dot = trimmed.indexOf(u'.');
    const QString owner =
        dot < 0 ? MainSession::get().User() : AnsiUpperCaseForObjNameCharByChar(trimmed.left(dot));
    // hr.emp is looked up as emp among HR's lists, a bare emp among the connected user's. The
    // lower case does not matter for the match, since firstRowNamed compares upper-case keys.
    const QString name = AnsiLowerCaseForObjNameCharByChar(dot < 0 ? trimmed : trimmed.mid(dot + 1));
    const QList<int> entries = m_ownerEntries.value(owner.toUpper());
    const int listRow = firstRowNamed(entries, name, true);
    if (listRow < 0)
        return false;
    // The name may also match a row that is no object, such as a column; its type text then gives
    // no kind and the word stays unresolved.
    const TObjectTypeWj kind = GetObjectTypeFromText(m_rows.valueAt(listRow, rType).toString());
    if (kind == wjUnknown)
        return false;
    // A list row carries only the ID of its list, and the owner stands in the entry behind that
    // ID. objProcFunc keeps the caller's value on this path.
    const int entry = m_rowOfId.value(m_rows.valueAt(listRow, rIdCacheSpr).toInt());
    objOwner = AnsiUpperCaseForObjNameCharByChar(textAt(entry, cUserName));
    objName = AnsiUpperCaseForObjNameCharByChar(m_rows.valueAt(listRow, rName).toString());
    AObjectTypeWj = kind;
    return true;
}

TObjectTypeWj CodeAssistCache::CheckObjByOwnInCache(const QString &objOwner, const QString &objName) const
{
    if (!isOn())
        return wjUnknown;
    if (const auto found = m_ownerAndName.constFind(ownerAndNameKey(objOwner, objName)); found != m_ownerAndName.cend()) {
        // A code of 0 tells no kind (signature entries are saved with 0), so the search then goes
        // on in the owner's cached lists.
        if (const int code = m_index.valueAt(*found, cFieldCode).toInt())
            return TObjectTypeWj(code);
    }
    const int listRow = firstRowNamed(m_ownerEntries.value(objOwner.toUpper()), objName, false);
    return listRow < 0 ? wjUnknown : GetObjectTypeFromText(m_rows.valueAt(listRow, rType).toString());
}

bool CodeAssistCache::CheckWordInCacheSL(const QString &AWord) const
{
    return isOn() && m_words.contains(signatureWord(AWord));
}

void CodeAssistCache::SaveToCacheSL(const QString &AWord, const QStringList &sl)
{
    if (!isOn())
        return;
    const QString word = signatureWord(AWord);
    // Each line becomes an entry of its own with its text in the object column, and table order
    // gives LoadFromCacheSL the lines back in the order of sl. An empty sl stores nothing, so
    // CheckWordInCacheSL does not find the routine afterwards.
    for (const QString &line : sl)
        appendEntry(word, {}, line, {}, 0, false, true);
}

void CodeAssistCache::LoadFromCacheSL(const QString &AWord, QStringList &sl) const
{
    if (!isOn())
        return;
    for (int row : m_words.value(signatureWord(AWord)))
        sl.append(textAt(row, cObjName));
}

bool CodeAssistCache::LoadCodeAssistentDataFromCache(const QString &UserName, const QString &ObjName,
                                                     const QString &ProcName, int FieldCode, MemTable &target) const
{
    const int id = CheckCodeAssistentDataInCache(UserName, ObjName, ProcName, FieldCode);
    if (id == 0)
        return false;
    const RowRange range = m_rowsOfId.value(id);
    if (range.count > 0) {
        const ControlsDisabled quiet(target);
        target.emptyTable();
        target.appendRowsOf(m_rows, range.first, range.count);
    }
    return true;
}

bool CodeAssistCache::AppendCodeAssistentDataFromCache(const QString &UserName, const QString &ObjName,
                                                       const QString &ProcName, int FieldCode, MemTable &target) const
{
    const int id = CheckCodeAssistentDataInCache(UserName, ObjName, ProcName, FieldCode);
    if (id == 0)
        return false;
    const RowRange range = m_rowsOfId.value(id);
    target.appendRowsOf(m_rows, range.first, range.count);
    return true;
}

void CodeAssistCache::DeleteWordFromCache(const QString &AWord)
{
    if (!isOn() || AWord.isEmpty())
        return;
    QList<int> entryRows;
    QList<int> ids;
    for (int row = 0; row < m_index.recordCount(); ++row) {
        if (textAt(row, cObjName).compare(AWord, Qt::CaseInsensitive) == 0) {
            entryRows.append(row);
            ids.append(idAt(row));
        }
    }
    {
        // From here until dropRows rebuilds them, the hashes do not match the tables; the row test
        // passed to dropRows therefore reads m_rows directly.
        const QScopedValueRollback writing(m_writing, true);
        // Deleting from the last row up keeps the remaining collected numbers right: with rows 2
        // and 5, deleting 2 first would move 5 to 4. Record numbers count from 1, hence the + 1.
        for (auto row = entryRows.crbegin(); row != entryRows.crend(); ++row) {
            m_index.setRecNo(*row + 1);
            m_index.deleteRecord();
        }
    }
    // Column rows of other lists may carry the same name: only rows that name an object go.
    dropRows(ids, [this, &AWord](int row) {
        return m_rows.valueAt(row, rName).toString().compare(AWord, Qt::CaseInsensitive) == 0
               && GetObjectTypeFromText(m_rows.valueAt(row, rType).toString()) != wjUnknown;
    });
}

int CodeAssistCache::appendEntry(const QString &word, const QString &userName, const QString &objName,
                                 const QString &procName, int fieldCode, bool existRecords, bool onlyDescription)
{
    const int id = m_nextId++;
    m_index.appendRow({id, word, userName, objName, procName, fieldCode, QDateTime::currentDateTime(), existRecords,
                       onlyDescription});
    indexEntry(m_index.recordCount() - 1);
    return id;
}

void CodeAssistCache::appendRows(int id, DataSet &source)
{
    const ControlsDisabled quiet(source);
    const int firstRow = m_rows.recordCount();
    {
        const QScopedValueRollback writing(m_writing, true);
        m_rows.loadFromDataSet(source, {{m_rows.field(rIdCacheSpr).name(), id}});
    }
    // No reindex follows, so the range is recorded here. The rows were added at the end as one
    // block: with 40 rows before and 12 loaded it is {40, 12}, and other ranges stay valid.
    m_rowsOfId.insert(id, {firstRow, m_rows.recordCount() - firstRow});
}

void CodeAssistCache::rewriteEntry(int row, const QString &word, DataSet &source)
{
    const int id = idAt(row);
    const bool hasRows = !source.isEmpty();
    // The old rows go before new ones come, so that the ID does not end up with two separate
    // blocks. The index table is not touched by this, so `row` still names the entry.
    dropRows({id});
    {
        const QScopedValueRollback writing(m_writing, true);
        m_index.setRecNo(row + 1);
        m_index.edit();
        m_index.setValue(cWordForSearch, word);
        m_index.setValue(cDateTimeRefresh, QDateTime::currentDateTime());
        m_index.setValue(cExistRecords, hasRows);
        m_index.post();
    }
    if (hasRows)
        appendRows(id, source);
}

void CodeAssistCache::dropRows(const QList<int> &ids, const std::function<bool(int)> &dropRow)
{
    // The rows to keep are copied out and appended again in their old order, so each remaining
    // list stays one block, as RowRange needs. dropRow runs before the table is emptied and can
    // read it by row number.
    QList<QVariantList> kept;
    bool dropped = false;
    for (int row = 0; row < m_rows.recordCount(); ++row) {
        if (ids.contains(m_rows.valueAt(row, rIdCacheSpr).toInt()) || (dropRow && dropRow(row))) {
            dropped = true;
            continue;
        }
        QVariantList values;
        for (int column = 0; column <= rIdCacheSpr; ++column)
            values.append(m_rows.valueAt(row, column));
        kept.append(values);
    }
    if (dropped) {
        const QScopedValueRollback writing(m_writing, true);
        m_rows.emptyTable();
        for (const QVariantList &values : std::as_const(kept))
            m_rows.appendRow(values);
    }
    // Needed even when no list row was dropped: DeleteWordFromCache has already deleted index rows
    // and relies on this rebuild.
    reindex();
}

int CodeAssistCache::idAt(int indexRow) const
{
    return m_index.valueAt(indexRow, cId).toInt();
}

QString CodeAssistCache::textAt(int indexRow, int column) const
{
    return m_index.valueAt(indexRow, column).toString();
}

int CodeAssistCache::firstRowNamed(const QList<int> &indexRows, const QString &name, bool onlyFilled) const
{
    const QString key = name.toUpper();
    int first = -1;
    for (int entry : indexRows) {
        if (onlyFilled && !m_index.valueAt(entry, cExistRecords).toBool())
            continue;
        // Finish with this reference before the next namesOf call, because inserting another map
        // into m_namesOfList may move this one. Among several lists the lowest row wins: hits at
        // 30 and 12 give 12.
        const QHash<QString, int> &names = namesOf(idAt(entry));
        const auto found = names.constFind(key);
        if (found != names.cend() && (first < 0 || *found < first))
            first = *found;
    }
    return first;
}

const QHash<QString, int> &CodeAssistCache::namesOf(int id) const
{
    if (const auto known = m_namesOfList.constFind(id); known != m_namesOfList.cend())
        return *known;
    const RowRange range = m_rowsOfId.value(id);
    QHash<QString, int> names;
    names.reserve(range.count);
    for (int row = range.first; row < range.first + range.count; ++row)
        keepFirst(names, m_rows.valueAt(row, rName).toString().toUpper(), row);
    return *m_namesOfList.insert(id, names);
}

void CodeAssistCache::reindex()
{
    m_lists.clear();
    m_words.clear();
    m_ownerAndName.clear();
    m_ownerEntries.clear();
    m_rowOfId.clear();
    m_rowsOfId.clear();
    m_namesOfList.clear();
    m_nextId = 1;
    for (int row = 0; row < m_index.recordCount(); ++row) {
        indexEntry(row);
        // Numbering goes on above the highest ID present: entries 3 and 7 make the next one 8, an
        // empty table makes it 1.
        m_nextId = std::max(m_nextId, idAt(row) + 1);
    }
    indexRows();
}

void CodeAssistCache::indexEntry(int row)
{
    const QString userName = textAt(row, cUserName);
    const QString objName = textAt(row, cObjName);
    // A resolved word can have the same four key parts as a completion list. Only the list may be
    // found through m_lists, or a lookup would take the word's answer for a cached list without
    // rows.
    if (!m_index.valueAt(row, cOnlyDescription).toBool())
        keepFirst(m_lists, listKey(userName, objName, textAt(row, cProcName), m_index.valueAt(row, cFieldCode).toInt()),
                  row);
    m_words[textAt(row, cWordForSearch)].append(row);
    keepFirst(m_ownerAndName, ownerAndNameKey(userName, objName), row);
    m_ownerEntries[userName.toUpper()].append(row);
    m_rowOfId.insert(idAt(row), row);
}

void CodeAssistCache::indexRows()
{
    for (int row = 0; row < m_rows.recordCount(); ++row) {
        // The first row met for an ID sets `first`, later ones only raise the count: rows 4, 5 and
        // 6 give {4, 3}. This holds only while a list's rows are contiguous, which appendRows and
        // dropRows preserve.
        RowRange &range = m_rowsOfId[m_rows.valueAt(row, rIdCacheSpr).toInt()];
        if (range.count == 0)
            range.first = row;
        ++range.count;
    }
}
