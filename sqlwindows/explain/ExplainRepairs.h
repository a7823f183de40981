#pragma once

#include <QString>
#include <functional>

class OracleError;

// Which repairs an explain may make to a statement taken from PL/SQL code, each already combined
// with the common "Replace" switch.
struct TExplPlanReplaceSettings
{
    bool rsVarsConsts = true;    // undefined variables become binds, package constants their values
    bool rsNewOldTrigger = true; // :new.x and :old.x become :NEW_x and :OLD_x
    bool rsIntoClause = true;    // SELECT ... INTO loses its INTO clause
};

// A bind variable's name for an expression: ".", "(" and ")" become "_"; a name longer than 30
// characters keeps its last 30 and may not start with a digit, "#", "$" or "_".
QString NewVarName(const QString &expression);

// Rewrites a statement that the server refused to explain, one error at a time, until it can be
// explained. Each repair remembers the text it last rewrote, so a repair that did not help is not
// tried again on the same text.
class ExplainRepairs
{
public:
    // The value of a string constant of the package the statement came from; false when the word
    // names none.
    using ConstantLookup = std::function<bool(const QString &word, QString &value)>;

    ExplainRepairs(TExplPlanReplaceSettings settings, ConstantLookup constants);

    // Rewrites `cmd` for the error; `offset` is the error's 0-based position in `cmd` (-1 when
    // unknown). False when no repair takes the error: it is then the run's error.
    bool repair(const OracleError &error, int offset, QString &cmd);

private:
    enum Kind { VarsConsts, NewOld, Constant, Into, KindCount };

    bool undefinedIdentifier(const QString &message, QString &cmd) const;
    static void newOldFields(int offset, QString &cmd);
    bool packageConstant(int offset, QString &cmd) const;

    TExplPlanReplaceSettings m_settings;
    ConstantLookup m_constants;
    QString m_lastRewritten[KindCount];
};
