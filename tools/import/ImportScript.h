#pragma once

#include "tools/import/ImportFieldMapping.h"

#include <QList>
#include <QString>
#include <vector>

class ImportSource;

// "None", "Disable", "Enable" of the Initializing and Finalizing boxes.
enum class ImportSwitch { None, Disable, Enable };
// "None", "Delete", "Truncate" of the Records box.
enum class ImportRecords { None, Delete, Truncate };

struct ImportSwitches
{
    ImportSwitch checks = ImportSwitch::None;
    ImportSwitch constraints = ImportSwitch::None;
    ImportSwitch triggers = ImportSwitch::None;
};

struct ImportScriptOptions
{
    QString table; // as statements write it (GetFullVariantObjName)
    ImportSwitches initializing;
    ImportSwitches finalizing;
    ImportRecords records = ImportRecords::None;
    QString initializingScriptFile;
    QString finalizingScriptFile;
    int commitEvery = 10000;
    bool commitOnlyOnCompletion = false;
    bool arrayDml = true;
};

// The table's statements of the initializing script, one a line, "<tesmoraflag>" where the action
// word goes; kept for the finalizing script.
struct ImportStatementLists
{
    QString checks;      // check constraints
    QString constraints; // primary, unique and foreign keys
    QString triggers;
};

struct ImportConstraint
{
    QString owner;
    QString table;
    QString name;
    QString type; // P, U, R or C
};

struct ImportTrigger
{
    QString owner;
    QString name;
};

inline const QString importFlag = QStringLiteral("<tesmoraflag>");

ImportStatementLists importStatementLists(const QList<ImportConstraint> &constraints,
                                          const QList<ImportTrigger> &triggers);
bool needsConstraintList(const ImportScriptOptions &options);
bool needsTriggerList(const ImportScriptOptions &options);

QString GetSQLInitialization(const ImportScriptOptions &options, const ImportStatementLists &lists);
QString GetSQLFinalylization(const ImportScriptOptions &options, const ImportStatementLists &lists);

// The INSERT of the mapping over a source. The rows that take part are those with a destination,
// or every row when none has one. A row's value is its function with the source fields put in,
// else the source field itself. In array mode a field becomes a bind named after it when the name
// is a valid bind name, else ":F" + the row's 1-based number; in script mode its value as a
// literal (a plain number unchanged for a NUMBER column, else quoted).
class ImportInsert
{
public:
    ImportInsert(const QList<ImportFieldRow> &rows, const ImportSource &source, const QString &table);

    // The statement of one source row, without terminator.
    QString scriptStatement(int sourceRow) const;
    // The statement with binds, and which source field each bind reads (-1: none of that name).
    QString arrayStatement() const;
    struct Bind
    {
        QString name;
        int sourceField;
    };
    const std::vector<Bind> &binds() const { return m_binds; }

private:
    // A value: literal text and field references in order.
    struct Piece
    {
        QString text;
        int row = -1; // the mapping row whose source field goes here
    };
    using Pieces = std::vector<Piece>;
    struct Value
    {
        Pieces pieces;
        bool isFunction = false;
    };

    Pieces functionPieces(const QString &function) const;
    QString valueText(const Value &value, int sourceRow) const;
    QString bindName(int row) const;
    void addBind(int row);

    QList<ImportFieldRow> m_rows;
    const ImportSource &m_source;
    QString m_head;
    std::vector<int> m_sourceFields; // of each mapping row
    std::vector<Value> m_values;     // of each row that takes part
    std::vector<Bind> m_binds;
};

// The import script (script mode): each row's statement with ";", a commit every `commitEvery`
// records unless only on completion, and one at the end.
QString importScriptText(const ImportInsert &insert, int rowCount, const ImportScriptOptions &options);
// The part of that script for `count` rows from `first`, so that a run can make and send it a part at a
// time: the parts in turn make the whole script.
QString importScriptRows(const ImportInsert &insert, int first, int count, int rowCount, const ImportScriptOptions &options);

// A value as script mode writes it.
QString importLiteral(const QString &value, const QString &dataType);
