#pragma once

#include "core/objects/ObjectTypeWj.h"
#include "objects/operations/DictionaryRows.h"

#include <QList>
#include <QString>
#include <functional>

// The texts that browser nodes dropped on an editor become: statements on tables and views with their
// columns and key, PL/SQL fragments and sequence calls. Line breaks are CR LF.

// The text kinds of the drop menu.
enum DropTextKind {
    DropSelect = 1,
    DropSelectInto = 2,
    DropSelectLoop = 3,
    DropInsert = 4,
    DropInsertLogError = 41,
    DropUpdate = 5,
    DropUpdateLogError = 51,
    DropDelete = 6,
    DropSelectNextval = 7,
    DropSelectCurrval = 8,
};

struct DroppedObject
{
    TObjectTypeWj type = wjUnknown;
    QString owner;
    QString name;
};

// Whether the kind's text lists the columns of the object.
bool HasColumnText(TObjectTypeWj type);

// "(c.owner = 'A' and c.table_name = 'B') or (...)" over the tables, views and materialized views; empty
// when there are none.
QString DropTableCondition(const QList<DroppedObject> &objects);

// The texts of every object, one after the other. `columns` holds OWNER, TABLE_NAME, COLUMN_NAME in
// column order; `keys` COLUMN_NAME, OWNER, TABLE_NAME, CONSTRAINT_TYPE in key position order;
// `functionCall` gives a function's "name(arguments)"; `statementEnd` is the DML terminator.
QString BuildDropText(int kind, const QList<DroppedObject> &objects, const DictionaryRows &columns,
                      const DictionaryRows &keys, const QString &statementEnd,
                      const std::function<QString(const DroppedObject &)> &functionCall);

// The text as it goes in at the caret of a line: trimmed at the right; on a line of blanks every line takes
// that indent (the first stands at the caret already), after other text it starts on a new line.
QString PlaceDropText(const QString &text, const QString &caretLine);

// The statement texts of the objects, read from the dictionary on the main session.
QString SetDDTextFromSelObj(int kind, const QList<DroppedObject> &objects);
