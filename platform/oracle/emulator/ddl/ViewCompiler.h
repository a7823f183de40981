#pragma once

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sql/StatementKind.h"
#include "platform/oracle/sql/SqlToken.h"

#include <optional>

class EmulatorSession;

// Views and the tables under them. A view is made only over what exists (else ORA-00942 and
// nothing is made); FORCE makes it all the same, invalid, with its error in *_ERRORS. A view whose
// table goes becomes invalid, and compiles again once its tables are back. SQLite keeps only valid
// views, so no broken view can make later DDL fail.
class ViewCompiler
{
public:
    explicit ViewCompiler(EmulatorSession &session);

    // CREATE [OR REPLACE] [[NO]FORCE] VIEW name [(columns)] AS query [WITH READ ONLY | WITH CHECK OPTION]
    void create(const QString &sql, const SqlTokens &tokens, const StatementKind &kind, const QualifiedName &name);
    // Forgets a view being dropped; true when it was invalid, so that SQLite holds nothing to drop.
    bool drop(const QualifiedName &name);
    // Invalidates the views that no longer compile and compiles the invalid ones that do again.
    void refresh();

private:
    void ensureTable();
    // Makes the SQLite view from its Oracle definition; the error when it does not compile.
    std::optional<OracleError> compile(const QualifiedName &name, const QString &definition);
    // Makes the view as a temporary one or not; `statement` receives the SQLite text that made it.
    std::optional<OracleError> compileAs(const QualifiedName &name, const QString &definition, bool temporary, QString &statement);
    void markInvalid(const QualifiedName &name, const OracleError &error);
    void markValid(const QualifiedName &name);

    EmulatorSession &m_session;
};
