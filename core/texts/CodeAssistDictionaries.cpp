#include "core/texts/CodeAssistDictionaries.h"

#include "core/errors/Error.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read the dictionary \"%1\": %2").arg(path, file.errorString()));
    return file.readAll();
}

Error damaged(const QString &path, qsizetype line, const QString &why)
{
    return Error(QStringLiteral("The dictionary \"%1\" is damaged at line %2: %3").arg(path).arg(line).arg(why));
}

// What a line holds after the name, behind a tab.
enum class SecondField { None, Comment, Kind };

QList<DictionaryWord> readWords(const QString &path, SecondField second, const QString &type = QString())
{
    QList<DictionaryWord> words;
    const QStringList lines = QString::fromUtf8(readFile(path)).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() != (second == SecondField::None ? 1 : 2) || fields.first().isEmpty())
            throw damaged(path, i + 1,
                          second == SecondField::None ? QStringLiteral("one name expected")
                                                      : QStringLiteral("a name, a tab and a second field expected"));
        DictionaryWord word{fields.first(), type, QString()};
        if (second == SecondField::Kind)
            word.Type = fields.last();
        else if (second == SecondField::Comment)
            word.Comment = fields.last();
        words.append(word);
    }
    return words;
}

QList<CodeTemplate> readTemplates(const QString &path)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(readFile(path), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        throw Error(QStringLiteral("The templates \"%1\" are damaged: %2")
                        .arg(path, parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                                : QStringLiteral("a list expected")));
    QList<CodeTemplate> templates;
    const QJsonArray entries = document.array();
    for (const QJsonValue &entry : entries) {
        const QJsonObject object = entry.toObject();
        const QString name = object.value(QStringLiteral("name")).toString();
        const QString text = object.value(QStringLiteral("template")).toString();
        if (name.isEmpty() || text.isEmpty())
            throw Error(QStringLiteral("The templates \"%1\" are damaged: template %2 has no name or text")
                            .arg(path).arg(templates.size() + 1));
        templates.append({name, QStringLiteral("Template"), object.value(QStringLiteral("comment")).toString(),
                          object.value(QStringLiteral("image")).toInt(), text});
    }
    return templates;
}

} // namespace

QString CodeAssistDictionaries::BuiltInFolder()
{
    return QStringLiteral(":/codeassist");
}

CodeAssistDictionaries CodeAssistDictionaries::load(const QString &folder)
{
    const QDir dir(folder);
    CodeAssistDictionaries dictionaries;
    dictionaries.Keywords = readWords(dir.filePath(QStringLiteral("keywords.txt")), SecondField::None);
    dictionaries.DataTypes = readWords(dir.filePath(QStringLiteral("datatypes.txt")), SecondField::None);
    dictionaries.SQLFunctions =
        readWords(dir.filePath(QStringLiteral("sqlfunctions.txt")), SecondField::Comment, QStringLiteral("Function"));
    dictionaries.DataDictionaryViews =
        readWords(dir.filePath(QStringLiteral("dictionaryviews.txt")), SecondField::Kind);
    dictionaries.Templates = readTemplates(dir.filePath(QStringLiteral("templates.json")));
    return dictionaries;
}
