#pragma once

#include "objects/browser/FolderLoad.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <functional>
#include <memory>
#include <vector>

// One node of the object browser: its record and its children. Every node has a number of its own
// that stays unique for the whole run, so a load that ends after its node was removed finds nothing.
struct ObjectNode
{
    TtnData data;
    ObjectNode *parent = nullptr;
    std::vector<std::unique_ptr<ObjectNode>> children;
    bool mayHaveChildren = true; // shows an expand button until a load finds the node empty
    quint64 id = 0;
    quint64 loadGeneration = 0; // the newest load started for the node; older results are dropped

    int row() const;
};

// The browser's tree as a Qt model: one column, the caption as text, the picture as decoration.
// Nodes are found by number and by (kind, owner, name) through indexes kept in step with the tree.
class ObjectTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    using IconSource = std::function<QIcon(int imageIndex)>;

    explicit ObjectTreeModel(QObject *parent = nullptr);
    ~ObjectTreeModel() override;

    void setIconSource(IconSource icons) { m_icons = std::move(icons); }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    ObjectNode *root() const { return m_root.get(); }
    ObjectNode *node(const QModelIndex &index) const;
    QModelIndex indexOf(const ObjectNode *node) const;
    ObjectNode *findById(quint64 id) const { return m_byId.value(id); }
    // The nodes a drag of this model carries, in the order they were dragged; gone ones left out.
    QList<ObjectNode *> draggedNodes(const QMimeData &mime) const;

    // Appends children built from the specs; a picture of -1 takes the kind's own for the state,
    // and a child below a database link inherits its link.
    void appendChildren(ObjectNode *parent, const QList<NodeSpec> &specs);
    ObjectNode *insertChild(ObjectNode *parent, int position, const NodeSpec &spec);
    void removeChildren(ObjectNode *parent);
    void removeChild(ObjectNode *parent, int position);
    void clear();

    // Changes a node's record fields that show (caption, picture, state) and repaints it.
    void nodeChanged(ObjectNode *node);
    void setMayHaveChildren(ObjectNode *node, bool mayHaveChildren);

    // Nodes standing for the object, by kind and owner and name ignoring case.
    QList<ObjectNode *> findObjects(TObjectTypeWj kind, const QString &owner, const QString &name) const;

    // Every node in tree order (parents before their children).
    void forEach(const std::function<void(ObjectNode *)> &visit) const;

private:
    static QString objectKey(TObjectTypeWj kind, const QString &owner, const QString &name);
    void indexNode(ObjectNode *node);
    void unindexTree(ObjectNode *node);
    // Takes nodes just cut from the tree out of the indexes.
    void unindexRemoved(const std::vector<std::unique_ptr<ObjectNode>> &removed);
    std::unique_ptr<ObjectNode> makeNode(ObjectNode *parent, const NodeSpec &spec);

    std::unique_ptr<ObjectNode> m_root;
    QHash<quint64, ObjectNode *> m_byId;
    QMultiHash<QString, ObjectNode *> m_byObject;
    quint64 m_nextId = 1;
    IconSource m_icons;
};

// The mime type of browser nodes dragged out of the tree; the payload lists the node numbers.
inline const QString kObjectNodesMimeType = QStringLiteral("application/x-tesmora-object-nodes");
