#pragma once

// Registers the editors of the job queue's jobs and of the scheduler's objects, with their DDL
// writers; unregisterSchedulerEditors takes them away again (for tests).
void registerSchedulerEditors();
void unregisterSchedulerEditors();
