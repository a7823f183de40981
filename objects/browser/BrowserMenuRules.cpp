#include "objects/browser/BrowserMenuRules.h"

#include "core/objects/ObjectKinds.h"
#include "objects/menu/MenuOperationForObjectType.h"
#include "objects/operations/ObjectTools.h"

#include <algorithm>
#include <functional>

namespace {

bool anyNode(const QList<TtnData> &selection, const std::function<bool(const TtnData &)> &accepts)
{
    return std::any_of(selection.cbegin(), selection.cend(), accepts);
}

bool comparable(const QList<TtnData> &selection)
{
    return selection.size() == 2 && ComparableObjectKinds(selection.at(0).ObjectType, selection.at(1).ObjectType);
}

} // namespace

QSet<QString> VisibleBrowserMenuItems(const QList<TtnData> &selection, const BrowserMenuContext &context)
{
    QSet<QString> visible;
    if (selection.isEmpty())
        return visible;
    const TtnData &first = selection.first();
    const TObjectTypeWj ft = first.ObjectType;
    const auto show = [&visible](const char *name, bool on) {
        if (on)
            visible.insert(QString::fromLatin1(name));
    };

    show("miNew", CheckMenuItem_New(ft));
    show("miOpen", CheckMenuItem_Open(ft));
    show("miView", CheckMenuItem_Open(ft) && context.readOnlyItems);
    show("miQueryData", CheckMenuItem_QueryPlus(first));
    show("miViewData", CheckMenuItem_QueryPlus(first) && context.readOnlyItems);
    show("miDrop", CheckMenuItem_Drop(ft));
    show("miDropWithPurge", CheckMenuItem_DropWithPurge(ft, context.oracleVersion));
    show("miDeleteAllRecords", CheckMenuItem_DeleteAllRecords(ft));
    show("miTruncate1", CheckMenuItem_Truncate(ft));
    show("miTruncateCascade1", CheckMenuItem_Truncate(ft) && context.oracleVersion > 11);
    show("miTest1", CheckMenuItem_Test(ft));
    show("miCreateSynonym1", context.createSynonym && CheckMenuItem_CreateSynonym(ft));
    show("miRename1", CheckMenuItem_Rename(ft));
    show("miCopyObject1", CheckMenuItem_CopyObject(ft) && context.copyObject);
    show("miCopyWithData1", CheckMenuItem_CopyObjectWithData(ft) && context.copyObject);
    show("miExportdata1", CheckMenuItem_ExportData(ft) && context.exportData);
    show("miCreatedbmsErrLogTable1", CheckMenuItem_Create_dbms_ErrLog_Table(ft));
    show("miRecordCount1", CheckMenuItem_RecordCount(ft));
    show("miAnalyzeAdvanced1", CheckMenuItem_Analyze(ft));

    show("miAnalyze1", anyNode(selection, [](const TtnData &n) { return CheckMenuItem_Analyze(n.ObjectType); }));
    show("miRebuild1", anyNode(selection, [](const TtnData &n) { return n.ObjectType == wjIndex; }));
    show("miLinks", context.links && anyNode(selection, [](const TtnData &n) { return CheckMenuItem_Links(n.ObjectType); }));
    show("miExplainPlan", context.explainPlan && anyNode(selection, [](const TtnData &n) {
                              return n.ObjectType == wjView || n.ObjectType == wjMaterialized_View;
                          }));
    show("miTestDatabaseLink", anyNode(selection, [](const TtnData &n) { return n.ObjectType == wjDatabase_Link; }));
    show("miAddDebugInformation1",
         anyNode(selection, [](const TtnData &n) { return CheckMenuItem_AddDebugInformation(n.ObjectType); }));
    show("miAddDebugInformation2",
         anyNode(selection, [](const TtnData &n) { return CheckMenuItem_AddDebugInformationPackage(n.ObjectType); }));
    show("miRecompile1", anyNode(selection, [](const TtnData &n) {
             return n.ObjectState == oswjInvalid || n.ObjectState == oswjDisableAndInvalid;
         }));
    show("miEnable", anyNode(selection, [](const TtnData &n) {
             return n.ObjectState == oswjDisable || n.ObjectState == oswjDisableAndInvalid;
         }));
    show("miDisabled", anyNode(selection, [](const TtnData &n) {
             return (n.ObjectType == wjConstraint || n.ObjectType == wjJob || n.ObjectType == wjTrigger)
                    && (n.ObjectState == oswjNormal || n.ObjectState == oswjInvalid);
         }));
    show("miPurge", ft == wjRecycle_Bin || ft == wjRecycle_Bin_Table);
    show("miRestore", ft == wjRecycle_Bin_Table);
    // The browser shows index-organized tables as tables with their own picture.
    show("miChangeToIOT1", context.changeToIot && ft == wjTable
                               && first.ImageIndex != GetObjectDefImageIndex(wjIndOrgTable, oswjNormal));

    static const QStringList otherTriggers = {
        QStringLiteral("miDeleteAllRecords"), QStringLiteral("miLinks"),       QStringLiteral("miTruncate1"),
        QStringLiteral("miAnalyze1"),         QStringLiteral("miRebuild1"),    QStringLiteral("miCreateSynonym1"),
        QStringLiteral("miRename1"),          QStringLiteral("miCopyObject1"), QStringLiteral("miCopyWithData1"),
        QStringLiteral("miChangeToIOT1")};
    const bool other = std::any_of(otherTriggers.cbegin(), otherTriggers.cend(),
                                   [&visible](const QString &name) { return visible.contains(name); });
    show("miOther", other);
    show("miDDL1", other);
    show("miDBMS_metadata1", other);
    show("miCompare", comparable(selection));
    show("miRefresh", true);
    show("miCopyTheList", true);
    show("miCollapseall1", true);
    return visible;
}
