#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares. A target defines LLVMFuzzerTestOneInput; it is either a libFuzzer fuzzer
// (the option TESMORA_FUZZERS, clang) or a program that replays a corpus (ReplayCorpus.cpp, under ctest).

// Once per process: an application object on the offscreen platform and a private, empty settings folder,
// so that no input reaches the user's own settings.
void ensureFuzzEnvironment();

inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QString fuzzText(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A broken invariant: reported with the input's place in the target, then the process aborts, which both
// the fuzzer and the replay count as a failure.
[[noreturn]] void fuzzFailure(const char *condition, const char *file, int line);

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            fuzzFailure(#condition, __FILE__, __LINE__);                                                               \
    } while (false)
