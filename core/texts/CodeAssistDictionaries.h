#pragma once

#include <QList>
#include <QString>

// One row of a built-in code-assistant dictionary. `Type` stays empty for keywords and data types until
// the code assistant prepares them.
struct DictionaryWord
{
    QString Name;
    QString Type;
    QString Comment;
};

// A code template; "[#]" in `Template` marks where the caret goes, and is removed on insertion.
struct CodeTemplate
{
    QString Name;
    QString Type;
    QString Comment;
    int ImgInd = 0;
    QString Template;
};

// The built-in dictionaries of the code assistant, read from a folder of resource files:
// "keywords.txt" and "datatypes.txt" (one name a line), "sqlfunctions.txt" (name TAB comment),
// "dictionaryviews.txt" (name TAB kind: view, type, package or table) and "templates.json".
class CodeAssistDictionaries
{
public:
    static QString BuiltInFolder();

    // Raises an error naming the file and line of the first damaged entry.
    static CodeAssistDictionaries load(const QString &folder);

    QList<DictionaryWord> Keywords;
    QList<DictionaryWord> DataTypes;
    QList<DictionaryWord> SQLFunctions;
    QList<DictionaryWord> DataDictionaryViews;
    QList<CodeTemplate> Templates;
};
