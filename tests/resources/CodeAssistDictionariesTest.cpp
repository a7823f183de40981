#include "core/texts/CodeAssistDictionaries.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(CodeAssistDictionariesTest, BuiltInDictionariesLoadWithTheirKinds)
{
    const CodeAssistDictionaries dictionaries = CodeAssistDictionaries::load(CodeAssistDictionaries::BuiltInFolder());

    ASSERT_EQ(dictionaries.DataTypes.size(), 46);
    EXPECT_EQ(dictionaries.DataTypes.first().Name, QStringLiteral("bfile"));
    EXPECT_EQ(dictionaries.DataTypes[20].Name, QStringLiteral("long raw"));
    EXPECT_EQ(dictionaries.DataTypes.last().Name, QStringLiteral("xmltype"));

    ASSERT_EQ(dictionaries.Templates.size(), 15);
    EXPECT_EQ(dictionaries.Templates.first().Name, QStringLiteral("begin ... end;"));
    EXPECT_EQ(dictionaries.Templates.first().Template, QStringLiteral("begin\r\n  [#]\r\nend;"));
    EXPECT_EQ(dictionaries.Templates[4].Template, QStringLiteral("update [#]\r\nset\r\n  \r\nwhere\r\n  \r\n"));
    for (const CodeTemplate &codeTemplate : dictionaries.Templates) {
        EXPECT_EQ(codeTemplate.Type, QStringLiteral("Template"));
        EXPECT_EQ(codeTemplate.Template.count(QStringLiteral("[#]")), 1) << codeTemplate.Name.toStdString();
    }

    QSet<QString> keywords;
    for (const DictionaryWord &keyword : dictionaries.Keywords) {
        const bool inquiry = keyword.Name.startsWith(QStringLiteral("$$"));
        EXPECT_EQ(keyword.Name, inquiry ? keyword.Name.toUpper() : keyword.Name.toLower()) << keyword.Name.toStdString();
        EXPECT_TRUE(keyword.Type.isEmpty());
        keywords.insert(keyword.Name);
    }
    EXPECT_EQ(keywords.size(), dictionaries.Keywords.size()) << "a keyword is listed twice";
    for (const char *word : {"select", "begin", "pragma", "$$PLSQL_UNIT"})
        EXPECT_TRUE(keywords.contains(QString::fromLatin1(word))) << word;

    const QSet<QString> kinds{QStringLiteral("view"), QStringLiteral("type"), QStringLiteral("package"), QStringLiteral("table")};
    QHash<QString, QString> kindOf;
    for (const DictionaryWord &object : dictionaries.DataDictionaryViews) {
        EXPECT_TRUE(kinds.contains(object.Type)) << object.Name.toStdString();
        EXPECT_EQ(object.Name, object.Name.toLower());
        kindOf.insert(object.Name, object.Type);
    }
    EXPECT_EQ(kindOf.value(QStringLiteral("dual")), QStringLiteral("table"));
    EXPECT_EQ(kindOf.value(QStringLiteral("dbms_output")), QStringLiteral("package"));
    EXPECT_EQ(kindOf.value(QStringLiteral("all_tab_columns")), QStringLiteral("view"));

    for (const DictionaryWord &function : dictionaries.SQLFunctions) {
        EXPECT_EQ(function.Type, QStringLiteral("Function"));
        EXPECT_FALSE(function.Comment.isEmpty()) << function.Name.toStdString();
    }
}

} // namespace
