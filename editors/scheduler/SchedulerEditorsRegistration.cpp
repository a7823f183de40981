#include "editors/scheduler/SchedulerEditorsRegistration.h"

#include "core/names/ObjectNames.h"
#include "editors/ddl/DbmsJobBlock.h"
#include "editors/ddl/SchedulerReads.h"
#include "editors/scheduler/TFrmEditorDBMS_Job.h"
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Chain.h"
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Job.h"
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Job_class.h"
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Program.h"
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Schedules.h"
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Window.h"
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Window_group.h"
#include "objects/operations/ObjectEditorFactory.h"

namespace {

template<class Editor>
ObjectEditorCreator creatorOf()
{
    return [](const QString &caption, bool owned) { return std::make_unique<Editor>(caption, owned); };
}

// A name as the dictionary stores it.
QString bare(const QString &name)
{
    return DeleteKavichki(AnsiUpperCaseForObjName(name));
}

const TObjectTypeWj kSchedulerKinds[] = {wjDBMS_Job, wjSchedule, wjWindow, wjWindows_Group, wjChain, wjJob, wjJob_Class, wjProgram};

} // namespace

void registerSchedulerEditors()
{
    RegisterObjectEditor(wjDBMS_Job, creatorOf<TFrmEditorDBMS_Job>());
    RegisterDdlOf(wjDBMS_Job, [](const DdlIdentity &job, const DdlOptions &) {
        return DbmsJobDdl(bare(job.owner), job.name);
    });
    RegisterObjectEditor(wjSchedule, creatorOf<TFrmEditorDBMS_Scheduler_Schedules>());
    RegisterDdlOf(wjSchedule, [](const DdlIdentity &schedule, const DdlOptions &) {
        return ScheduleDdl(bare(schedule.owner), bare(schedule.name));
    });
    RegisterObjectEditor(wjWindow, creatorOf<TFrmEditorDBMS_Scheduler_Window>());
    RegisterDdlOf(wjWindow, [](const DdlIdentity &window, const DdlOptions &) { return WindowDdl(bare(window.name)); });
    RegisterObjectEditor(wjWindows_Group, creatorOf<TFrmEditorDBMS_Scheduler_Window_group>());
    RegisterDdlOf(wjWindows_Group, [](const DdlIdentity &group, const DdlOptions &) { return WindowGroupDdl(bare(group.name)); });
    RegisterObjectEditor(wjChain, creatorOf<TFrmEditorDBMS_Scheduler_Chain>());
    RegisterDdlOf(wjChain, [](const DdlIdentity &chain, const DdlOptions &) { return ChainDdl(bare(chain.owner), bare(chain.name)); });
    // These show their objects but write nothing, so they have no DDL of their own.
    RegisterObjectEditor(wjJob, creatorOf<TFrmEditorDBMS_Scheduler_Job>());
    RegisterObjectEditor(wjJob_Class, creatorOf<TFrmEditorDBMS_Scheduler_Job_class>());
    RegisterObjectEditor(wjProgram, creatorOf<TFrmEditorDBMS_Scheduler_Program>());
}

void unregisterSchedulerEditors()
{
    for (const TObjectTypeWj kind : kSchedulerKinds) {
        RegisterObjectEditor(kind, {});
        RegisterDdlOf(kind, {});
    }
}
