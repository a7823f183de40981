#include "core/errors/Error.h"
#include "core/texts/CodeAssistDictionaries.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CodeAssistDictionariesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        write("keywords.txt", "select\nfrom\n");
        write("datatypes.txt", "number\n");
        write("sqlfunctions.txt", "nvl\t(expr1, expr2) expr2 when expr1 is null\n");
        write("dictionaryviews.txt", "dual\ttable\n");
        write("templates.json", R"([{"name": "loop", "template": "loop\r\n  [#]\r\nend loop;"}])");
    }

    void write(const char *name, const QByteArray &content)
    {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QString errorOfLoad()
    {
        try {
            CodeAssistDictionaries::load(dir.path());
        } catch (const Error &error) {
            return error.message();
        }
        return QString();
    }

    QTemporaryDir dir;
};

TEST_F(CodeAssistDictionariesTest, ReadsEveryFile)
{
    const CodeAssistDictionaries dictionaries = CodeAssistDictionaries::load(dir.path());
    ASSERT_EQ(dictionaries.Keywords.size(), 2);
    EXPECT_EQ(dictionaries.SQLFunctions.first().Comment, QStringLiteral("(expr1, expr2) expr2 when expr1 is null"));
    EXPECT_EQ(dictionaries.DataDictionaryViews.first().Type, QStringLiteral("table"));
    EXPECT_EQ(dictionaries.Templates.first().Template, QStringLiteral("loop\r\n  [#]\r\nend loop;"));
}

TEST_F(CodeAssistDictionariesTest, DamagedFilesNameWhereTheyAreDamaged)
{
    write("sqlfunctions.txt", "nvl\t(a, b)\ndecode\n");
    EXPECT_TRUE(errorOfLoad().contains(QStringLiteral("sqlfunctions.txt\" is damaged at line 2"))) << errorOfLoad().toStdString();

    write("sqlfunctions.txt", "nvl\t(a, b)\n");
    write("templates.json", R"([{"name": "loop"}])");
    EXPECT_TRUE(errorOfLoad().contains(QStringLiteral("template 1 has no name or text"))) << errorOfLoad().toStdString();

    write("templates.json", "[{");
    EXPECT_TRUE(errorOfLoad().contains(QStringLiteral("templates.json\" are damaged"))) << errorOfLoad().toStdString();

    QFile::remove(dir.filePath(QStringLiteral("keywords.txt")));
    EXPECT_TRUE(errorOfLoad().contains(QStringLiteral("Cannot read the dictionary"))) << errorOfLoad().toStdString();
}

} // namespace
