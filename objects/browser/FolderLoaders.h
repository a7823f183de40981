#pragma once

#include "objects/browser/FolderLoad.h"

#include <functional>

// One row of the browser's folder table.
struct BrowserFolder
{
    int id = 0;
    QString name;
    QString originalName;
    bool visible = true;
    int imageIndex = -1;
    QVariant where;
    QString orderBy;
};

// Where the browser stands: who is connected, whose objects it shows, and the preferences and
// dictionary facts the statements depend on.
struct BrowserContext
{
    QString user;        // the connected user; empty while disconnected
    QString ownerChoice; // the owner box's text: "<CURRENT USER>", "<ALL USERS>" or an owner
    bool alwaysAddOwner = false;
    bool showSecondaryTables = false;
    bool showNestedTables = false;
    int oracleVersion = 100;
    bool dbaObjectsAvailable = false;
    bool dbaJobsAvailable = false;
    QList<BrowserFolder> folders;

    bool connected() const { return !user.isEmpty(); }
    // The owner the browser shows: the connected user for "<CURRENT USER>", else the box's text.
    QString currentUser() const;
};

// The node being loaded: its record, its parent's, and the name of the nearest user node above it
// (itself included), which filters everything below it by that user.
struct LoadTarget
{
    TtnData node;
    TtnData parent;
    std::optional<QString> userNode;
};

inline const QString kCurrentUserEntry = QStringLiteral("<CURRENT USER>");
inline const QString kAllUsersEntry = QStringLiteral("<ALL USERS>");

// The browser's folder loaders without the tree: the statements a node's load runs and the nodes
// its rows become. Kinds with fixed child folders need no statement.
class FolderLoaders
{
public:
    using TextSource = std::function<QString(const QString &name)>;

    FolderLoaders(BrowserContext context, TextSource texts);

    // Whether the kind's children come from the dictionary (and so need a connection).
    static bool readsDatabase(TObjectTypeWj kind);

    FolderLoad plan(const LoadTarget &target) const;
    QList<NodeSpec> nodes(const LoadTarget &target, const FolderLoadResult &result) const;
    QList<NodeSpec> fixedChildren(const LoadTarget &target) const;

    // The owner condition of a load: empty, " and owner = user " or " and owner = '<owner>' ".
    QString GetUsersString(const LoadTarget &target) const;
    bool FuncUseUserView(const LoadTarget &target) const;
    QString GePVirtualNodeObjName(const QString &owner, const QString &name) const;

private:
    FolderLoad planObjects(TObjectTypeWj itemKind, const LoadTarget &target) const;
    FolderLoad planTables(const LoadTarget &target) const;
    FolderLoad planFunctions(const LoadTarget &target) const;
    FolderLoad planNamedText(const QString &textName, const LoadTarget &target) const;
    FolderLoad planUserDefined(const LoadTarget &target) const;

    QList<NodeSpec> objectNodes(TObjectTypeWj itemKind, const FolderLoadResult &result) const;
    QList<NodeSpec> tableNodes(const FolderLoadResult &result) const;
    // One node per row, named by the first column.
    QList<NodeSpec> nameNodes(TObjectTypeWj itemKind, const FolderLoadResult &result) const;
    QList<NodeSpec> namedTextNodes(const LoadTarget &target, const FolderLoadResult &result) const;
    QString ownerPrefixedWhenNotCurrent(const QString &owner, const QString &name) const;

    BrowserContext m_context;
    TextSource m_texts;
};

// Replaces the macro "&name" where it stands as a whole word (not "&names").
QString replaceMacro(QString text, const QString &name, const QString &value);
QString sqlStringLiteral(const QString &value);
