#pragma once

#include <QString>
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

    // The slot's file; empty when every slot is held.
    const QString &fileName() const { return m_fileName; }

    static constexpr int MaxSlots = 32;

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_fileName;
};
