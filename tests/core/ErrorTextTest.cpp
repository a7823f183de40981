#include "core/messages/ErrorLocation.h"
#include "core/messages/ErrorTextFormat.h"

#include <gtest/gtest.h>

namespace {

QString link(const QString &code)
{
    return QStringLiteral("<a href=\"%1\" style=\"color:black; text-decoration:none\">%1</a>").arg(code);
}

TEST(ErrorTextFormat, LinksCodesThatOpenALineAndEscapesTheRest)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("ORA-00942: table or view does not exist"),
         link(QStringLiteral("ORA-00942")) + QStringLiteral(": table or view does not exist")},
        // Every line is looked at; the whole text is trimmed first, so leading blanks of the first line go.
        {QStringLiteral("  ORA-06550: line 1, column 7:\r\nPLS-00201: identifier 'X' must be declared\rORA-06550: x"),
         link(QStringLiteral("ORA-06550")) + QStringLiteral(": line 1, column 7:<br>") + link(QStringLiteral("PLS-00201")) +
             QStringLiteral(": identifier 'X' must be declared<br>") + link(QStringLiteral("ORA-06550")) +
             QStringLiteral(": x")},
        // Not at a line start, indented, lower case, no colon after the digits, or no digits: plain.
        {QStringLiteral("Error ORA-00001: x\n  ORA-00001: y\nora-00001: z\nORA-00001 w\nORA-: v"),
         QStringLiteral("Error ORA-00001: x<br>  ORA-00001: y<br>ora-00001: z<br>ORA-00001 w<br>ORA-: v")},
        {QStringLiteral("LPX-00210: expected '<' instead of '&'"),
         link(QStringLiteral("LPX-00210")) + QStringLiteral(": expected '&lt;' instead of '&amp;'")},
        // Server text cannot inject markup, nor a link of its own.
        {QStringLiteral("<a href=\"file:///etc/passwd\">x</a>\nTNS-12541: no listener"),
         QStringLiteral("&lt;a href=&quot;file:///etc/passwd&quot;&gt;x&lt;/a&gt;<br>") + link(QStringLiteral("TNS-12541")) +
             QStringLiteral(": no listener")},
        {QStringLiteral("   \n "), QString()},
    };
    for (const auto &[text, html] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(FormatErrorTextHtml(text), html);
    }
}

TEST(ErrorTextFormat, LinkUnderThePointerIsBlueAndOpenedLinksAreGrey)
{
    const QString text = QStringLiteral("ORA-06550: line 1\nORA-06512: at line 2\nORA-00942: no table");
    const auto colours = [&](const ErrorLinkStates &links) {
        const QString html = FormatErrorTextHtml(text, links);
        QStringList result;
        for (const char *code : {"ORA-06550", "ORA-06512", "ORA-00942"}) {
            const QString style = QStringLiteral("href=\"%1\" style=\"color:").arg(QLatin1String(code));
            const qsizetype start = html.indexOf(style) + style.size();
            result << html.mid(start, html.indexOf(u';', start) - start);
        }
        return result;
    };
    EXPECT_EQ(colours({}), (QStringList{"black", "black", "black"}));
    EXPECT_EQ(colours({QStringLiteral("ORA-06512"), {}}), (QStringList{"black", "blue", "black"}));
    // The pointer wins over an opened link.
    EXPECT_EQ(colours({QStringLiteral("ORA-06512"), {QStringLiteral("ORA-06512"), QStringLiteral("ORA-00942")}}),
              (QStringList{"black", "blue", "gray"}));
    // Server text that names a link state is no link.
    EXPECT_EQ(FormatErrorTextHtml(QStringLiteral("x <a href=\"ORA-1\" style=\"color:black;"),
                                  {QStringLiteral("ORA-1"), {}}),
              QStringLiteral("x &lt;a href=&quot;ORA-1&quot; style=&quot;color:black;"));
}

TEST(ErrorTextFormat, SearchQueryIsEncoded)
{
    EXPECT_EQ(ErrorCodeSearchUrl(QStringLiteral("ORA-00942")).query(QUrl::FullyEncoded), QStringLiteral("q=ORA-00942"));
    EXPECT_EQ(ErrorCodeSearchUrl(QStringLiteral("A&b=c+d #e")).query(QUrl::FullyEncoded),
              QStringLiteral("q=A%26b%3Dc%2Bd%20%23e"));
}

class ErrorLocationTest : public ::testing::Test
{
protected:
    ErrorLocation find(const QString &message)
    {
        return FindErrorLocation(message, [this](const QString &name) {
            resolved << name;
            return resolverAnswer;
        });
    }

    QStringList resolved;
    StoredUnit resolverAnswer;
};

TEST_F(ErrorLocationTest, UnitWithErrorsGivesKindAndNameTheStackGivesTheLine)
{
    struct Case
    {
        QString message;
        QString kind, owner, name;
        int line;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("ORA-04063: package body \"HR.EMP_API\" has errors\r\n"
                        "ORA-06508: PL/SQL: could not find program unit being called: \"HR.EMP_API\"\r\n"
                        "ORA-06512: at line 3"),
         QStringLiteral("PACKAGE BODY"), QStringLiteral("HR"), QStringLiteral("EMP_API"), 3},
        // Specifications are read as such, not as their bodies.
        {QStringLiteral("ORA-04063: package \"HR.EMP_API\" has errors\nORA-06512: at line 7"),
         QStringLiteral("PACKAGE"), QStringLiteral("HR"), QStringLiteral("EMP_API"), 7},
        {QStringLiteral("ORA-04063: type \"SCOTT.T_ADDR\" has errors\nORA-06512: at line 1"), QStringLiteral("TYPE"),
         QStringLiteral("SCOTT"), QStringLiteral("T_ADDR"), 1},
        {QStringLiteral("ORA-04063: type body \"SCOTT.T_ADDR\" has errors\nORA-06512: at line 2"),
         QStringLiteral("TYPE BODY"), QStringLiteral("SCOTT"), QStringLiteral("T_ADDR"), 2},
        {QStringLiteral("ORA-04063: Trigger \"TRG_AUDIT\" has errors\nORA-06512: at \"HR.P\", line 44  "),
         QStringLiteral("TRIGGER"), QString(), QStringLiteral("TRG_AUDIT"), 44},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const ErrorLocation location = find(c.message);
        EXPECT_TRUE(location.isComplete());
        EXPECT_EQ(location.unit.kind, c.kind);
        EXPECT_EQ(location.unit.owner, c.owner);
        EXPECT_EQ(location.unit.name, c.name);
        EXPECT_EQ(location.line, c.line);
    }
    EXPECT_TRUE(resolved.isEmpty());
}

TEST_F(ErrorLocationTest, FirstStackLineIsResolvedAndAPackageMeansItsBody)
{
    resolverAnswer = {QStringLiteral("PACKAGE"), QStringLiteral("HR"), QStringLiteral("EMP_API"), QStringLiteral("REMOTE")};
    const ErrorLocation location = find(QStringLiteral("ORA-01403: no data found\n"
                                                       "ORA-06512: at \"HR.EMP_API\", line 12\n"
                                                       "ORA-06512: at \"HR.CALLER\", line 40\n"
                                                       "ORA-06512: at line 1"));
    EXPECT_EQ(resolved, QStringList{QStringLiteral("HR.EMP_API")});
    ASSERT_TRUE(location.isComplete());
    EXPECT_EQ(location.unit.kind, QStringLiteral("PACKAGE BODY"));
    EXPECT_EQ(location.unit.dbLink, QStringLiteral("REMOTE"));
    EXPECT_EQ(location.line, 12);

    resolverAnswer.kind = QStringLiteral("PROCEDURE");
    EXPECT_EQ(find(QStringLiteral("ORA-06512: at \"HR.RAISE_SALARY\", line 5")).unit.kind, QStringLiteral("PROCEDURE"));
}

TEST_F(ErrorLocationTest, IncompleteStacksYieldNoLocation)
{
    resolverAnswer = {QStringLiteral("PROCEDURE"), QStringLiteral("HR"), QStringLiteral("P"), {}};
    const std::vector<QString> messages = {
        QStringLiteral("ORA-06512: at line 1"),                        // an anonymous block: no unit
        QStringLiteral("ORA-06512: at \"HR.P\", line twelve"),         // no number
        QStringLiteral("ORA-04063: package body \"HR.P\" has errors"), // no line
        QStringLiteral("ORA-00942: table or view does not exist"),
    };
    for (const QString &message : messages) {
        SCOPED_TRACE(message.toStdString());
        EXPECT_FALSE(find(message).isComplete());
    }

    resolverAnswer = {};
    EXPECT_FALSE(find(QStringLiteral("ORA-06512: at \"HR.GONE\", line 3")).isComplete());
}

} // namespace
