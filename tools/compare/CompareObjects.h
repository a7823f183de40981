#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class MemTable;
class OracleSession;

// How object texts are compared.
struct CompareTextOptions
{
    bool excludeWhitespace = true;
    bool caseSensitive = true;
    // The compare stops once the differences list holds this many rows.
    int differentReaches = 1000;
};

// What one comparison works on: two connected sessions, the schema read on each, how each side is named in
// the list, and the table the differences go into.
struct TCmpObjectsRec
{
    OracleSession *session1 = nullptr;
    OracleSession *session2 = nullptr;
    QString Owner1;
    QString Owner2;
    QString Where1;
    QString Where2;
    MemTable *MT = nullptr;
    CompareTextOptions options;
    // Called before each object of either side is looked at: its type and name, how many were looked at
    // and how many there are. A break (ORA-01013) or a lost connection ends the whole compare.
    std::function<void(const QString &type, const QString &name, int done, int total)> progress;
};

// The root of the comparisons: each compares one aspect of the two schemas into the differences table.
class TCmpObjects
{
public:
    explicit TCmpObjects(const TCmpObjectsRec &pCo)
        : co(pCo)
    {
    }
    virtual ~TCmpObjects() = default;
    virtual void Compare() = 0;

protected:
    TCmpObjectsRec co;
};

// The objects of the listed types: those found in one schema only, and those whose DBMS_METADATA text
// differs once each side's owner name is taken out.
class TCompareExistingObjects : public TCmpObjects
{
public:
    using TCmpObjects::TCmpObjects;
    void Compare() override;

    // The object types as a quoted list: 'TABLE','VIEW'.
    QString ObjForCompare;
};

// Runs every comparison there is for one pair of schemas.
class TCompareOracleObjects
{
public:
    explicit TCompareOracleObjects(const TCmpObjectsRec &pCo);
    void Compare();

    TCompareExistingObjects CompareExistingObjects;
};

namespace CompareDifferences {

enum Field { ObjectType, ObjectName, Where, Text1, Text2 };

// The differences table: type, name, where, and the two texts of an object found on both sides.
void CreateTable(MemTable &table);
// The text as it is compared: the owner's name as a placeholder, and the options applied.
QString ComparableText(const QString &text, const QString &owner, const CompareTextOptions &options);

} // namespace CompareDifferences
