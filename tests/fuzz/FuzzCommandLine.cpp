// The command line: one argument per input line.
#include "FuzzSupport.h"

#include "shell/commandline/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    const QStringList arguments = fuzzText(data, size).split(u'\n');
    QStringList errors;
    const ErrorBox collect = [&errors](const QString &message) { errors.append(message); };
    InitCommandLineParameters(arguments, collect);
    const TCmdLineParams first = CmdLineParams;
    const QStringList firstErrors = errors;
    errors.clear();
    // Parsing depends on nothing but the arguments.
    InitCommandLineParameters(arguments, collect);
    FUZZ_CHECK(CmdLineParams == first);
    FUZZ_CHECK(errors == firstErrors);
    return 0;
}
