// Every test executable starts here: a QApplication on the offscreen platform, a private, empty
// configuration folder so that no test reads or writes the user's settings, and an exception that
// ends the program reported with a backtrace.
#include "tests/support/TerminateReport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gmock/gmock.h>

int main(int argc, char **argv)
{
    installTerminateReport();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());

    // --client-library=<file>: the Demo-backed suites run through the client-library backend
    // (support/TestBackend.h).
    const QByteArray clientLibraryOption = "--client-library=";
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]).startsWith(clientLibraryOption))
            qputenv("TESMORA_TEST_CLIENT_LIBRARY", QByteArray(argv[i]).mid(clientLibraryOption.size()));
    }

    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
