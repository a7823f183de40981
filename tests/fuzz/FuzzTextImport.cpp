// The import window's text parser: the file's bytes decoded as the window decodes them (byte-order marks,
// UTF-16 and UTF-32, UTF-8, the legacy code page), its first line guesses the settings, then the text is
// parsed as delimited (guessed, with and without a header) and as fixed width.
#include "FuzzSupport.h"

#include "core/files/TextFile.h"
#include "platform/data/MemTable.h"
#include "tools/import/TextImportParser.h"

#include <QSet>

namespace {

void parseAndCheck(const QString &text, const TextImportOptions &options, const QList<int> &widths)
{
    MemTable table;
    const ParsedText parsed = parseTextData(text, options, widths, table); // never throws for any text
    QSet<QString> names;
    for (const QString &name : parsed.columns) {
        FUZZ_CHECK(!name.trimmed().isEmpty());
        names.insert(name.toCaseFolded());
    }
    FUZZ_CHECK(names.size() == parsed.columns.size());
    FUZZ_CHECK(table.fieldCount() == parsed.columns.size());
    FUZZ_CHECK(parsed.columns.isEmpty() || table.recordCount() == parsed.rows);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    const QString text = DecodeTextFileBytes(fuzzBytes(data, size));
    const std::optional<TextSettingsGuess> guess = guessTextSettings(text);
    if (!guess)
        return 0;
    TextImportOptions options;
    options.delimiter = delimiterOfChoice(guess->delimiterItem, {});
    options.quote = quoteOfChoice(guess->quoteItem, {});
    for (const bool header : {guess->nameInHeader, !guess->nameInHeader}) {
        options.nameInHeader = header;
        parseAndCheck(text, options, {});
    }
    options.fixedWidth = true;
    options.trim = TrimSpaces::Both;
    parseAndCheck(text, options, {3, 1, 7});
    return 0;
}
