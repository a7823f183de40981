// The preferences file and every INI the program reads (PropStorage.ini, default.ini).
#include "FuzzSupport.h"

#include "core/settings/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    const IniFile read = IniFile::parse(fuzzBytes(data, size));
    const QByteArray written = read.serialize();
    const IniFile again = IniFile::parse(written);
    // What was read is written so that it reads back the same, and writing it again changes nothing.
    FUZZ_CHECK(again.serialize() == written);
    FUZZ_CHECK(again.sectionNames() == read.sectionNames());
    for (const QString &section : read.sectionNames()) {
        FUZZ_CHECK(again.keyNames(section) == read.keyNames(section));
        for (const QString &key : read.keyNames(section))
            FUZZ_CHECK(again.value(section, key) == read.value(section, key));
    }
    return 0;
}
