#pragma once

#include "core/objects/TtnData.h"

#include <QList>
#include <QSet>
#include <QString>

// What the browser's context menu may offer besides the selection itself.
struct BrowserMenuContext
{
    int oracleVersion = 100;
    bool readOnlyItems = false; // "Show context menu items for Read Only mode"
    bool exportData = false;    // the table export tool is there
    bool explainPlan = false;   // explain-plan windows are there
    bool links = false;         // the links window is there
    bool copyObject = false;    // the new-table-name dialog is there
    bool changeToIot = false;   // a table's DDL can be written
    bool createSynonym = false; // the synonym editor is there
};

// The names of the context menu's items (as the menu names its actions) that show for the selected
// nodes, in tree order. Empty when no menu opens: nothing selected. Items that always show (Refresh,
// Copy the list, Collapse All, and DDL and dbms_metadata inside "Other ...") are included.
QSet<QString> VisibleBrowserMenuItems(const QList<TtnData> &selection, const BrowserMenuContext &context);
