#include "objects/operations/ObjectEditorFactory.h"

#include "core/errors/Error.h"
#include "core/objects/ObjectKinds.h"

#include <QHash>

namespace {

QHash<int, ObjectEditorCreator> &creators()
{
    static QHash<int, ObjectEditorCreator> registered;
    return registered;
}

} // namespace

void RegisterObjectEditor(TObjectTypeWj kind, ObjectEditorCreator creator)
{
    if (creator)
        creators().insert(int(kind), std::move(creator));
    else
        creators().remove(int(kind));
}

bool HasObjectEditor(TObjectTypeWj kind)
{
    return creators().contains(int(kind));
}

QString NoEditorMessage(TObjectTypeWj kind)
{
    return QStringLiteral("At now moment we don't have editor for ") + GetObjectTypeAsTextLower(kind);
}

std::unique_ptr<TemplateObjectEditor> GetObjectEditorFrm(TObjectTypeWj kind, const QString &caption, bool owned)
{
    const auto found = creators().constFind(int(kind));
    if (found == creators().constEnd())
        throw Error(NoEditorMessage(kind));
    return (*found)(caption, owned);
}
