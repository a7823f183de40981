#include "objects/browser/ObjectTreeModel.h"

#include "core/objects/ObjectKinds.h"
#include "objects/menu/MenuOperationForObjectType.h"
#include "platform/tasks/WorkerThreads.h"

#include <QMimeData>

int ObjectNode::row() const
{
    if (!parent)
        return 0;
    const auto &siblings = parent->children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return int(i);
    }
    return -1;
}

ObjectTreeModel::ObjectTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_root(std::make_unique<ObjectNode>())
{
}

ObjectTreeModel::~ObjectTreeModel() = default;

QModelIndex ObjectTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const ObjectNode *parentNode = parent.isValid() ? node(parent) : m_root.get();
    if (column != 0 || row < 0 || row >= int(parentNode->children.size()))
        return {};
    return createIndex(row, 0, parentNode->children[size_t(row)].get());
}

QModelIndex ObjectTreeModel::parent(const QModelIndex &child) const
{
    const ObjectNode *childNode = node(child);
    if (!childNode || childNode->parent == m_root.get() || !childNode->parent)
        return {};
    return createIndex(childNode->parent->row(), 0, childNode->parent);
}

int ObjectTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const ObjectNode *parentNode = parent.isValid() ? node(parent) : m_root.get();
    return int(parentNode->children.size());
}

int ObjectTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool ObjectTreeModel::hasChildren(const QModelIndex &parent) const
{
    const ObjectNode *parentNode = parent.isValid() ? node(parent) : m_root.get();
    return !parentNode->children.empty() || (parent.isValid() && parentNode->mayHaveChildren);
}

QVariant ObjectTreeModel::data(const QModelIndex &index, int role) const
{
    const ObjectNode *n = node(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return n->data.Caption;
    case Qt::DecorationRole: return m_icons ? QVariant(m_icons(n->data.ImageIndex)) : QVariant();
    default: return {};
    }
}

Qt::ItemFlags ObjectTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList ObjectTreeModel::mimeTypes() const
{
    return {kObjectNodesMimeType, QStringLiteral("text/plain")};
}

QMimeData *ObjectTreeModel::mimeData(const QModelIndexList &indexes) const
{
    auto *mime = new QMimeData;
    QStringList ids;
    QStringList captions;
    for (const QModelIndex &index : indexes) {
        if (const ObjectNode *n = node(index)) {
            ids.append(QString::number(n->id));
            captions.append(CheckMenuItem_CopyOnlyObjName(n->data.ObjectType) ? n->data.ObjectName : n->data.Caption);
        }
    }
    mime->setData(kObjectNodesMimeType, ids.join(QLatin1Char(',')).toLatin1());
    mime->setText(captions.join(QLatin1Char('\n')));
    return mime;
}

QList<ObjectNode *> ObjectTreeModel::draggedNodes(const QMimeData &mime) const
{
    QList<ObjectNode *> nodes;
    const QList<QByteArray> ids = mime.data(kObjectNodesMimeType).split(',');
    for (const QByteArray &id : ids) {
        bool ok = false;
        if (ObjectNode *n = findById(id.toULongLong(&ok)); ok && n)
            nodes.append(n);
    }
    return nodes;
}

ObjectNode *ObjectTreeModel::node(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<ObjectNode *>(index.internalPointer()) : nullptr;
}

QModelIndex ObjectTreeModel::indexOf(const ObjectNode *n) const
{
    if (!n || n == m_root.get())
        return {};
    return createIndex(n->row(), 0, const_cast<ObjectNode *>(n));
}

std::unique_ptr<ObjectNode> ObjectTreeModel::makeNode(ObjectNode *parent, const NodeSpec &spec)
{
    auto n = std::make_unique<ObjectNode>();
    n->data.Assign(spec.data);
    n->data.Caption = spec.caption;
    n->data.FolderName = spec.caption;
    n->data.bRefreshed = false;
    n->data.ObjectType = spec.kind;
    n->data.ObjectState = spec.state;
    n->data.ImageIndex = spec.imageIndex == -1 ? GetObjectDefImageIndex(spec.kind, spec.state) : spec.imageIndex;
    if (parent && n->data.ObjectDBLink.isEmpty())
        n->data.ObjectDBLink = parent->data.ObjectDBLink;
    n->mayHaveChildren = spec.kind != wjColumn;
    n->parent = parent;
    n->id = m_nextId++;
    return n;
}

void ObjectTreeModel::appendChildren(ObjectNode *parent, const QList<NodeSpec> &specs)
{
    if (specs.isEmpty())
        return;
    const int first = int(parent->children.size());
    beginInsertRows(indexOf(parent), first, first + int(specs.size()) - 1);
    parent->children.reserve(parent->children.size() + size_t(specs.size()));
    for (const NodeSpec &spec : specs) {
        parent->children.push_back(makeNode(parent, spec));
        indexNode(parent->children.back().get());
    }
    endInsertRows();
}

ObjectNode *ObjectTreeModel::insertChild(ObjectNode *parent, int position, const NodeSpec &spec)
{
    position = std::clamp(position, 0, int(parent->children.size()));
    beginInsertRows(indexOf(parent), position, position);
    auto it = parent->children.insert(parent->children.begin() + position, makeNode(parent, spec));
    indexNode(it->get());
    endInsertRows();
    return it->get();
}

void ObjectTreeModel::removeChildren(ObjectNode *parent)
{
    if (parent->children.empty())
        return;
    beginRemoveRows(indexOf(parent), 0, int(parent->children.size()) - 1);
    auto removed = std::make_shared<std::vector<std::unique_ptr<ObjectNode>>>(std::move(parent->children));
    parent->children.clear();
    unindexRemoved(*removed);
    endRemoveRows();
    // A folder of a hundred thousand objects takes a while to free; its nodes hold plain values
    // only, so a worker frees them and the tree answers meanwhile.
    startOnWorker([removed = std::move(removed)] { removed->clear(); });
}

void ObjectTreeModel::unindexRemoved(const std::vector<std::unique_ptr<ObjectNode>> &removed)
{
    qsizetype count = 0;
    const std::function<void(const ObjectNode &)> countTree = [&](const ObjectNode &node) {
        ++count;
        for (const auto &child : node.children)
            countTree(*child);
    };
    for (const auto &node : removed)
        countTree(*node);
    if (count * 2 < m_byId.size()) {
        for (const auto &node : removed)
            unindexTree(node.get());
        return;
    }
    // Most of the tree went: indexing what stays costs less than taking each removed node out.
    m_byId.clear();
    m_byObject.clear();
    forEach([this](ObjectNode *node) { indexNode(node); });
}

void ObjectTreeModel::removeChild(ObjectNode *parent, int position)
{
    if (position < 0 || position >= int(parent->children.size()))
        return;
    beginRemoveRows(indexOf(parent), position, position);
    unindexTree(parent->children[size_t(position)].get());
    parent->children.erase(parent->children.begin() + position);
    endRemoveRows();
}

void ObjectTreeModel::clear()
{
    beginResetModel();
    m_root->children.clear();
    m_byId.clear();
    m_byObject.clear();
    endResetModel();
}

void ObjectTreeModel::nodeChanged(ObjectNode *n)
{
    const QModelIndex index = indexOf(n);
    Q_EMIT dataChanged(index, index);
}

void ObjectTreeModel::setMayHaveChildren(ObjectNode *n, bool mayHaveChildren)
{
    if (n->mayHaveChildren == mayHaveChildren)
        return;
    n->mayHaveChildren = mayHaveChildren;
    nodeChanged(n);
}

QList<ObjectNode *> ObjectTreeModel::findObjects(TObjectTypeWj kind, const QString &owner, const QString &name) const
{
    return m_byObject.values(objectKey(kind, owner, name));
}

void ObjectTreeModel::forEach(const std::function<void(ObjectNode *)> &visit) const
{
    // Walks by position so that a visit may reload (replace) the children of the node it is given.
    std::function<void(ObjectNode *)> walk = [&](ObjectNode *parent) {
        for (size_t i = 0; i < parent->children.size(); ++i) {
            ObjectNode *child = parent->children[i].get();
            visit(child);
            if (i < parent->children.size())
                walk(parent->children[i].get());
        }
    };
    walk(m_root.get());
}

QString ObjectTreeModel::objectKey(TObjectTypeWj kind, const QString &owner, const QString &name)
{
    return QString::number(int(kind)) + QLatin1Char('\x1f') + owner.toUpper() + QLatin1Char('\x1f') + name.toUpper();
}

void ObjectTreeModel::indexNode(ObjectNode *n)
{
    m_byId.insert(n->id, n);
    if (!n->data.ObjectName.isEmpty())
        m_byObject.insert(objectKey(n->data.ObjectType, n->data.ObjectOwner, n->data.ObjectName), n);
}

void ObjectTreeModel::unindexTree(ObjectNode *n)
{
    for (auto &child : n->children)
        unindexTree(child.get());
    m_byId.remove(n->id);
    if (!n->data.ObjectName.isEmpty())
        m_byObject.remove(objectKey(n->data.ObjectType, n->data.ObjectOwner, n->data.ObjectName), n);
}
