#pragma once

#include "platform/oracle/query/OracleQuery.h"

// A query put on a session for one call, with no values of an earlier call: closed before and
// after, and back on its own session afterwards, also after an error.
class QueryForOneCall
{
public:
    QueryForOneCall(OracleQuery &query, OracleSession *session, const QString &sql)
        : m_query(query)
        , m_previous(query.session())
    {
        query.close();
        if (session)
            query.setSession(session);
        query.command() = SqlCommand();
        query.setSql(sql);
    }
    ~QueryForOneCall()
    {
        m_query.close();
        m_query.setSession(m_previous);
    }
    QueryForOneCall(const QueryForOneCall &) = delete;
    QueryForOneCall &operator=(const QueryForOneCall &) = delete;

private:
    OracleQuery &m_query;
    OracleSession *m_previous;
};
