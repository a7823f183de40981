#pragma once

#include "core/services/CodeAssistServices.h"

class SyntaxEditor;

// The database object a word of an editor names, as the editor's object commands act on it.
struct EditorObject
{
    ResolvedObject object;  // a query alias stands for its table, a synonym for its target
    ResolvedObject synonym; // the synonym the word named, when its target was found; else empty
};

// Resolves `word` (the dotted name at the 0-based `offset`) and keeps what the word itself named in
// the code assistant's cache.
EditorObject ResolveEditorObject(SyntaxEditor &editor, const QString &word, int offset);
