#include "shell/restore/RestoreFileSlot.h"

#include <QLockFile>

RestoreFileSlot::RestoreFileSlot(QString folder)
{
    for (int slot = 1; slot <= MaxSlots; ++slot) {
        const QString base = folder + QStringLiteral("tesmora_restore_data")
                             + (slot == 1 ? QString() : QStringLiteral("_%1").arg(slot));
        auto lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
        // Only a lock whose process has ended is stale; an old lock of a running instance is not.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            m_fileName = base + QStringLiteral(".xml");
            return;
        }
    }
}

RestoreFileSlot::~RestoreFileSlot() = default;
