#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <array>

class OracleSession;
struct DdlContext;

// A table as its editor holds it: plain data, no widgets. Every name and list item that came from the
// dictionary is in its written (SQL) form: plain upper-case names bare, every other name quoted.
// Numbers stay texts as the dictionary gives them, so sizes of 2 GB and more keep every digit.

struct TableColumn
{
    QString columnId;
    QString name;     // written form
    QString dataType; // as the dictionary names it
    QString type;     // as shown and edited, e.g. VARCHAR2(30 CHAR)
    QString charColDeclLength;
    QString dataLength;
    QString dataPrecision;
    QString dataScale;
    QString charUsed;
    QString charLength;
    QString nullable = QStringLiteral("Y");
    QString dataDefault;
    QString hiddenColumn = QStringLiteral("NO");
    QString virtualColumn = QStringLiteral("NO");
    QString comments;
    QString defaultOnNull;
    // An identity column: ALWAYS, BY DEFAULT or BY DEFAULT ON NULL, and its sequence options; empty otherwise.
    QString identityGeneration;
    QString identityOptions;
    QString oldName; // the loaded name; empty for an added column

    bool isVirtual() const { return virtualColumn == u"YES"; }
    bool isIdentity() const { return !identityGeneration.isEmpty(); }
};

// What keys and checks share: the constraint's row of the dictionary.
struct TableConstraint
{
    QString name; // written form
    QString type; // P, U, R or C
    QString searchCondition;
    QString rOwner;
    QString rConstraintName;
    QString deleteRule;
    QString status = QStringLiteral("ENABLED");
    QString deferrable;
    QString deferred;
    QVariant lastChange;
    QString indexOwner;
    QString indexName;
    QString rely; // RELY when the constraint may be relied on while not enforced
};

// A primary, unique or foreign key.
struct TableKey : TableConstraint
{
    QString owner;
    QString columns;    // written names joined by ", "
    QString rTable;     // the referenced table, "OWNER." in front when not the connected user's
    QString refColumns; // the referenced key's written names joined by ", "
};

struct TableCheck : TableConstraint
{
    TableCheck() { type = QStringLiteral("C"); }
    QString validated;
    QString generated;
    QString bad;
    QString invalid;
    QString viewRelated;

    // Oracle chose the name: the check is written without one.
    bool systemNamed() const;
};

struct TableIndex
{
    QString oldName; // the loaded name; empty for an added index
    QString type;    // NORMAL, UNIQUE, BITMAP, DOMAIN, LOB or CLUSTER
    QString columns; // written names and expressions joined by ", ", " DESC" after descending ones
    bool reverse = false;
    QString owner;
    QString name;
    QString compression;
    QString prefixLength;
    QString tablespace;
    QString pctFree;
    QString iniTrans;
    QString maxTrans;
    QString initialExtent;
    QString nextExtent;
    QString minExtents;
    QString maxExtents;
    QString partitioned = QStringLiteral("NO");
    QVariantMap dictionary; // the index's whole row of the dictionary view, by column name

    // The storage summary the grid shows: tablespace, pctfree, initrans, maxtrans and storage sizes.
    QString storageInfo() const;
};

// The object privileges of one grantee: each cell empty, YES or GRANTABLE.
struct TablePrivilege
{
    static const std::array<QString, 7> &names(); // Select, Insert, Update, Delete, References, Alter, Index
    QString grantee;
    std::array<QString, 7> cells;
};

struct TableTriggerRow
{
    QString owner;
    QString name;
    QString type;
    QString event;
    QString status;
};

struct TablePartition
{
    QString name;
    QString highValue;
    QString tablespace;
    QString subpartitionCount;
    QString pctFree;
    QString pctUsed;
    QString iniTrans;
    QString maxTrans;
    QString initialExtent;
    QString nextExtent;
    QString minExtent;
    QString maxExtent;
    QString pctIncrease;
    QString oldName;
    QString numRows;

    // The storage summary the grid shows, as for an index with pctused after pctfree.
    QString storage() const;
};

struct TableSubpartition
{
    QString partitionName;
    QString name;
    QString tablespace;
    QString highValue;
    QString oldName;
    QString numRows;
};

struct ExternalLocation
{
    QString directory;
    QString location;
};

enum class TableOrganization { Heap, Index, External };

// A size of the form: the edit's text and its unit box (0 Bytes, 1 KB, 2 MB, 3 GB).
struct ExtentSize
{
    QString value;
    int unit = 1;
};

// The Attributes tab.
struct TableAttributes
{
    TableOrganization organization = TableOrganization::Heap;
    bool temporary = false;
    bool preserveRows = false;
    bool storageEnabled = true;
    QString tablespace;
    QString pctFree;
    QString pctUsed;
    QString iniTrans;
    QString maxTrans;
    ExtentSize initialExtent;
    ExtentSize nextExtent;
    QString minExtent;
    QString maxExtent;
    bool maxExtentUnlimited = false;
    QString pctIncrease;
    // Box texts; empty or "Default" is the first item.
    QString bufferPool;
    QString flashCache;
    QString cellFlashCache;
    QString resultCache;
    bool compressEnabled = true; // for a new table; a loaded one takes the dictionary's word
    bool compress = false;
    QString compressFor; // "", Basic, OLTP, Archive High, Archive Low, Query High, Query Low
    bool logging = true;
    bool cache = false;
    bool readOnlyShown = false;
    bool readOnly = false;
    bool monitoring = false;
    bool parallel = false;
    QString degree;
    QString instances;
    bool rowDependenciesEnabled = true;
    bool rowDependencies = false;
    bool rowMovement = false;
};

// The Partitions tab.
struct TablePartitioning
{
    QString type;    // Range, Hash, List, Interval; empty when none is chosen
    QString columns; // written names joined by ", "
    QString interval;
    QString subType; // Hash, List; empty when none is chosen
    QString subColumns;

    // Whether the grids show the bound column.
    bool partitionValuesShown() const;
    bool subpartitionValuesShown() const;
};

// The External tab.
struct ExternalProperties
{
    QString type;
    QString defaultDirectory;
    QString accessParameters;
    QString rejectLimit;
    bool rejectUnlimited = false;
    QString projectColumn; // All or Referenced
};

// A foreign key (of this or another table) that references one of the table's primary or unique keys.
struct ReferencingKey
{
    QString owner; // written form, as are the other names
    QString table;
    QString name;
    QString referencedKey;
    QString status;
    QString deferrable;
    QString deferred;
    QString deleteRule;
    QString columns;
};

struct TableDef
{
    QString owner; // written form
    QString name;
    bool exists = false;
    QString comment;
    TableAttributes attributes;
    TablePartitioning partitioning;
    ExternalProperties external;
    QList<TableColumn> columns;
    QList<TableKey> keys;
    QList<TableCheck> checks;
    QList<TableIndex> indexes;
    QList<TablePrivilege> privileges;
    QList<TableTriggerRow> triggers;
    QList<TablePartition> partitions;
    QList<TableSubpartition> subpartitions;
    QList<ExternalLocation> locations;
    QVariantMap tableInfo;    // the table's row of the tables view, patched for IOT and partitioned tables
    QVariantMap externalInfo; // its row of the external tables view
    bool externalTable = false;
    QList<ReferencingKey> referencingKeys;
};

// Where a table is read from. The columns are read on `columnSession` (the editor's window session),
// the rest on `session`; both may be the same.
struct TableSource
{
    OracleSession *session = nullptr;
    OracleSession *columnSession = nullptr;
    QString owner; // written form
    QString name;
    QString dbLink;
    bool withTriggers = false; // an editor with an owner reads the triggers
};

// Reads the table from the dictionary in the editor's order; safe on a worker thread. Raises the
// first failing query's error, except the DBA privileges view, which falls back on the ALL view.
TableDef LoadTableDef(const TableSource &source, const DdlContext &context);

// The parts of a table's load that a view's load shares, each read as LoadTableDef reads it.
QList<TableColumn> LoadTableColumns(const TableSource &source, const DdlContext &context);
QString LoadTableComment(const TableSource &source, const DdlContext &context);
// The primary, unique and foreign keys with their columns; checks are left out.
QList<TableKey> LoadTableKeys(const TableSource &source, const DdlContext &context);
QList<TableIndex> LoadTableIndexes(const TableSource &source, const DdlContext &context);
QList<TablePrivilege> LoadTablePrivileges(const TableSource &source, const DdlContext &context);
QList<TableTriggerRow> LoadTableTriggers(const TableSource &source, const DdlContext &context);

// A size's text and unit from bytes: the largest of GB, MB, KB (or from `largestUnit` 4, TB) that divides
// it, else bytes; empty and KB for none or zero.
ExtentSize ExtentSizeOf(const QString &bytes, int largestUnit = 3);
