#pragma once

#include "core/objects/ObjectTypeWj.h"
#include "core/services/ServiceSlot.h"

#include <QString>

class MemTable;
class QsciScintilla;

// An object named in text, as the identifier resolver reports it.
struct ResolvedObject
{
    TObjectTypeWj type = wjUnknown;
    QString owner;
    QString name;
    QString procFunc;
    QString dbLink;
};

// What the shell and the SQL windows call of code assistance.
class CodeAssistServices
{
public:
    virtual ~CodeAssistServices() = default;

    // Tells what AWord, standing in ASQL at the 1-based caret position, denotes; type wjUnknown when
    // nothing matches or the main session is not connected.
    virtual ResolvedObject GetObjectTypeFromInputWord(const QString &AWord, const QString &ASQL, int iSelStart,
                                                      bool bTrimRight, QsciScintilla *pSynMemo) = 0;

    // Keeps the rows of SourceDataSet as one cached list under the key of the other arguments, when
    // the code-assistant cache is on.
    virtual void SaveCodeAssistentDataToCache(const QString & /*AWord*/, const QString & /*UserName*/,
                                              const QString & /*ObjName*/, const QString & /*ProcName*/,
                                              int /*FieldCode*/, MemTable & /*SourceDataSet*/)
    {
    }
};

class NullCodeAssistServices : public CodeAssistServices
{
public:
    ResolvedObject GetObjectTypeFromInputWord(const QString &, const QString &, int, bool, QsciScintilla *) override
    {
        return {};
    }
};

using CodeAssist = ServiceSlot<CodeAssistServices, NullCodeAssistServices>;
