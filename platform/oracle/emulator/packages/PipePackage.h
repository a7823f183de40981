#pragma once

class EmulatorDatabase;

// DBMS_PIPE: PACK_MESSAGE into the session's message buffer, SEND_MESSAGE of it to a pipe (0),
// RECEIVE_MESSAGE of a pipe's oldest message into the session's receive buffer (0, or 1 after the
// timeout), UNPACK_MESSAGE and NEXT_ITEM_TYPE over it, RESET_BUFFER, PURGE, UNIQUE_SESSION_NAME.
// Pipes are outside transactions, each message has one receiver, and a wait holds no database lock.
void registerPipePackage(EmulatorDatabase &database);
