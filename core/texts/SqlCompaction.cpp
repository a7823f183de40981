#include "core/texts/SqlCompaction.h"

#include "platform/oracle/sql/SqlLexer.h"

namespace SqlCompaction {

namespace {

bool startsWith(QStringView text, qsizetype pos, QStringView marker)
{
    return text.sliced(pos).startsWith(marker);
}

bool isLineComment(QStringView text, qsizetype pos) { return startsWith(text, pos, u"--"); }
bool isBlockComment(QStringView text, qsizetype pos) { return startsWith(text, pos, u"/*"); }
bool isHint(QStringView text, qsizetype pos) { return pos + 2 < text.size() && text[pos + 2] == u'+'; }

// Pieces of a comment-free text: code characters one by one, and the pieces never looked into
// (literals, quoted names, hints) whole.
class PieceReader
{
public:
    explicit PieceReader(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }

    // The next piece; `opaque` tells a literal, quoted name or hint from a single code character.
    QStringView next(bool &opaque)
    {
        const qsizetype start = m_pos;
        m_pos = SqlLexer::skipLiteralOrComment(m_text, start);
        opaque = m_pos > start;
        if (!opaque)
            ++m_pos;
        return m_text.sliced(start, m_pos - start);
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

class CommentRemover
{
public:
    QString run(QStringView text)
    {
        qsizetype i = 0;
        while (i < text.size()) {
            const QChar c = text[i];
            if (SqlLexer::isLineBreak(c)) {
                i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
                endLine();
                continue;
            }
            const qsizetype after = SqlLexer::skipLiteralOrComment(text, i);
            if (after == i) {
                m_line += c;
                ++i;
            } else if (isLineComment(text, i) && !isHint(text, i)) {
                m_lineHadComment = true;
                i = after;
            } else if (isBlockComment(text, i) && !isHint(text, i)) {
                if (text.indexOf(u"*/", i + 2) < 0) {
                    m_line += text.sliced(i);
                    break;
                }
                i = after;
            } else {
                m_line += text.sliced(i, after - i);
                i = after;
            }
        }
        if (!m_line.isEmpty() || m_lineHadComment)
            endLine();
        return m_result;
    }

private:
    void endLine()
    {
        if (!(m_lineHadComment && m_line.trimmed().isEmpty()))
            m_result += m_line + u"\r\n";
        m_line.clear();
        m_lineHadComment = false;
    }

    QString m_result;
    QString m_line;
    bool m_lineHadComment = false;
};

// Blanks next to these characters separate nothing.
bool dropsBlankBefore(QChar c) { return QStringView(u"!'()+,-:;<=>|").contains(c); }
bool dropsBlankAfter(QChar c) { return QStringView(u"!'()+,-;<=>|").contains(c); }

// Joining these would make a new token: "--" a comment, "''" a quote inside one literal.
bool blankKeepsTokensApart(QChar before, QChar after)
{
    return before == after && (before == u'-' || before == u'\'');
}

class Compactor
{
public:
    QString run(QStringView text)
    {
        PieceReader reader(text);
        while (!reader.atEnd()) {
            bool opaque = false;
            const QStringView piece = reader.next(opaque);
            if (!opaque && piece[0].isSpace()) {
                m_pendingBlank = true;
                continue;
            }
            append(piece);
            if (opaque && isLineComment(piece, 0))
                m_pendingLineBreak = true;
        }
        return m_result;
    }

private:
    void append(QStringView piece)
    {
        if (m_pendingLineBreak)
            m_result += u'\n';
        else if (m_pendingBlank && keepBlankBefore(piece))
            m_result += u' ';
        m_result += piece;
        m_pendingBlank = false;
        m_pendingLineBreak = false;
    }

    bool keepBlankBefore(QStringView piece) const
    {
        if (m_result.isEmpty())
            return false;
        if (isLineComment(piece, 0))
            return true; // a "--+" hint stays a word of its own
        const QChar previous = m_result.back();
        const QChar next = piece[0];
        if (blankKeepsTokensApart(previous, next))
            return true;
        return !dropsBlankBefore(next) && !dropsBlankAfter(previous);
    }

    QString m_result;
    bool m_pendingBlank = false;
    bool m_pendingLineBreak = false;
};

} // namespace

QString DeleteComments(const QString &sql)
{
    return CommentRemover().run(sql);
}

// Line ends and tabs count as blanks; a blank goes where the character after it is one of
// ! ' ( ) + , - : ; < = > | or the one before it is one of ! ' ( ) + , - ; < = > |, so runs of blanks
// shrink to one at most, and the ends are trimmed.
QString MinimizeSQL(const QString &sql)
{
    return Compactor().run(DeleteComments(sql));
}

} // namespace SqlCompaction
