#pragma once

#include "objects/usage/UsageSearch.h"

#include <QWidget>
#include <vector>

class QsciScintilla;
class QTreeWidget;
class QTreeWidgetItem;

// "Find Usage": a tool window at the bottom of the main window listing the objects that depend on an
// object, the objects using it through a synonym, and their source lines that name it. A double click
// opens the entry, program units at the line. Each search replaces the whole tree; it runs on the main
// session and shows the dependents before their source lines are read.
class TFrmFindUsage : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmFindUsage(QWidget *parent = nullptr);
    ~TFrmFindUsage() override;

    QTreeWidget *VSTFindUsage;

    void FindUsageObject(TObjectTypeWj otWj, const QString &ObjectOwner, const QString &ObjectName,
                         const QString &ObjectProcFunc, QsciScintilla *pSynMemo);
    // `searchNumber` is the number of the Find Usage it serves; a later one ends it.
    void DBObject(TObjectTypeWj otWj, const QString &ObjectOwner, const QString &ObjectName, int searchNumber);
    // A package's member: where the package's users and the package itself call it.
    void ProcedureObject(const QString &ObjectOwner, const QString &ObjectName, const QString &ObjectProcFunc);
    // The entry behind a tree item; null for the waiting and "Not found." entries.
    const TfuData *entryOf(const QTreeWidgetItem *item) const;
    void VSTFindUsageDblClick();

private:
    void clear();
    void addRoot(const QString &caption, int imageIndex);
    QTreeWidgetItem *addItem(QTreeWidgetItem *parent, const UsageEntry &entry);
    void showDock();

    std::vector<TfuData> m_entries; // the tree items hold their index
    int m_searchNumber = 0;
};

// The panel, made and docked at the bottom of the main window on first use.
TFrmFindUsage &FrmFindUsage();
void FindUsageObject(TObjectTypeWj otWj, const QString &ObjectOwner, const QString &ObjectName,
                     const QString &ObjectProcFunc, QsciScintilla *pSynMemo);
