#pragma once

#include <QString>
#include <functional>
#include <memory>

class QLockFile;

// The session backup file of this running instance. Each instance holds a lock on a numbered slot in
// the settings folder for as long as it runs: the first "tesmora_restore_data.xml", a second one
// running at the same time "tesmora_restore_data_2.xml", and so on. A slot's lock outlives only its
// instance (a crashed instance's lock counts as free), so an instance never writes over the backup of
// another running one, and the backup it finds in its slot at start was left by one that ended.
class RestoreFileSlot
{
public:
    explicit RestoreFileSlot(QString folder);
    ~RestoreFileSlot();
    RestoreFileSlot(const RestoreFileSlot &) = delete;
    RestoreFileSlot &operator=(const RestoreFileSlot &) = delete;

    // The slot's file; empty when every slot is held. A slot whose lock cannot be made at all (a
    // read-only folder) is no other instance's: the first such one is taken without a lock, so that
    // its backup is still offered.
    const QString &fileName() const { return m_fileName; }

    // Calls `offer` with the backup file of every other slot, in slot order, whose instance has ended
    // (its lock could be taken), holding that lock during the call.
    void forEachEndedSlot(const std::function<void(const QString &fileName)> &offer) const;

    static constexpr int MaxSlots = 32;

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QString m_fileName;
};
