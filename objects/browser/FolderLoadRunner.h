#pragma once

#include "objects/browser/FolderLoad.h"

class OracleSession;

// Runs a folder load's statements one after another on the calling thread, through a query of its
// own on the session (whose calls are serialised), applying each step's fallback rule. Meant for a
// worker thread: it touches nothing but the session and its own query.
FolderLoadResult runFolderLoad(OracleSession &session, const FolderLoad &load);
