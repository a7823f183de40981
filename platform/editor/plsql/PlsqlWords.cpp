/*
 * Keeps the words in a hash table built once, in the constructor, and read afterwards through
 * lookup(). Each word goes through entry(), which finds or appends its record in m_entries, so a
 * word in several lists collects its marks in one place. m_slots holds indexes into m_entries, and
 * slotOf() does the probing for both building and reading. Stored words must be lower case,
 * because a comparison folds just the word that is asked for.
 */
#include "platform/editor/plsql/PlsqlWords.h"

#include <QFile>
#include <stdexcept>

namespace {

// ASCII letters take the short path. Other characters are folded one UTF-16 unit at a time, so the
// length stays the same, which equalFolded relies on.
char16_t folded(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') ? char16_t(u + ('a' - 'A')) : u;
    return c.toLower().unicode();
}

// Must fold exactly as equalFolded does: "BEGIN" and "begin" have to start probing at the same
// slot.
size_t hashFolded(QStringView word)
{
    size_t h = 1469598103934665603ULL;
    for (QChar c : word)
        h = (h ^ folded(c)) * 1099511628211ULL;
    return h;
}

bool equalFolded(QStringView word, const QString &lower)
{
    if (word.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (folded(word[i]) != lower[i].unicode())
            return false;
    }
    return true;
}

struct NamedWord
{
    const char *text;
    BlockWord word;
};

// The texts go to entry() without folding, so they must be written in lower case here.
constexpr NamedWord kBlockWords[] = {
    {"after", BlockWord::After}, {"all", BlockWord::All}, {"alter", BlockWord::Alter}, {"as", BlockWord::As},
    {"before", BlockWord::Before}, {"begin", BlockWord::Begin}, {"body", BlockWord::Body},
    {"case", BlockWord::Case}, {"constant", BlockWord::Constant}, {"create", BlockWord::Create},
    {"cursor", BlockWord::Cursor}, {"declare", BlockWord::Declare}, {"delete", BlockWord::Delete},
    {"drop", BlockWord::Drop}, {"end", BlockWord::End}, {"exception", BlockWord::Exception},
    {"first", BlockWord::First}, {"function", BlockWord::Function}, {"if", BlockWord::If}, {"in", BlockWord::In},
    {"insert", BlockWord::Insert}, {"intersect", BlockWord::Intersect}, {"into", BlockWord::Into},
    {"is", BlockWord::Is}, {"loop", BlockWord::Loop}, {"merge", BlockWord::Merge}, {"minus", BlockWord::Minus},
    {"nocopy", BlockWord::Nocopy}, {"only", BlockWord::Only}, {"or", BlockWord::Or}, {"out", BlockWord::Out},
    {"package", BlockWord::Package}, {"procedure", BlockWord::Procedure}, {"ref", BlockWord::Ref},
    {"rename", BlockWord::Rename}, {"replace", BlockWord::Replace}, {"select", BlockWord::Select},
    {"set", BlockWord::Set}, {"start", BlockWord::Start}, {"timestamp", BlockWord::Timestamp},
    {"trigger", BlockWord::Trigger}, {"truncate", BlockWord::Truncate}, {"type", BlockWord::Type},
    {"union", BlockWord::Union}, {"update", BlockWord::Update}, {"with", BlockWord::With},
};

} // namespace

PlsqlWords::PlsqlWords(const QStringList &reservedWords, const QStringList &dataTypes)
{
    for (const QString &word : reservedWords) {
        Info &info = entry(word.trimmed().toLower());
        // Counts distinct words: a repeated one finds its mark already set and adds 0.
        m_reservedCount += info.reserved ? 0 : 1;
        info.reserved = true;
    }
    // A data type name of several words ("long raw") marks each of its words.
    for (const QString &name : dataTypes) {
        for (const QString &word : name.toLower().split(u' ', Qt::SkipEmptyParts)) {
            Info &info = entry(word);
            m_dataTypeCount += info.dataType ? 0 : 1;
            info.dataType = true;
        }
    }
    // Sets the word on a record that may exist already, keeping its marks and leaving both counts
    // alone.
    for (const NamedWord &named : kBlockWords)
        entry(QString::fromLatin1(named.text)).word = named.word;
}

// The reference points into m_entries and holds until the next call, whose push_back may move the
// records. The test for empty slots comes first because slotOf() needs a table to probe.
PlsqlWords::Info &PlsqlWords::entry(const QString &word)
{
    if (const qsizetype slot = m_slots.empty() ? -1 : slotOf(word); slot >= 0 && m_slots[size_t(slot)] >= 0)
        return m_entries[size_t(m_slots[size_t(slot)])].info;
    // Appended before rehash(), which places the last record.
    m_entries.push_back({word, {}});
    rehash();
    return m_entries.back().info;
}

void PlsqlWords::rehash()
{
    // At most half full, so that a miss ends after a probe or two.
    if (m_slots.size() < m_entries.size() * 2) {
        size_t size = 64;
        // The 33rd word finds 64 slots too few for 66 and gets 256, the first power of two not
        // below 132.
        while (size < m_entries.size() * 4)
            size *= 2;
        m_slots.assign(size, -1);
        // A slot depends on the table's size, so all words are placed anew.
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const qsizetype slot = slotOf(m_entries[i].word);
            m_slots[size_t(slot)] = int(i);
        }
        return;
    }
    m_slots[size_t(slotOf(m_entries.back().word))] = int(m_entries.size() - 1);
}

// The slot that holds the word, or the empty slot where it would go.
qsizetype PlsqlWords::slotOf(QStringView word) const
{
    // Works as a remainder because the size is a power of two. The loop ends because rehash()
    // keeps empty slots.
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = hashFolded(word) & mask;; slot = (slot + 1) & mask) {
        const int index = m_slots[slot];
        if (index < 0 || equalFolded(word, m_entries[size_t(index)].word))
            return qsizetype(slot);
    }
}

PlsqlWords::Info PlsqlWords::lookup(QStringView word) const
{
    // An unknown word keeps these defaults. The "$$" rule below marks this copy, not the table.
    Info info;
    if (!m_slots.empty()) {
        if (const int index = m_slots[size_t(slotOf(word))]; index >= 0)
            info = m_entries[size_t(index)].info;
    }
    if (word.startsWith(u"$$") && word.size() > 2)
        info.reserved = true;
    return info;
}

QStringList readWordList(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read the word list " + fileName.toStdString());
    QStringList words;
    // Trimming also removes the carriage return of a CRLF line end.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (const QString word = line.trimmed(); !word.isEmpty())
            words.append(word);
    }
    return words;
}
