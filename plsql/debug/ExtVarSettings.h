#pragma once

#include <QString>
#include <vector>

// What the caller knows of a watched variable when its settings are edited.
enum TTWVariableType { vtUnknown, vtAny, vtCollection, vtType, vtRowType };

// Which elements of a collection the watch list shows.
enum TColType { ctAll, ctFirst, ctLast, ctBetween, ctMinMax };

struct TCollectionSettings
{
    TColType ColType = ctAll;
    int sItem = 0;
    int eItem = 0;
    bool ACount = false;
    bool ShowOnlyExistingItems = false;
};

// True when the settings text's Type line reads "Collection"; fills the fields whose keys are
// present and leaves the others as they were.
bool GetCollectionSettings(const QString &s, TCollectionSettings &cs);

// One field of a record or object variable, a watch of its own when checked.
struct ExtVarField
{
    bool checked = true;
    QString name;
    QString dataType;
    QString comment;

    bool operator==(const ExtVarField &) const = default;
};

// The display settings of a watched collection, record or object variable, kept in the watch row
// as key=value lines.
struct ExtVarSettings
{
    QString type; // "Collection", "RowType", "Type" or empty
    int itemsType = ctMinMax;
    QString n;
    QString m;
    bool count = true;
    bool showOnlyExistingItems = true;
    QString dataType;
    bool allFields = true;
    std::vector<ExtVarField> fields;

    QString toText() const;
    // Keys compared exactly; unknown keys and lines are ignored.
    static ExtVarSettings fromText(const QString &text);

    bool operator==(const ExtVarSettings &) const = default;
};

// The settings text of the count row the watch list adds under a collection; it parses as no
// collection.
inline const QString kCollectionCountSettings = QStringLiteral("CollectionCount");
