#pragma once

#include <QString>
#include <QStringList>

#include <array>

class TTextsStoreEh;

// One event the DDL history triggers can record: its check box, caption, the word of the trigger's
// event clause, whether it fires the "before" trigger, and whether it exists at database level only.
struct DDLHistoryEvent
{
    const char *control;
    const char *caption;
    const char *word;
    bool before;
    bool databaseOnly;
};

inline constexpr int kDDLHistoryEventCount = 14;

// The fourteen events in the order the window shows them and the triggers list them.
const std::array<DDLHistoryEvent, kDDLHistoryEventCount> &DDLHistoryEvents();

inline const QString kDDLHistoryTriggerBefore = QStringLiteral("TRG_DDL_HISTORY_BEFORE");
inline const QString kDDLHistoryTriggerAfter = QStringLiteral("TRG_DDL_HISTORY_AFTER");

// What the options page asks for.
struct DDLHistorySetup
{
    bool databaseLevel = true;
    // The schema chosen at schema level, as the user list shows it.
    QString schema;
    // The connected user.
    QString currentUser;
    std::array<bool, kDDLHistoryEventCount> events{};
    // The users whose objects alone are recorded at database level; empty records all.
    QStringList monitoredUsers;
    bool ignoreSystemAndTemporaryOperations = true;
    // Triggers are made disabled and enabled only once they compiled (servers from 11g on).
    bool createDisabled = true;
};

// Whether an event counts: database-only events are left out at schema level, where the server
// refuses them.
bool IsDDLHistoryEventChosen(const DDLHistorySetup &setup, int event);
bool NeedTriggerBefore(const DDLHistorySetup &setup);
bool NeedTriggerAfter(const DDLHistorySetup &setup);

// The owner of the triggers, of the table and of its sequence, as the dictionary writes it: the
// current user at database level, else the schema.
QString DDLHistoryOwnerName(const DDLHistorySetup &setup);
// The same written as an identifier in statements.
QString GetTriggersOwner(const DDLHistorySetup &setup);

// The needed triggers built from the named texts, the table and its sequence in front unless the
// table exists. Empty when no event is chosen.
QString GenerateTriggersScript(const DDLHistorySetup &setup, const TTextsStoreEh &texts, bool tableExists);
