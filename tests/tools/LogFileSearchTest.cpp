#include "core/services/TextEncodingServices.h"
#include "tools/logfinder/LogFileSearch.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LogFileSearchTest : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes)
    {
        const QString path = folder.filePath(QStringLiteral("log%1.txt").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    LogSearchResult search(const QString &path, const QString &text, bool caseSensitive = false, qint32 logRows = 0,
                           qint32 resultRows = 0)
    {
        LogSearchRequest request;
        request.fileName = path;
        request.text = text;
        request.caseSensitive = caseSensitive;
        request.logRowsLimit = logRows;
        request.resultRowsLimit = resultRows;
        return searchLogFile(request, noStop);
    }

    QTemporaryDir folder;
    int files = 0;
    const std::atomic_bool noStop = false;
};

// Each file is searched both row by row (a log rows limit on) and hit by hit (off).
TEST_F(LogFileSearchTest, RowsAndMatchesAlikeWhateverTheLineBreaks)
{
    struct Case
    {
        QByteArray content;
        const char *text;
        bool caseSensitive;
        QByteArray rows;
        qint64 matches;
    };
    const QByteArray row255 = QByteArray(250, 'a') + "HIT!!";
    const QByteArray row300 = "HIT" + QByteArray(297, 'b');
    const Case cases[] = {
        {"alpha\r\nbeta ERROR x\r\n\r\n\r\ngamma error\r\n", "error", false, "beta ERROR x\r\ngamma error\r\n", 2},
        {"alpha\nbeta ERROR x\n\n\ngamma error\n", "error", false, "beta ERROR x\r\ngamma error\r\n", 2},
        {"alpha\rbeta ERROR x\r\r\rgamma error\r", "error", false, "beta ERROR x\r\ngamma error\r\n", 2},
        {"alpha\nbeta ERROR x\ngamma error", "error", true, "gamma error\r\n", 1},
        {"x\nfoo foo foo\n", "foo", true, "foo foo foo\r\n", 3},
        {"aaaa\n", "aa", true, "aaaa\r\n", 2},
        {"x\nno final break hit", "HIT", false, "no final break hit\r\n", 1},
        {"caf\xc3\xa9 hit\n", "hit", true, "caf\xc3\xa9 hit\r\n", 1},
        {"caf\xe9 hit\n", "hit", true, "caf\xc3\xa9 hit\r\n", 1},
        {"x\nCAF\xc3\x89 bar\n", "caf\xc3\xa9", false, "CAF\xc3\x89 bar\r\n", 1},
        {"x\nCAF\xc3\x89 bar\n", "caf\xc3\xa9", true, "", 0},
        {QByteArray("x\n") + row255 + "\n" + row300 + "\ny\n", "hit", false, row255 + "\r\n" + row300 + "\r\n", 2},
        {"something\n", "", false, "", 0},
        {"x\n@[ABZ]`{ and more to fold at once\n", "@[abz]`{", false, "@[ABZ]`{ and more to fold at once\r\n", 1},
        {"x\n@[ABZ]`{ and more to fold at once\n", "`[abz]", false, "", 0},
        {"x\nhat hxT hiT h-t HIT hit ht\n", "hit", false, "hat hxT hiT h-t HIT hit ht\r\n", 3},
        {"ab\nXyz\nz\n", "x", false, "Xyz\r\n", 1},
    };
    for (const Case &c : cases) {
        const QString path = write(c.content);
        for (const qint32 logRows : {0, 1000}) {
            const LogSearchResult result = search(path, QString::fromUtf8(c.text), c.caseSensitive, logRows);
            EXPECT_EQ(result.rows, QString::fromUtf8(c.rows)) << c.content.toStdString() << " rows limit " << logRows;
            EXPECT_EQ(result.rowCount, QString::fromUtf8(c.rows).count(QStringLiteral("\r\n")));
            EXPECT_EQ(result.matchCount, c.matches) << c.content.toStdString();
            EXPECT_TRUE(result.error.isEmpty());
        }
    }
}

TEST_F(LogFileSearchTest, ARowAcrossABlockBoundaryIsFoundWhole)
{
    const qint64 block = 4 * 1024 * 1024;
    QByteArray filler;
    while (filler.size() < block - 200)
        filler += QByteArray(99, 'x') + '\n';
    filler += QByteArray(block - 3 - filler.size() - 1, 'y') + '\n';
    const QString path = write(filler + "HIT spans the boundary\nafter\n");
    for (const qint32 logRows : {0, 100000}) {
        const LogSearchResult result = search(path, QStringLiteral("hit"), false, logRows);
        EXPECT_EQ(result.rows, QStringLiteral("HIT spans the boundary\r\n")) << logRows;
    }
}

TEST_F(LogFileSearchTest, LimitsStopTheSearchWhereTheySay)
{
    QByteArray rows;
    for (int i = 1; i <= 3000; ++i)
        rows += "row " + QByteArray::number(i) + " hit\n\n";
    const QString path = write(rows);

    EXPECT_EQ(search(path, QStringLiteral("hit"), false, 0, 1000).rowCount, 1000);
    const LogSearchResult tenRows = search(path, QStringLiteral("hit"), false, 10);
    EXPECT_EQ(tenRows.rowCount, 10) << "blank lines are no rows";
    EXPECT_TRUE(tenRows.rows.endsWith(QStringLiteral("row 10 hit\r\n")));

    LogSearchRequest tail;
    tail.fileName = path;
    tail.text = QStringLiteral("hit");
    tail.bytesLimit = 30; // "row 2999 hit\n\nrow 3000 hit\n\n" is 28 bytes: the start falls into row 2998
    tail.fromEnd = true;
    EXPECT_EQ(searchLogFile(tail, noStop).rows, QStringLiteral("row 2999 hit\r\nrow 3000 hit\r\n"));
    tail.fromEnd = false;
    EXPECT_EQ(searchLogFile(tail, noStop).rowCount, 3000) << "a block is read whole before the size limit counts";

    const std::atomic_bool stopped = true;
    LogSearchRequest request;
    request.fileName = path;
    request.text = QStringLiteral("hit");
    EXPECT_EQ(searchLogFile(request, stopped).rowCount, 0);
    request.fileName = folder.filePath(QStringLiteral("missing.log"));
    EXPECT_FALSE(searchLogFile(request, noStop).error.isEmpty());
}

class Cp1251 : public TextEncodingServices
{
public:
    QString LegacyCodePage() const override { return QStringLiteral("windows-1251"); }
};

// Files that once held rows without bound or missed matches: rows longer than the limit are cut there
// (rows found cut are counted), a legacy code page's text matches either way of case, a pasted line break in the text
// is left out.
TEST_F(LogFileSearchTest, LongRowsLegacyTextAndPastedLineBreaks)
{
    TextEncoding::install(std::make_unique<Cp1251>());
    const auto restore = qScopeGuard([] { TextEncoding::install(nullptr); });
    const qint64 limit = kLogRowBytesLimit;
    const QByteArray longHead = "HIT " + QByteArray(limit - 4, 'a');
    // "Ошибка" and "ошибка" in windows-1251.
    const QByteArray upper = "\xCE\xF8\xE8\xE1\xEA\xE0";
    const QByteArray lower = "\xEE\xF8\xE8\xE1\xEA\xE0";
    struct Case
    {
        const char *name;
        QByteArray content;
        QString text;
        bool caseSensitive;
        QString rows;
        qint64 matches;
        qint64 cutRows;
    };
    const QString cut = QString::fromLatin1(longHead) + QStringLiteral(" ...\r\n");
    const Case cases[] = {
        {"no line break, 9 MB", longHead + QByteArray(9 << 20, 'b') + " HIT", "hit", false, cut, 1, 1},
        {"no line break, a hit past the limit only", QByteArray(6 << 20, 'b') + "HIT", "hit", false, "", 0, 0},
        {"a row just over the limit, then rows", "x\n" + longHead + "z\nHIT\n", "hit", false, cut + "HIT\r\n", 2, 1},
        {"a row of the limit exactly", longHead + "\nHIT\n", "HIT", true, QString::fromLatin1(longHead) + "\r\nHIT\r\n", 2, 0},
        {"cp1251 exact", "x\n" + upper + " 1\n" + lower + " 2\n", QStringLiteral("Ошибка"), true, "Ошибка 1\r\n", 1, 0},
        {"cp1251 either case", "x\n" + upper + " 1\n" + lower + " 2\n", QStringLiteral("ошибка"), false,
         "Ошибка 1\r\nошибка 2\r\n", 2, 0},
        {"pasted CR LF", "a\nORA-00600 x\nb\n", QStringLiteral("ORA-00600\r\n"), false, "ORA-00600 x\r\n", 1, 0},
        {"a line break inside", "a\nORA-00600 x\nb\n", QStringLiteral("ORA-\r00600"), true, "ORA-00600 x\r\n", 1, 0},
    };
    for (const Case &c : cases) {
        const QString path = write(c.content);
        for (const qint32 logRows : {0, 1000}) {
            SCOPED_TRACE(std::string(c.name) + (logRows ? " row by row" : " hit by hit"));
            const LogSearchResult result = search(path, c.text, c.caseSensitive, logRows);
            EXPECT_EQ(result.rows.size(), c.rows.size());
            EXPECT_TRUE(result.rows == c.rows) << result.rows.left(80).toStdString();
            EXPECT_EQ(result.matchCount, c.matches);
            EXPECT_EQ(result.cutRows, c.cutRows);
        }
    }
}

} // namespace
