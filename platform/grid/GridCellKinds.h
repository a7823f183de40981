#pragma once

#include <QBrush>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class DataSet;

// A column whose cells are a check box over two stored values.
struct CheckBoxValues
{
    QString checked;
    QString unchecked;

    static CheckBoxValues yesNo() { return {QStringLiteral("YES"), QStringLiteral("NO")}; }
    static CheckBoxValues yN() { return {QStringLiteral("Y"), QStringLiteral("N")}; }
    static CheckBoxValues enabled() { return {QStringLiteral("ENABLED"), QStringLiteral("DISABLED")}; }
    static CheckBoxValues trueFalse() { return {QStringLiteral("TRUE"), QStringLiteral("FALSE")}; }
    static CheckBoxValues oneZero() { return {QStringLiteral("1"), QStringLiteral("0")}; }

    bool isChecked(const QVariant &stored) const { return stored.toString() == checked; }
    QString toggled(const QVariant &stored) const { return isChecked(stored) ? unchecked : checked; }
};

// A column's drop-down list: the items shown and, when they differ from what is stored, one key a
// item (Yes and Grantable for YES and GRANTABLE). A stored value that is no key shows as it is.
struct PickList
{
    QStringList items;
    QStringList keys; // empty: the items are stored as shown

    bool keyed() const { return !keys.isEmpty(); }
    QString shownOf(const QString &stored) const;
    QString storedOf(const QString &shown) const;
};

// A drop-down list read from a memory table each time it is used: the list field shown, the key
// field stored.
struct LookupList
{
    QPointer<DataSet> table;
    QString keyField;
    QString listField;

    PickList pickList() const;
};

// What a grid knows of its columns beyond their fields: check boxes, pick and lookup lists, texts
// shown for stored ones, read-only columns and a hook that colours cells. Columns are field numbers. No widgets.
class GridCellKinds
{
public:
    // The background of a record's cell; Qt::NoBrush leaves the row colour.
    using CellBackground = std::function<QBrush(int record, int column)>;
    // The text a column's cell shows for its stored text (a byte count with its unit, say).
    using CellText = std::function<QString(const QString &stored)>;

    void setCheckBox(int column, const CheckBoxValues &values);
    void setPickList(int column, const PickList &list);
    void setLookupList(int column, const LookupList &lookup);
    void setCellText(int column, CellText text);
    // Takes a column's check box or list away.
    void clearKind(int column);
    void setReadOnly(int column, bool readOnly);
    void setCellBackground(CellBackground hook) { m_background = std::move(hook); }

    const CheckBoxValues *checkBox(int column) const;
    // The column's list, a lookup's read now; none without one.
    std::optional<PickList> pickList(int column) const;
    bool isReadOnly(int column) const { return m_readOnly.contains(column); }
    QBrush background(int record, int column) const;
    // The text a cell shows for its stored value.
    QString shownText(int column, const QString &stored) const;

private:
    QHash<int, CheckBoxValues> m_checkBoxes;
    QHash<int, PickList> m_pickLists;
    QHash<int, LookupList> m_lookups;
    QHash<int, CellText> m_texts;
    QSet<int> m_readOnly;
    CellBackground m_background;
};
