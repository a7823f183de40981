#pragma once

#include "core/objects/ObjectTypeWj.h"

class TFrmObjects;
struct ObjectNode;

// The browser's commands that change objects on the selected nodes: drop, rename, empty, truncate,
// analyze, rebuild, recompile, debug information, enable and disable, purge and restore. They run on
// the main session and change the affected nodes in place (state, picture, name) or remove them.
class BrowserCommands
{
public:
    explicit BrowserCommands(TFrmObjects &form) : m_form(form) {}

    void DropCommand(bool WithPurge);
    void miRename1Click();
    void miDeleteAllRecordsClick();
    void miCreatedbmsErrLogTable1Click();
    void miCopyObject1Click(bool withData);
    void miChangeToIOT1Click();
    void truncate(bool cascade);
    void miAnalyze1Click();
    void miRebuild1Click();
    void miRecompile1Click();
    void AddDebugInfo(TObjectTypeWj AObjType);
    void enableSelected(bool enable);
    void miPurgeClick();
    void miRestoreClick();

private:
    ObjectNode *firstNode() const;
    void setState(ObjectNode *node, TObjectStateWj state);
    void removeNode(ObjectNode *node);
    void reloadRecycleBin();

    TFrmObjects &m_form;
};
