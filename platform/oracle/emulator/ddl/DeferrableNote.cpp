#include "platform/oracle/emulator/ddl/DeferrableNote.h"

namespace {

const QString kDeferrable = QStringLiteral("/*ORA DEFERRABLE*/");
const QString kInitiallyDeferred = QStringLiteral("/*ORA INITIALLY DEFERRED*/");

} // namespace

namespace DeferrableNote {

QString deferrable()
{
    return kDeferrable;
}

QString initiallyDeferred()
{
    return kInitiallyDeferred;
}

bool isNote(const SqlToken &token)
{
    return token.kind == SqlToken::Space && (token.text == kDeferrable || token.text == kInitiallyDeferred);
}

SqlToken asWord(const SqlToken &token)
{
    if (!isNote(token))
        return token;
    SqlToken word = token;
    word.kind = SqlToken::Word;
    word.text = token.text == kDeferrable ? QStringLiteral("DEFERRABLE") : QStringLiteral("DEFERRED");
    return word;
}

} // namespace DeferrableNote
