#include "platform/oracle/net/TnsNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MaxIncludeDepth = 16;
// Bounds of one read, whatever the IFILEs name: a crafted include set can neither hang nor exhaust memory.
constexpr int MaxFiles = 64;
constexpr qint64 MaxBytes = 8 * 1024 * 1024;

bool isSpace(QChar c) { return c.isSpace(); }
bool isQuote(QChar c) { return c == u'"' || c == u'\''; }
bool isDelimiter(QChar c) { return c == u'(' || c == u')' || c == u'=' || c == u','; }
bool isWordChar(QChar c) { return !isSpace(c) && !isDelimiter(c) && c != u'#'; }

// A problem found in one entry; the parser skips to the next entry and goes on.
struct EntryError
{
    int line;
    QString message;
};

// Splits the text of one file into entries. Entries start in the first column, and a line that starts
// with an alias there ends whatever value came before it: that is how a value with a missing ")" is
// kept from swallowing the entries after it.
class TnsTextParser
{
public:
    explicit TnsTextParser(const QString &text)
        : m_text(text)
    {
    }

    struct Item
    {
        QStringList names;
        QString value;
        int line = 0;
    };

    // The next entry, or nothing at the end of the text. Throws EntryError for a damaged entry after
    // moving past it.
    std::optional<Item> next()
    {
        skipBlanksAndComments();
        if (atEnd())
            return std::nullopt;
        Item item;
        item.line = m_line;
        m_entryStart = m_pos;
        try {
            readNames(item);
            readValue(item);
        } catch (const EntryError &) {
            skipToNextEntry();
            throw;
        }
        return item;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    bool atLineStart() const { return m_pos == 0 || m_text.at(m_pos - 1) == u'\n'; }
    bool atEntryStart() const { return atLineStart() && isWordChar(peek()) && !isQuote(peek()); }
    // Where reading goes on after a damaged entry: any line that starts with text.
    bool atRecoveryPoint() const { return atLineStart() && !isSpace(peek()) && peek() != u'#'; }

    void advance()
    {
        if (m_text.at(m_pos) == u'\n')
            ++m_line;
        ++m_pos;
    }

    void skipComment()
    {
        while (!atEnd() && peek() != u'\n')
            advance();
    }

    void skipBlanksAndComments()
    {
        while (!atEnd()) {
            if (peek() == u'#')
                skipComment();
            else if (isSpace(peek()))
                advance();
            else
                break;
        }
    }

    void skipToNextEntry()
    {
        if (m_pos == m_entryStart)
            advance();
        while (!atEnd() && !atRecoveryPoint())
            advance();
    }

    QString readQuoted(int line)
    {
        const QChar quote = peek();
        const qsizetype start = m_pos;
        advance();
        while (!atEnd() && peek() != quote && peek() != u'\n')
            advance();
        if (peek() != quote)
            throw EntryError{line, QStringLiteral("A quoted text is not closed.")};
        advance();
        return m_text.mid(start, m_pos - start);
    }

    QString readWord()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && isWordChar(peek()))
            advance();
        return m_text.mid(start, m_pos - start);
    }

    void readNames(Item &item)
    {
        for (;;) {
            const QString name = readWord();
            if (name.isEmpty())
                throw EntryError{item.line, QStringLiteral("An alias name was expected.")};
            item.names.append(name);
            skipBlanksAndComments();
            if (peek() != u',')
                break;
            advance();
            skipBlanksAndComments();
        }
        if (peek() != u'=')
            throw EntryError{item.line, QStringLiteral("\"=\" was expected after %1.").arg(item.names.last())};
        advance();
        skipBlanksAndComments();
    }

    void readValue(Item &item)
    {
        const EntryError noValue{item.line, QStringLiteral("%1 has no value.").arg(item.names.join(u','))};
        if (atEnd() || atEntryStart())
            throw noValue;
        if (peek() == u'(') {
            // Old files write a value as several groups one after another.
            while (peek() == u'(') {
                readGroup(item);
                skipBlanksAndComments();
            }
        } else if (isQuote(peek())) {
            item.value = readQuoted(m_line);
            item.value = item.value.mid(1, item.value.size() - 2);
        } else {
            item.value = readWord();
        }
        skipBlanksAndComments();
        if (item.value.isEmpty())
            throw noValue;
    }

    void readGroup(Item &item)
    {
        int depth = 0;
        bool pendingBlank = false;
        do {
            if (atEnd() || (atEntryStart() && depth > 0))
                throw EntryError{item.line, QStringLiteral("\")\" is missing in the value of %1.").arg(item.names.join(u','))};
            const QChar c = peek();
            if (c == u'#') {
                skipComment();
            } else if (isSpace(c)) {
                pendingBlank = true;
                advance();
            } else {
                if (pendingBlank && !item.value.isEmpty() && !isDelimiter(item.value.back()) && !isDelimiter(c))
                    item.value += u' ';
                pendingBlank = false;
                if (isQuote(c)) {
                    item.value += readQuoted(m_line);
                    continue;
                }
                if (c == u'(')
                    ++depth;
                else if (c == u')')
                    --depth;
                item.value += c;
                advance();
            }
        } while (depth > 0);
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    qsizetype m_entryStart = 0;
    int m_line = 1;
};

} // namespace

// Collects the entries of one file and of its IFILEs into one result.
class TnsNamesReader
{
public:
    explicit TnsNamesReader(TnsNames &result)
        : m_result(result)
    {
    }

    void readFile(const QString &path, int depth)
    {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (m_openFiles.contains(canonical)) {
            m_result.m_problems.append({path, 0, QStringLiteral("The file includes itself through IFILE.")});
            return;
        }
        // A file named by several IFILEs is read once.
        if (!canonical.isEmpty() && m_readFiles.contains(canonical))
            return;
        if (m_readFiles.size() >= MaxFiles) {
            m_result.m_problems.append({path, 0, QStringLiteral("More than %1 files are included; the rest is not read.").arg(MaxFiles)});
            return;
        }
        const std::optional<QByteArray> content = readRegularFile(path);
        if (!content)
            return;
        m_readFiles.insert(canonical);
        m_openFiles.insert(canonical);
        parseText(QString::fromUtf8(*content), path, depth);
        m_openFiles.remove(canonical);
    }

    void parseText(const QString &text, const QString &fileName, int depth)
    {
        TnsTextParser parser(text);
        for (;;) {
            try {
                const auto item = parser.next();
                if (!item)
                    return;
                if (isInclude(*item))
                    include(*item, fileName, depth);
                else
                    m_result.m_entries.append({item->names, item->value, fileName, item->line});
            } catch (const EntryError &error) {
                m_result.m_problems.append({fileName, error.line, error.message});
            }
        }
    }

private:
    static bool isInclude(const TnsTextParser::Item &item)
    {
        return item.names.size() == 1 && item.names.first().compare(u"IFILE", Qt::CaseInsensitive) == 0;
    }

    void include(const TnsTextParser::Item &item, const QString &fileName, int depth)
    {
        if (depth >= MaxIncludeDepth) {
            m_result.m_problems.append({fileName, item.line, QStringLiteral("IFILE files are nested too deeply.")});
            return;
        }
        const QString path = QFileInfo(fileName).dir().absoluteFilePath(item.value);
        readFile(path, depth + 1);
    }

    // The file's bytes within what is left of the byte budget. Only a regular file is read: it is opened
    // without waiting (a FIFO would block the open) and checked before a byte is read (/dev/zero never ends).
    std::optional<QByteArray> readRegularFile(const QString &path)
    {
        const auto problem = [&](const QString &message) {
            m_result.m_problems.append({path, 0, message});
            return std::nullopt;
        };
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return problem(QStringLiteral("The file cannot be read: %1").arg(qt_error_string(errno)));
        QFile file;
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return problem(QStringLiteral("The file cannot be read: %1").arg(file.errorString()));
        }
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
            return problem(QStringLiteral("The file is not a regular file."));
        const QByteArray bytes = file.read(MaxBytes - m_bytesRead + 1);
        m_bytesRead += bytes.size();
        if (m_bytesRead > MaxBytes) {
            m_bytesRead = MaxBytes;
            return problem(QStringLiteral("The files are larger than %1 MB together; the rest is not read.").arg(MaxBytes >> 20));
        }
        return bytes;
    }

    TnsNames &m_result;
    QSet<QString> m_openFiles;
    QSet<QString> m_readFiles;
    qint64 m_bytesRead = 0;
};

TnsNames TnsNames::readFile(const QString &path)
{
    TnsNames result;
    TnsNamesReader(result).readFile(path, 0);
    return result;
}

TnsNames TnsNames::parse(const QString &text, const QString &fileName)
{
    TnsNames result;
    TnsNamesReader(result).parseText(text, fileName, 0);
    return result;
}

QStringList TnsNames::aliases() const
{
    QStringList result;
    QSet<QString> seen;
    for (const TnsEntry &entry : m_entries) {
        for (const QString &alias : entry.aliases) {
            if (!seen.contains(alias.toUpper())) {
                seen.insert(alias.toUpper());
                result.append(alias);
            }
        }
    }
    return result;
}

std::optional<QString> TnsNames::descriptor(const QString &alias) const
{
    for (const TnsEntry &entry : m_entries) {
        if (entry.aliases.contains(alias, Qt::CaseInsensitive))
            return entry.descriptor;
    }
    return std::nullopt;
}
