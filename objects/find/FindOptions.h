#pragma once

#include <QList>
#include <QSet>
#include <QString>

// What a search for database objects looks for, taken from the window's controls when a run starts;
// the worker reads only this copy.

enum class FindMatchMode { Anywhere, StartWith, WholeWords };

// One check box of the kind group: its name (also its settings key), caption and default.
struct FindKindBox
{
    const char *name;
    const char *caption;
    bool checkedByDefault;
};

// The kind group in its order on the window.
const QList<FindKindBox> &FindKindBoxes();

inline const QString CurrentUserItem = QStringLiteral("<CURRENT USER>");
inline const QString AllUsersItem = QStringLiteral("<ALL USERS>");

struct FindOptions
{
    QString text;
    bool caseSensitive = false;
    FindMatchMode mode = FindMatchMode::Anywhere;
    bool findInNames = true;
    bool findInSources = true;
    // The names of the checked boxes of the kind group.
    QSet<QString> kinds;
    // The owner box's text.
    QString owner = CurrentUserItem;
    // "", "VALID" or "INVALID".
    QString status;
    // The connected user, for the current-user scope.
    QString user;
    // Whether the source search may read the DBA view.
    bool dbaSource = false;
    // Whether the view search may let the server pick the candidate views (TEXT_VC).
    bool serverViewFilter = false;

    bool kind(const char *name) const { return kinds.contains(QLatin1StringView(name)); }
    // The owner box reads "<CURRENT USER>": the USER_ views.
    bool currentUserScope() const { return owner == CurrentUserItem; }
    // The search text as the queries compare it: upper case unless case sensitive.
    QString textForFind() const { return caseSensitive ? text : text.toUpper(); }
};

// Whether a candidate value passes the match mode against the search text (`text` already in the
// case the comparison uses). In mode "anywhere" the server's condition already chose the rows, so
// every value passes; `mustContain` makes it require the text (view lines, which no condition chose).
bool PassesMatchMode(const QString &value, const QString &text, FindMatchMode mode, bool caseSensitive,
                     bool mustContain = false);
