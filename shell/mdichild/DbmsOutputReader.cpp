/*
 * Feeds DBMS_OUTPUT text from an Oracle session to a callback. The constructor binds the
 * parameters of a statement expected to carry the text of block(), read() executes it until a
 * batch comes back short, and roundTripLines() turns the bound values into text. The count `n`
 * goes in and comes back on the same bind, so it steers both the PL/SQL loop and the C++ loop.
 */
#include "shell/mdichild/DbmsOutputReader.h"

#include "platform/editor/Scintilla.h"
#include "platform/oracle/statement/OracleSql.h"

namespace {

const char *const kValueNames[] = {"s", "s1", "s2", "s3", "s4", "s5"};
constexpr int kBatch = 5;

} // namespace

QString DbmsOutputReader::block()
{
    // The length test leaves room for the line feed: 32766 characters plus chr(10) just fill the
    // 32767 of `s`. The digit keeps an empty line from turning into null, which Oracle makes of an
    // empty string.
    return QStringLiteral(
        "declare\n"
        "  l sys.dbms_output.chararr;\n"
        "begin\n"
        "  :s  := null; :s1 := null; :s2 := null; :s3 := null; :s4 := null; :s5 := null;\n"
        "  while :s1 is null and :n = 5 loop\n"
        "    sys.dbms_output.get_lines(lines => l, numlines => :n);\n"
        "    for i in 1..:n loop\n"
        "      if :s1 is null and (:s is null or (length(:s) + Length(l(i)) < 32767)) then :s := :s || chr(10) || l(i);\n"
        "      elsif :s1 is null then :s1 := '1' || l(i);\n"
        "      elsif :s2 is null then :s2 := '2' || l(i);\n"
        "      elsif :s3 is null then :s3 := '3' || l(i);\n"
        "      elsif :s4 is null then :s4 := '4' || l(i);\n"
        "      else :s5 := '5' || l(i);\n"
        "      end if;\n"
        "    end loop;\n"
        "  end loop;\n"
        "end;");
}

DbmsOutputReader::DbmsOutputReader(OracleSql &statement)
    : m_statement(statement)
{
    for (const char *name : kValueNames) {
        BindValue &value = m_statement.paramByName(QString::fromLatin1(name));
        value.type = OracleType::String;
        value.direction = BindDirection::Out;
        value.size = 32767;
    }
    BindValue &count = m_statement.paramByName(QStringLiteral("n"));
    count.type = OracleType::Integer;
    count.direction = BindDirection::InOut;
}

void DbmsOutputReader::read(const std::function<void(const QString &lines)> &append)
{
    BindValue &count = m_statement.paramByName(QStringLiteral("n"));
    // Starting at 5 gets both loops going. With 12 short lines one execution fetches 5, 5 and 2,
    // and the returned 2 ends the reading; a returned 5 means an overflow value stopped the block,
    // so it runs again.
    count.value = kBatch;
    while (count.value.toInt() == kBatch) {
        m_statement.execute();
        QStringList values;
        for (const char *name : kValueNames)
            values.append(m_statement.paramByName(QString::fromLatin1(name)).value.toString());
        for (const QString &lines : roundTripLines(values))
            append(lines);
    }
}

QStringList DbmsOutputReader::roundTripLines(const QStringList &values)
{
    QStringList lines;
    for (const QString &value : values) {
        if (!value.isEmpty())
            lines.append(value.mid(1));
    }
    return lines;
}

void DbmsOutputReader::appendLines(QsciScintilla &editor, const QString &lines)
{
    const QString text = editor.text();
    QString added = lines;
    if (!text.isEmpty() && !text.endsWith(u'\n') && !text.endsWith(u'\r'))
        added.prepend(u'\n');
    editor.append(added);
}
