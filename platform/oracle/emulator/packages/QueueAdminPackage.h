#pragma once

class EmulatorDatabase;

// DBMS_AQADM: queue tables (each with its exception queue) and queues, created, altered, dropped,
// started and stopped, with the package's constants. No message is kept: nothing is enqueued.
void registerQueueAdminPackage(EmulatorDatabase &database);
