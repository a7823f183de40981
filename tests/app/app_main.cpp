// The whole program's tests start here: the program's own application object, whose exception
// policy keeps errors from crossing the event loop as it does for users, on the offscreen platform
// with a private, empty configuration folder.
#include "shell/app/TesmoraApplication.h"
#include "tests/support/TerminateReport.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>

int main(int argc, char **argv)
{
    installTerminateReport();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());

    ::testing::InitGoogleMock(&argc, argv);
    TesmoraApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
