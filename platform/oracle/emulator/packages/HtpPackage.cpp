#include "platform/oracle/emulator/packages/HtpPackage.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"

#include <climits>

namespace {

// The page's lines in the session's package state.
const QString kPageKey = QStringLiteral("HTP.PAGE");

void appendToPage(RoutineContext &c, const QString &text)
{
    QVariantMap &state = c.session().packageState();
    QStringList page = state.value(kPageKey).toStringList();
    page.append(text);
    state.insert(kPageKey, page);
}

} // namespace

void registerHtpPackage(EmulatorDatabase &database)
{
    const QStringList text = {QStringLiteral("CBUF")};
    const auto line = [](RoutineContext &c) { appendToPage(c, c.argument(0).toString() + u'\n'); };
    database.registerRoutine(QStringLiteral("HTP.P"), emulatedProcedure(text, {false}, line));
    database.registerRoutine(QStringLiteral("HTP.PRINT"), emulatedProcedure(text, {false}, line));
    database.registerRoutine(QStringLiteral("HTP.PRN"), emulatedProcedure(text, {false}, [](RoutineContext &c) {
                                 appendToPage(c, c.argument(0).toString());
                             }));
    database.registerRoutine(QStringLiteral("OWA.GET_PAGE"),
                             emulatedProcedure({QStringLiteral("THEPAGE"), QStringLiteral("IROWS")}, {true, true},
                                               [](RoutineContext &c) {
                                                   QVariantMap &state = c.session().packageState();
                                                   QStringList page = state.value(kPageKey).toStringList();
                                                   const qint64 wanted = c.argument(1).isNull() ? INT_MAX : c.argument(1).toLongLong();
                                                   const qsizetype taken = std::clamp<qint64>(wanted, 0, page.size());
                                                   PlsqlCollection lines;
                                                   for (qsizetype i = 0; i < taken; ++i)
                                                       lines.elements[++lines.extent] = page.at(i);
                                                   page.remove(0, taken);
                                                   state.insert(kPageKey, page);
                                                   c.setArgument(0, QVariant::fromValue(lines));
                                                   c.setArgument(1, qlonglong(taken));
                                               }));
}
