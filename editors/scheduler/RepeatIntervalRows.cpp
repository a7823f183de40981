#include "editors/scheduler/RepeatIntervalRows.h"

#include "editors/scheduler/TFrmList.h"
#include "platform/data/DataSet.h"
#include "platform/grid/RecordView.h"

namespace RepeatIntervalRows {

namespace {

struct Row
{
    QString RepeatIntervalFields::*member;
    const char *field;
    const char *label;
    FieldKind kind;
    int size;
    std::optional<PickerRange> picker;
    bool button; // "..." shown (By month and By week day have one without a picker)
};

const Row kRows[] = {
    {&RepeatIntervalFields::Frequency, "Frequency", "Frequency", FieldKind::String, 10, std::nullopt, false},
    {&RepeatIntervalFields::Interval, "Interval", "Interval", FieldKind::Integer, 0, std::nullopt, false},
    {&RepeatIntervalFields::ByMonth, "ByMonth", "By month", FieldKind::String, 300, std::nullopt, false},
    {&RepeatIntervalFields::ByWeekNumber, "ByWeekNumber", "By week number", FieldKind::String, 300, PickerRange{1, 53, false}, true},
    {&RepeatIntervalFields::ByYearDay, "ByYearDay", "By year day", FieldKind::String, 500, PickerRange{1, 366, false}, true},
    {&RepeatIntervalFields::ByMonthDay, "ByMonthDay", "By month day", FieldKind::String, 500, PickerRange{1, 31, false}, true},
    {&RepeatIntervalFields::ByWeekDay, "ByWeekDay", "By week day", FieldKind::String, 500, std::nullopt, false},
    {&RepeatIntervalFields::ByHour, "ByHour", "By hour", FieldKind::String, 300, PickerRange{0, 23, true}, true},
    {&RepeatIntervalFields::ByMinute, "ByMinute", "By minute", FieldKind::String, 300, PickerRange{0, 59, true}, true},
    {&RepeatIntervalFields::BySecond, "BySecond", "By second", FieldKind::String, 300, PickerRange{0, 59, true}, true},
};

const PickList kFrequencies{{QStringLiteral("Yearly"), QStringLiteral("Monthly"), QStringLiteral("Weekly"), QStringLiteral("Daily"),
                             QStringLiteral("Hourly"), QStringLiteral("Minutely"), QStringLiteral("Secondly")},
                            {QStringLiteral("YEARLY"), QStringLiteral("MONTHLY"), QStringLiteral("WEEKLY"), QStringLiteral("DAILY"),
                             QStringLiteral("HOURLY"), QStringLiteral("MINUTELY"), QStringLiteral("SECONDLY")}};

} // namespace

QStringList fieldNames()
{
    QStringList names;
    for (const Row &row : kRows)
        names << QLatin1StringView(row.field);
    return names;
}

void addFields(DataSet &table)
{
    for (const Row &row : kRows)
        table.addField({QLatin1StringView(row.field), row.kind, row.size});
}

std::optional<PickerRange> pickerRange(const QString &field)
{
    for (const Row &row : kRows)
        if (field == QLatin1StringView(row.field))
            return row.picker;
    return std::nullopt;
}

void setUp(RecordView &view, DataSet &table, bool intervalSpin)
{
    QSet<int> buttons;
    for (const Row &row : kRows) {
        Field &field = table.fieldByName(QLatin1StringView(row.field));
        field.setDisplayLabel(QLatin1StringView(row.label));
        if (row.button)
            buttons.insert(field.index());
    }
    view.cellKinds().setPickList(table.fieldByName(QStringLiteral("Frequency")).index(), kFrequencies);
    if (intervalSpin)
        view.setSpinField(table.fieldByName(QStringLiteral("Interval")).index(), 0);
    view.setEditButtonFields(buttons);
    QObject::connect(&view, &RecordView::editButtonClicked, &view, [&table](int fieldIndex) {
        Field &field = table.field(fieldIndex);
        const std::optional<PickerRange> range = pickerRange(field.name());
        if (!range || !table.isActive() || table.recNo() == 0)
            return;
        QString value = table.value(fieldIndex).toString();
        if (!ShowFrmListDigInterval(value, range->start, range->finish, range->leadingZero))
            return;
        table.edit();
        table.setValue(fieldIndex, value.isEmpty() ? QVariant() : QVariant(value));
        table.post();
    });
}

RepeatIntervalFields read(const DataSet &table)
{
    RepeatIntervalFields fields;
    for (const Row &row : kRows)
        fields.*row.member = table.value(table.fieldByName(QLatin1StringView(row.field)).index()).toString();
    return fields;
}

void write(DataSet &table, const RepeatIntervalFields &fields)
{
    for (const Row &row : kRows) {
        const QString &value = fields.*row.member;
        const QVariant stored = row.kind == FieldKind::Integer ? QVariant(value.toInt()) : QVariant(value);
        table.setValue(table.fieldByName(QLatin1StringView(row.field)).index(), value.isEmpty() ? QVariant() : stored);
    }
}

} // namespace RepeatIntervalRows
