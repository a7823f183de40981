#pragma once

#include "objects/find/FindOptions.h"

#include <QHash>
#include <QString>
#include <QVariant>

// The dictionary queries of an object search, one per kind, with the macros and binds that the
// options give them. User text never reaches the statement: the search text and a typed owner are
// bound; the connected user's name is a literal with its quotes doubled.

enum class FindKind { Names, Sources, Views, MViews, Columns, Constraints, Comments, Indexes, ColComments, Schedulers };

// The kinds that the options enable, in the order they run.
QList<FindKind> EnabledFindKinds(const FindOptions &options);

struct FindStatement
{
    QString sql;
    QHash<QString, QString> macros;
    QHash<QString, QVariant> binds;
    int fetchRows = 200;
};

// The statement of a kind. Names and sources give an empty text when no box of their type list is
// checked (the kind is then skipped). `dbaSource` picks dba_source for the source search.
FindStatement FindKindStatement(FindKind kind, const FindOptions &options, bool dbaSource = false);

// The quoted type lists of the name and the source search ("'FUNCTION','PROCEDURE'"); empty when
// no box of the list is checked.
QString NameTypesCondition(const FindOptions &options);
QString SourceTypesCondition(const FindOptions &options);

// The owner condition of a scope other than the current user: "t.OWNER = USER", "t.OWNER like '%'",
// or equality with the bind "owner" (its value in `binds`).
QString OwnerCondition(const QString &ownerBoxText, QHash<QString, QVariant> &binds);

// The scheduler search text with every view switched to the user's own where the scheduler has one.
QString SchedulerTextForCurrentUser(const QString &text, const QString &user);
