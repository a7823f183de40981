#include "objects/invalid/InvalidObjectsRecompiler.h"

#include "core/sqltext/DdlText.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/query/OracleQuery.h"

namespace {

constexpr int kSuccessWithCompilationError = 24344;

} // namespace

InvalidObjectsRecompiler::InvalidObjectsRecompiler(OracleSession &session, QList<RecompileItem> items, bool withDebug)
    : m_session(session)
    , m_items(std::move(items))
    , m_withDebug(withDebug)
{
}

QString InvalidObjectsRecompiler::run(const std::atomic_bool &stop, const Events &events)
{
    QString err;
    OracleQuery query(&m_session);
    for (int index = 0; index < m_items.size() && !stop; ++index) {
        const RecompileItem &item = m_items.at(index);
        events.compiling(index);
        bool compiled = false;
        try {
            query.close();
            query.setSql(GetReCompileObjectScript(item.type, item.owner, item.name, m_withDebug));
            query.execute();
            compiled = !(query.warning() && query.warning()->code() == kSuccessWithCompilationError);
        } catch (const OracleError &error) {
            if (m_items.size() == 1 && error.message().startsWith(QLatin1StringView("ORA-01031")))
                err = error.message();
        }
        query.close();
        events.done(index, compiled);
    }
    return err;
}
