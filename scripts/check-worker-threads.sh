#!/usr/bin/env bash
# Fails, naming the places, where code starts work on Qt's global thread pool or through QtConcurrent::run.
# That pool is as large as the processors: bodies that wait (for a session's call lock, the Demo's database
# lock, a logon) fill it on a two-processor machine, and the task that would end their wait never starts; and
# a thread waiting for a QtConcurrent future runs the task itself when it has not started, moving session
# work onto the GUI thread. Work goes to workerThreads() (platform/tasks/WorkerThreads.h) instead.
set -u
cd "$(dirname "$0")/.." || exit 2
grep -rnE "QThreadPool::globalInstance|QtConcurrent::run|QtConcurrent::map|QtConcurrent::filter" \
  --include='*.cpp' --include='*.h' platform core shell sqlwindows cmdwindow codeassist objects plsql editors tools tests bench && exit 1
exit 0
