#pragma once

// What a session was doing when it found its connection lost.
enum ConnectionLostCause {
    clUnknown,         // anything else, e.g. fetching further rows of an open query
    clExecute,         // executing a statement (DML, PL/SQL, DDL)
    clOpen,            // opening a query
    clRefresh,         // re-running an open query
    clApply,           // writing an edited row back
    clServiceQuery,    // a read the layer makes for itself (describe, server version)
    clTransStart,      // starting a transaction
    clConnectionApply, // commit or rollback
    clConnect,         // logging on
};

// What the session does about it, as the connection-loss handler decides.
enum RetryMode {
    rmRaise,            // stay disconnected and raise the error
    rmReconnect,        // log on again, then raise the error
    rmReconnectExecute, // log on again and repeat the interrupted operation where that is safe
};

// Only reads can run twice without doing work twice; after a loss in a transaction its work is gone
// and repeating later statements would commit half of it, so the error is raised instead.
inline bool isSafeToRepeat(ConnectionLostCause cause, bool wasInTransaction)
{
    return !wasInTransaction && (cause == clOpen || cause == clRefresh || cause == clServiceQuery);
}
