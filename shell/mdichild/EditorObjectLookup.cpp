#include "shell/mdichild/EditorObjectLookup.h"

#include "core/services/ObjectMenuServices.h"
#include "platform/editor/SyntaxEditor.h"

namespace {

// A FROM item written as a name: a sub-query or table function has no object to act on.
bool isObjectName(const QString &table)
{
    return !table.isEmpty() && !table.contains(u'(') && !table.contains(u' ');
}

} // namespace

EditorObject ResolveEditorObject(SyntaxEditor &editor, const QString &word, int offset)
{
    CodeAssistServices &codeAssist = CodeAssist::get();
    const QString text = editor.text();
    ResolvedObject object = codeAssist.GetObjectTypeFromInputWord(word, text, offset + 1, false, &editor);
    if (object.type == wjUser && word.contains(u'.'))
        object = {};
    codeAssist.SaveCodeAssistentDataToCacheOnlyDescription(word, object);
    if (object.type == wjQueryAlias)
        object = isObjectName(object.name)
            ? codeAssist.GetObjectTypeFromInputWord(object.name, text, offset + 1, false, nullptr)
            : ResolvedObject{};
    EditorObject found{object, {}};
    if (object.type == wjSynonym) {
        if (const std::optional<ResolvedObject> target = ObjectMenuOps::get().GetSynonymObject(object)) {
            found.synonym = object;
            found.object = *target;
            found.object.procFunc.clear();
        }
    }
    return found;
}
