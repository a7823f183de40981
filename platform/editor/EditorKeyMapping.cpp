/*
 * Gives an editor the command keys a new editor has, except those in the reserved list.
 * setReservedKeys() only stores the list, so apply() has to be called again for an editor to
 * follow a change.
 */
#include "platform/editor/EditorKeyMapping.h"

#include "platform/editor/Scintilla.h"

#include <QHash>

namespace {

struct CommandKeys
{
    int key;
    int alternateKey;
};

// The keys a new editor has, read once from an editor made for the purpose.
const QHash<int, CommandKeys> &defaultKeys()
{
    static const QHash<int, CommandKeys> keys = [] {
        QHash<int, CommandKeys> map;
        QsciScintilla pattern;
        for (const QsciCommand *command : pattern.standardCommands()->commands())
            map.insert(int(command->command()), {command->key(), command->alternateKey()});
        return map;
    }();
    return keys;
}

} // namespace

void EditorKeyMapping::setReservedKeys(const QList<QKeySequence> &keys)
{
    m_reserved.clear();
    for (const QKeySequence &key : keys)
        if (key.count() == 1)
            m_reserved << key[0].toCombined();
}

void EditorKeyMapping::apply(QsciScintilla &editor) const
{
    const QHash<int, CommandKeys> &defaults = defaultKeys();
    for (QsciCommand *command : editor.standardCommands()->commands()) {
        // Starting from the defaults, not the current keys, brings back a key that an earlier call
        // removed and that is no longer reserved.
        const CommandKeys keys = defaults.value(int(command->command()), {command->key(), command->alternateKey()});
        // Key 0 leaves the command without a key.
        command->setKey(m_reserved.contains(keys.key) ? 0 : keys.key);
        command->setAlternateKey(m_reserved.contains(keys.alternateKey) ? 0 : keys.alternateKey);
    }
}
