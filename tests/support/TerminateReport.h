#pragma once

// Makes an exception that ends the test program (thrown out of a destructor, a noexcept frame or a
// thread's body) say what it was and where: its class and message, then a backtrace of the frames
// it was thrown from, before the program aborts as it would have. In a header: the test support
// library also holds a main, which a program with its own must not pull in.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <memory>
#include <string>
#include <typeinfo>

namespace TerminateReport {

inline std::string demangled(const char *name)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

inline void printException()
{
    const std::exception_ptr thrown = std::current_exception();
    if (!thrown) {
        std::fputs("terminate called without an active exception\n", stderr);
        return;
    }
    const std::type_info *type = abi::__cxa_current_exception_type();
    const std::string typeName = type ? demangled(type->name()) : std::string("an unknown type");
    try {
        std::rethrow_exception(thrown);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "terminate called after throwing an instance of '%s'\n  what(): %s\n", typeName.c_str(), error.what());
    } catch (...) {
        std::fprintf(stderr, "terminate called after throwing an instance of '%s'\n", typeName.c_str());
    }
}

// A frame as "binary(mangled+offset) [address]", with the function's name made readable.
inline std::string readableFrame(const char *frame)
{
    const char *open = std::strchr(frame, '(');
    const char *plus = open ? std::strchr(open, '+') : nullptr;
    if (!open || !plus || plus == open + 1)
        return frame;
    const std::string mangled(open + 1, plus);
    return std::string(frame, open + 1) + demangled(mangled.c_str()) + plus;
}

inline void printBacktrace()
{
    constexpr int kMaxFrames = 64;
    void *frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    const std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    std::fputs("backtrace:\n", stderr);
    for (int i = 0; i < count; ++i)
        std::fprintf(stderr, "  #%d %s\n", i, symbols ? readableFrame(symbols.get()[i]).c_str() : "?");
}

[[noreturn]] inline void reportTermination()
{
    printException();
    printBacktrace();
    std::fflush(stderr);
    std::abort();
}

} // namespace TerminateReport

inline void installTerminateReport()
{
    std::set_terminate(TerminateReport::reportTermination);
}
