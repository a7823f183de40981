#pragma once

// Kinds of database objects, browser folders and code-assistant items.
enum TObjectTypeWj : int {
    wjUnknown = 0,
};
