#pragma once

class QMenu;

// Fills an empty menu with the visible items of the New menu and, under each, its visible
// sub-items; the items share the New menu's actions, so caption, picture and command are the same.
// A menu that already has items is left alone.
void CopyNEWMenuItems(const QMenu &source, QMenu &target);
