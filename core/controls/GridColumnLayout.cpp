#include "core/controls/GridColumnLayout.h"

#include "core/settings/IniFile.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <algorithm>
#include <optional>

namespace {

constexpr int MaxColumnWidth = 10000;

QString key(const QString &fieldName, const char *property)
{
    return fieldName + u'.' + QLatin1String(property);
}

std::optional<int> number(const IniFile &ini, const QString &section, const QString &name)
{
    bool ok = false;
    const int value = ini.value(section, name).trimmed().toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<bool> flag(const IniFile &ini, const QString &section, const QString &name)
{
    const QString text = ini.value(section, name).trimmed().toLower();
    if (text == u"1" || text == u"true")
        return true;
    if (text == u"0" || text == u"false")
        return false;
    return std::nullopt;
}

void restoreOrder(QHeaderView &header, const QStringList &fieldNames, const IniFile &ini, const QString &section)
{
    // Stored positions first (ties keep the current order), then the columns the file does not place.
    std::vector<std::pair<int, int>> placed; // (stored position, logical index)
    std::vector<int> rest;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (logical >= fieldNames.size())
            continue;
        if (const auto position = number(ini, section, key(fieldNames[logical], "Index")))
            placed.emplace_back(*position, logical);
        else
            rest.push_back(logical);
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    int target = 0;
    for (const auto &[position, logical] : placed)
        header.moveSection(header.visualIndex(logical), target++);
    for (const int logical : rest)
        header.moveSection(header.visualIndex(logical), target++);
}

} // namespace

void SaveGridColumnLayout(const QHeaderView &header, const QStringList &fieldNames, IniFile &ini, const QString &section)
{
    for (int logical = 0; logical < std::min<int>(header.count(), fieldNames.size()); ++logical) {
        const QString &name = fieldNames[logical];
        ini.setValue(section, key(name, "Index"), QString::number(header.visualIndex(logical)));
        // A hidden column has no width of its own; keep the one it had when shown.
        if (!header.isSectionHidden(logical))
            ini.setValue(section, key(name, "Width"), QString::number(header.sectionSize(logical)));
        ini.setValue(section, key(name, "Visible"), header.isSectionHidden(logical) ? QStringLiteral("0") : QStringLiteral("1"));
    }
    const int sorted = header.sortIndicatorSection();
    const bool hasMarker = header.isSortIndicatorShown() && sorted >= 0 && sorted < fieldNames.size();
    ini.setValue(section, QStringLiteral("SortMarker"),
                 hasMarker ? fieldNames[sorted] + (header.sortIndicatorOrder() == Qt::DescendingOrder ? u" DESC" : u" ASC") : QString());
}

void LoadGridColumnLayout(QHeaderView &header, const QStringList &fieldNames, const IniFile &ini, const QString &section)
{
    restoreOrder(header, fieldNames, ini, section);
    for (int logical = 0; logical < std::min<int>(header.count(), fieldNames.size()); ++logical) {
        const QString &name = fieldNames[logical];
        if (const auto width = number(ini, section, key(name, "Width")); width && *width > 0 && *width <= MaxColumnWidth)
            header.resizeSection(logical, *width);
        if (const auto visible = flag(ini, section, key(name, "Visible")))
            header.setSectionHidden(logical, !*visible);
    }
    if (header.hiddenSectionCount() == header.count()) {
        for (int logical = 0; logical < header.count(); ++logical)
            header.setSectionHidden(logical, false);
    }
    const QStringList marker = ini.value(section, QStringLiteral("SortMarker")).split(u' ', Qt::SkipEmptyParts);
    if (marker.size() == 2) {
        const int logical = fieldNames.indexOf(marker[0]);
        const bool descending = marker[1].compare(u"DESC", Qt::CaseInsensitive) == 0;
        if (logical >= 0 && logical < header.count() && (descending || marker[1].compare(u"ASC", Qt::CaseInsensitive) == 0))
            header.setSortIndicator(logical, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}

void FillColumnVisibilityMenu(QMenu &menu, QHeaderView &header)
{
    const QAbstractItemModel *model = header.model();
    if (!model)
        return;
    const bool lastVisible = header.count() - header.hiddenSectionCount() <= 1;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        QAction *action = menu.addAction(model->headerData(logical, header.orientation()).toString());
        action->setCheckable(true);
        action->setChecked(!header.isSectionHidden(logical));
        action->setEnabled(!(lastVisible && action->isChecked()));
        QObject::connect(action, &QAction::toggled, &header, [&header, logical](bool shown) { header.setSectionHidden(logical, !shown); });
    }
}

void InstallColumnVisibilityMenu(QHeaderView &header)
{
    header.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&header, &QHeaderView::customContextMenuRequested, &header, [&header](const QPoint &pos) {
        QMenu menu(&header);
        FillColumnVisibilityMenu(menu, header);
        menu.exec(header.viewport()->mapToGlobal(pos));
    });
}
