// The SQL lexer, the bind and macro scanner, macro expansion and password masking.
#include "FuzzSupport.h"

#include "platform/oracle/sql/MacroExpansion.h"
#include "platform/oracle/sql/PasswordMask.h"
#include "platform/oracle/sql/SqlPlaceholders.h"
#include "platform/oracle/sql/SqlToken.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    const QString sql = fuzzText(data, size);

    // Tokens cover the text exactly, in order.
    QString rebuilt;
    for (const SqlToken &token : tokenizeSql(sql)) {
        FUZZ_CHECK(token.offset == rebuilt.size());
        FUZZ_CHECK(!token.text.isEmpty());
        rebuilt += token.text;
    }
    FUZZ_CHECK(rebuilt == sql);

    QHash<QString, QString> values;
    for (const auto &occurrences : {SqlPlaceholders::binds(sql), SqlPlaceholders::macros(sql)}) {
        for (const SqlPlaceholders::Occurrence &occurrence : occurrences) {
            FUZZ_CHECK(occurrence.offset >= 0 && occurrence.offset + occurrence.length <= sql.size());
        }
    }
    for (const QString &name : SqlPlaceholders::names(SqlPlaceholders::macros(sql)))
        values.insert(name.toUpper(), QStringLiteral("value of ") + name);
    const MacroExpansion expansion(sql, values);
    for (qsizetype offset = 0; offset <= expansion.sql().size(); ++offset) {
        const qsizetype original = expansion.originalOffset(offset);
        FUZZ_CHECK(original >= 0 && original <= sql.size());
    }

    // Masking what is masked changes nothing more.
    const QString masked = MaskPasswords(sql);
    FUZZ_CHECK(MaskPasswords(masked) == masked);
    return 0;
}
