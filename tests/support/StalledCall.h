#pragma once

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/session/SessionRuns.h"
#include "tests/support/GuiTest.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>

// A call that takes long, and the Break that ends it, for the commands that run on a worker with a
// Break dialog.
namespace StalledCall {

// The next statement matching `pattern` answers only after the network's timeout; a break ends it.
inline void stallNext(EmulatorDatabase &database, const QString &pattern)
{
    ScriptedResponse response;
    response.pattern = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
    response.delayMs = 600000;
    response.times = 1;
    database.responses().add(response);
}

// Presses Break in the next Break dialog as it shows; `held` then says whether `session` was held
// meanwhile for the run of `holder`.
inline void breakWhenShown(const OracleSession &session, const QString &holder, bool &held)
{
    GuiTest::whenShown<QProgressDialog>([&session, holder, &held](QProgressDialog *progress) {
        held = SessionRuns::instance().holder(&session) == holder;
        progress->findChild<QPushButton *>()->click();
    });
}

} // namespace StalledCall
