#include "plsql/testwindow/TestScriptFile.h"

#include "core/text/OneLineText.h"

namespace {

const QString kPrefix = QStringLiteral("-- ");
const QString kMarker = QStringLiteral("Tesmora Test script");
const QString kVersion = QStringLiteral("1");
constexpr qsizetype kLinesPerRow = 6;

QString withoutComment(const QString &line)
{
    return line.startsWith(kPrefix) ? line.mid(kPrefix.size()) : line;
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Reads the counted lines of one section; false when the count or its rows are damaged or missing.
class SectionReader
{
public:
    explicit SectionReader(const QStringList &lines, qsizetype position) : m_lines(lines), m_position(position) {}

    bool nextCount(qsizetype &count)
    {
        if (m_position >= m_lines.size())
            return false;
        bool ok = false;
        count = withoutComment(m_lines.at(m_position)).trimmed().toLongLong(&ok);
        if (!ok || count < 0 || (m_lines.size() - m_position - 1) / kLinesPerRow < count)
            return false;
        ++m_position;
        return true;
    }
    QString field() { return withoutComment(m_lines.at(m_position++)); }

private:
    const QStringList &m_lines;
    qsizetype m_position;
};

} // namespace

QStringList TestScriptFileLines(const TestScriptContent &content)
{
    QStringList lines = {kPrefix + kMarker, kPrefix + kVersion, kPrefix + QString::number(content.script.size())};
    lines += content.script;
    lines.append(kPrefix + QString::number(content.params.size()));
    for (const TestParamRow &row : content.params) {
        lines += {kPrefix + CompressStringToOneLine(row.Variable), kPrefix + booleanText(row.CheckedParam),
                  kPrefix + QString::number(row.Type), kPrefix + TestParamTypeName(row.Type),
                  kPrefix + CompressStringToOneLine(row.Value), kPrefix + row.InOut};
    }
    lines.append(kPrefix + QString::number(content.watches.size()));
    for (const TestWatchRow &row : content.watches) {
        lines += {kPrefix + CompressStringToOneLine(row.VarName), kPrefix + booleanText(row.CheckedVar),
                  kPrefix + row.Format, kPrefix + row.ID, kPrefix + row.Parent_ID,
                  kPrefix + CompressStringToOneLine(row.ExtVarSettings)};
    }
    return lines;
}

QString TestScriptFileText(const TestScriptContent &content)
{
    QString text;
    for (const QString &line : TestScriptFileLines(content))
        text += line + QStringLiteral("\r\n");
    return text;
}

TestScriptReadResult ReadTestScriptFileLines(const QStringList &lines)
{
    TestScriptReadResult result;
    bool counted = false;
    const qsizetype scriptLines = lines.size() > 3 ? withoutComment(lines.at(2)).trimmed().toLongLong(&counted) : 0;
    result.isTestFile = counted && scriptLines >= 0 && withoutComment(lines.at(0)) == kMarker
        && withoutComment(lines.at(1)) == kVersion;
    if (!result.isTestFile) {
        result.content.script = lines;
        return result;
    }
    // A file shorter than it announces loses its last script lines, and its count line is then missing.
    // The count is bounded by the file before any arithmetic on it.
    const qsizetype last = std::min(std::min(scriptLines, lines.size()) + 2, lines.size() - 3);
    result.content.script = lines.mid(3, std::max<qsizetype>(0, last - 2));
    SectionReader reader(lines, last + 1);
    qsizetype count = 0;
    if (!reader.nextCount(count)) {
        result.complete = false;
        return result;
    }
    for (qsizetype i = 0; i < count; ++i) {
        TestParamRow row;
        row.Variable = DecompressStringFromOneLine(reader.field());
        row.CheckedParam = reader.field() == u"True";
        row.Type = reader.field().toInt();
        reader.field(); // the type's name is informational
        row.Value = DecompressStringFromOneLine(reader.field());
        row.InOut = reader.field();
        result.content.params.push_back(row);
    }
    if (!reader.nextCount(count)) {
        result.complete = false;
        return result;
    }
    for (qsizetype i = 0; i < count; ++i) {
        TestWatchRow row;
        row.VarName = DecompressStringFromOneLine(reader.field());
        row.CheckedVar = reader.field() == u"True";
        row.Format = reader.field();
        row.ID = reader.field();
        row.Parent_ID = reader.field();
        row.ExtVarSettings = DecompressStringFromOneLine(reader.field());
        result.content.watches.push_back(row);
    }
    return result;
}
