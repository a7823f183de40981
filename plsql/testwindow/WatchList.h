#pragma once

#include "plsql/debug/WatchReads.h"
#include "plsql/testwindow/TestScriptFile.h"

#include <vector>

// The rows of a test window's watch list, a tree by ID and Parent_ID: the user's watches, the
// field watches the settings dialog adds under a record, and the element and count rows each
// refresh rebuilds under a collection. Headless; the grid's model shows it.
class WatchList
{
public:
    std::vector<TestWatchRow> &rows() { return m_rows; }
    const std::vector<TestWatchRow> &rows() const { return m_rows; }

    // Appends a watched row with a fresh ID; its index.
    int append(const QString &name, const QString &parentId = {});
    void removeAt(int index);
    // The first row of that name (any letter case), -1 when none.
    int indexOfName(const QString &name) const;
    int indexOfId(const QString &id) const;

    static bool isCountRow(const TestWatchRow &row) { return row.ExtVarSettings == kCollectionCountSettings; }
    static bool isCollectionRow(const TestWatchRow &row);

    // The first passes of a refresh, at once: messages and cleared values, the last refresh's
    // element and count rows removed; what is left to read.
    WatchRefreshRequest beginRefresh();
    // Element and count rows and the values read.
    void applyRefresh(const WatchRefreshResult &result);

private:
    int highestId() const;
    TestWatchRow &appendRow(const QString &name, const QString &parentId, int id);

    std::vector<TestWatchRow> m_rows;
};
