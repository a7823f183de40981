#include "objects/operations/ObjectEditorFactory.h"

#include "core/errors/Error.h"
#include "core/objects/ObjectKinds.h"

#include <QHash>

namespace {

// What is registered per object kind; an empty function unregisters.
template<class Function>
class KindRegistry
{
public:
    void set(TObjectTypeWj kind, Function function)
    {
        if (function)
            m_functions.insert(int(kind), std::move(function));
        else
            m_functions.remove(int(kind));
    }
    bool contains(TObjectTypeWj kind) const { return m_functions.contains(int(kind)); }
    // The kind's function; the error of NoEditorMessage when it has none.
    const Function &get(TObjectTypeWj kind) const
    {
        const auto found = m_functions.constFind(int(kind));
        if (found == m_functions.constEnd())
            throw Error(NoEditorMessage(kind));
        return *found;
    }

private:
    QHash<int, Function> m_functions;
};

KindRegistry<ObjectEditorCreator> &creators()
{
    static KindRegistry<ObjectEditorCreator> registered;
    return registered;
}

KindRegistry<DdlWriter> &ddlWriters()
{
    static KindRegistry<DdlWriter> registered;
    return registered;
}

} // namespace

void RegisterObjectEditor(TObjectTypeWj kind, ObjectEditorCreator creator)
{
    creators().set(kind, std::move(creator));
}

bool HasObjectEditor(TObjectTypeWj kind)
{
    return creators().contains(kind);
}

QString NoEditorMessage(TObjectTypeWj kind)
{
    return QStringLiteral("At now moment we don't have editor for ") + GetObjectTypeAsTextLower(kind);
}

std::unique_ptr<TemplateObjectEditor> GetObjectEditorFrm(TObjectTypeWj kind, const QString &caption, bool owned)
{
    return creators().get(kind)(caption, owned);
}

void RegisterDdlOf(TObjectTypeWj kind, DdlWriter writer)
{
    ddlWriters().set(kind, std::move(writer));
}

bool HasDdlOf(TObjectTypeWj kind)
{
    return ddlWriters().contains(kind);
}

QString DdlOf(TObjectTypeWj kind, const DdlIdentity &identity, const DdlOptions &options)
{
    return ddlWriters().get(kind)(identity, options);
}
