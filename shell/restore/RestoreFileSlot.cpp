/*
 * Gives each running instance its own backup file by locking numbered slots. The constructor walks
 * the slots from 1 and keeps the first lock it gets in m_lock until destruction. forEachEndedSlot
 * uses the same lock attempt to tell which other slots are no longer in use.
 */
#include "shell/restore/RestoreFileSlot.h"

#include <QFile>
#include <QLockFile>

namespace {

// Slot 1 has no suffix and slot 2 ends in "_2"; ".lock" and ".xml" are appended to this base.
QString slotBase(const QString &folder, int slot)
{
    return folder + QStringLiteral("tesmora_restore_data") + (slot == 1 ? QString() : QStringLiteral("_%1").arg(slot));
}

std::unique_ptr<QLockFile> slotLock(const QString &base)
{
    auto lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // Only a lock whose process has ended is stale; an old lock of a running instance is not.
    lock->setStaleLockTime(0);
    // Tries once without waiting; callers must test isLocked() on the result.
    lock->tryLock(0);
    return lock;
}

} // namespace

RestoreFileSlot::RestoreFileSlot(QString folder)
    : m_folder(std::move(folder))
{
    for (int slot = 1; slot <= MaxSlots; ++slot) {
        const QString base = slotBase(m_folder, slot);
        std::unique_ptr<QLockFile> lock = slotLock(base);
        if (lock->isLocked()) {
            m_lock = std::move(lock);
            m_fileName = base + QStringLiteral(".xml");
            return;
        }
        if (lock->error() != QLockFile::LockFailedError) {
            m_fileName = base + QStringLiteral(".xml");
            return;
        }
    }
}

RestoreFileSlot::~RestoreFileSlot() = default;

void RestoreFileSlot::forEachEndedSlot(const std::function<void(const QString &fileName)> &offer) const
{
    for (int slot = 1; slot <= MaxSlots; ++slot) {
        const QString base = slotBase(m_folder, slot);
        const QString fileName = base + QStringLiteral(".xml");
        if (fileName == m_fileName || !QFile::exists(fileName))
            continue;
        // The lock is scoped to the if statement, so it is released before the next slot is tried.
        if (const std::unique_ptr<QLockFile> lock = slotLock(base); lock->isLocked())
            offer(fileName);
    }
}
