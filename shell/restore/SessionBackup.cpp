/*
 * Converts a session backup to and from its XML file. writeSessionBackup puts the session's fields
 * under the root and one node for each window below "windows", built by windowNode;
 * readSessionBackup goes the opposite way through windowFrom. The node names are the contract
 * between the two directions, so a name changed on one side must be changed on the other. Optional
 * parts are expressed by whether their node is present.
 */
#include "shell/restore/SessionBackup.h"

#include "core/files/NativeXmlWj.h"

#include <QFileInfo>
#include <algorithm>

namespace {

std::unique_ptr<TXmlNodeWj> windowNode(const BackupWindow &window)
{
    auto node = std::make_unique<TXmlNodeWj>(QStringLiteral("window"));
    node->NodeAddText(QStringLiteral("class"), window.windowClass);
    node->NodeAddText(QStringLiteral("caption"), window.caption);
    node->NodeAddText(QStringLiteral("panelcolor"), window.panelColor);
    node->NodeAddText(QStringLiteral("script_file_name"), window.scriptFileName);
    node->NodeAddText(QStringLiteral("script1"), window.script1);
    // No node is written for an absent second script, while an empty one still gets its node, so
    // that the reader can tell the two apart.
    if (window.script2)
        node->NodeAddText(QStringLiteral("script2"), *window.script2);
    if (window.variables) {
        TXmlNodeWj &variables = node->NodeAdd(std::make_unique<TXmlNodeWj>(QStringLiteral("variables")));
        for (const BackupVariable &variable : *window.variables) {
            TXmlNodeWj &row = variables.NodeAdd(std::make_unique<TXmlNodeWj>(QStringLiteral("variable")));
            row.NodeAddText(QStringLiteral("name"), variable.name);
            row.NodeAddText(QStringLiteral("type"), variable.type);
            row.NodeAddText(QStringLiteral("inout"), variable.inout);
            row.NodeAddText(QStringLiteral("value"), variable.value);
        }
    }
    return node;
}

std::optional<BackupWindow> windowFrom(const TXmlNodeWj &node)
{
    // Class and caption are the only required nodes; without either one the window is dropped and
    // the others are still read.
    const TXmlNodeWj *windowClass = node.NodeByName(QStringLiteral("class"));
    const TXmlNodeWj *caption = node.NodeByName(QStringLiteral("caption"));
    if (!windowClass || !caption)
        return std::nullopt;
    BackupWindow window;
    window.windowClass = windowClass->Value();
    window.caption = caption->Value();
    // A missing or empty node leaves the default of -1 in place.
    if (const TXmlNodeWj *color = node.NodeByName(QStringLiteral("panelcolor")); color && !color->IsEmpty())
        window.panelColor = static_cast<int>(color->GetValueAsInt64());
    window.scriptFileName = node.ValueOf(QStringLiteral("script_file_name"));
    window.script1 = node.ValueOf(QStringLiteral("script1"));
    if (const TXmlNodeWj *script2 = node.NodeByName(QStringLiteral("script2")))
        window.script2 = script2->Value();
    if (const TXmlNodeWj *variables = node.NodeByName(QStringLiteral("variables"))) {
        // Set before the rows are read, so a "variables" node without rows becomes an empty list
        // and not an absent one.
        window.variables.emplace();
        for (const auto &row : variables->Nodes())
            window.variables->append({row->ValueOf(QStringLiteral("name")),
                                      static_cast<int>(row->ValueOf(QStringLiteral("type")).toLongLong()),
                                      row->ValueOf(QStringLiteral("inout")), row->ValueOf(QStringLiteral("value"))});
    }
    return window;
}

} // namespace

QList<BackupWindow> windowsInListOrder(QList<PlacedBackupWindow> windows)
{
    // The sort has to be stable to keep ties in their given order: A, B, C at positions 2, 0, 2
    // come out as B, A, C.
    std::stable_sort(windows.begin(), windows.end(),
                     [](const PlacedBackupWindow &a, const PlacedBackupWindow &b) { return a.position < b.position; });
    QList<BackupWindow> ordered;
    for (const PlacedBackupWindow &placed : windows)
        ordered.append(placed.window);
    return ordered;
}

void writeSessionBackup(const QString &fileName, const SessionBackup &backup)
{
    TNativeXmlWj document(QStringLiteral("restore_data"));
    TXmlNodeWj &data = document.Root();
    data.NodeAddText(QStringLiteral("app_id"), backup.appId);
    data.NodeAddText(QStringLiteral("date_save"), backup.dateSave);
    // Written as -1 or 0, but the reader takes any number other than 0 as true.
    data.NodeAddText(QStringLiteral("saved_session"), backup.savedSession ? -1 : 0);
    // An unset connection is written as empty text, which does not parse as a number and so reads
    // back as unset.
    data.NodeAddText(QStringLiteral("DBConnectionID"), backup.connectionId ? QString::number(*backup.connectionId) : QString());
    TXmlNodeWj &windows = data.NodeAdd(std::make_unique<TXmlNodeWj>(QStringLiteral("windows")));
    for (const BackupWindow &window : backup.windows)
        windows.NodeAdd(windowNode(window));
    // Script texts and bind values: the owner's alone, wherever the settings folder is.
    document.SaveToFile(fileName, FileAccess::OwnerOnly);
}

std::optional<SessionBackup> readSessionBackup(const QString &fileName)
{
    // A file that does not exist is a normal case and is answered before loading, so that it is
    // not reported as an error.
    if (!QFileInfo::exists(fileName))
        return std::nullopt;
    TNativeXmlWj document;
    document.LoadFromFile(fileName);
    const TXmlNodeWj &root = document.Root();
    const TXmlNodeWj *appId = root.NodeByName(QStringLiteral("app_id"));
    const TXmlNodeWj *windows = root.NodeByName(QStringLiteral("windows"));
    // Both nodes are required before any field is taken over; a "windows" node without children
    // passes and gives a backup with no windows.
    if (!appId || appId->IsEmpty() || !windows)
        return std::nullopt;
    SessionBackup backup;
    backup.appId = appId->GetValueAsInt64();
    backup.dateSave = root.ValueOf(QStringLiteral("date_save"));
    // Text that is not a number converts to 0 and therefore reads as false.
    backup.savedSession = root.ValueOf(QStringLiteral("saved_session")).toLongLong() != 0;
    bool isNumber = false;
    // The flag is needed because toInt also returns 0 on failure: "0" is stored as connection 0,
    // while empty text leaves the connection unset.
    const int connectionId = root.ValueOf(QStringLiteral("DBConnectionID")).trimmed().toInt(&isNumber);
    if (isNumber)
        backup.connectionId = connectionId;
    for (const auto &node : windows->Nodes()) {
        if (node->IsEmpty())
            continue;
        if (std::optional<BackupWindow> window = windowFrom(*node))
            backup.windows.append(*window);
    }
    return backup;
}
