#pragma once

#include <QString>
#include <functional>

class OracleSql;
class QsciScintilla;

// Drains the session's DBMS_OUTPUT buffer through one PL/SQL block that fetches five lines at a
// time: up to 32,767 characters of lines come back in `s` joined by line feeds; a line that no
// longer fits goes, behind its digit, into the first free of `s1` to `s5`, and so do the lines after
// it in that batch (so that none overtakes it); the round trip ends after that batch. Reading stops
// when a batch returns fewer than five lines.
class DbmsOutputReader
{
public:
    // The statement's text; its parameters are set up by the reader.
    static QString block();

    explicit DbmsOutputReader(OracleSql &statement);

    // Calls `append` with the lines of each value in order. Throws OracleError; what was handed to
    // `append` before stays handed.
    void read(const std::function<void(const QString &lines)> &append);

    // The lines of one round trip's values `s`, `s1` ... `s5`: each non-empty value without its
    // first character (the leading line feed of `s`, the digit of the others).
    static QStringList roundTripLines(const QStringList &values);

    // Appends lines to the end of an editor, on a line of their own.
    static void appendLines(QsciScintilla &editor, const QString &lines);

private:
    OracleSql &m_statement;
};
