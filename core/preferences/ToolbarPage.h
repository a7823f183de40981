#pragma once

#include "core/preferences/ToolbarLists.h"

#include <QWidget>

class QLineEdit;
class QListWidget;

// The toolbar part of the "Toolbar" preferences page: "Available Buttons" and "Selected Buttons" with
// their search boxes, the ">", "<", ">>", "<<" and "Add Separator" buttons, and drag and drop between
// and within the lists. The lists show the toolbar set file; edits stay here until Apply saves them.
class ToolbarPage : public QWidget
{
    Q_OBJECT

public:
    explicit ToolbarPage(QWidget *parent = nullptr);

    // Fills both lists from the toolbar set file (the default set without one); unapplied edits are lost.
    void PaintPreferencesToolbarListBoxs();
    // Whether the lists were edited since they were filled (bToolbarButtonsListChanged).
    bool changed() const { return m_lists.changed(); }
    // Writes the selected buttons as the toolbar set file; raises Error when it cannot be written.
    void SaveToolbarSelectedButtons() const;

    const ToolbarLists &lists() const { return m_lists; }

    QListWidget *LBAvailableButtons;
    QListWidget *LBSelectedButtons;
    QLineEdit *EToolbarAvailableButtonsSearch;
    QLineEdit *EToolbarSelectedButtonsSearch;

private:
    ToolbarLists::List listOf(const QListWidget *widget) const;
    void edit(const std::function<void(ToolbarLists &)> &change);
    void showLists();
    void searchIn(QListWidget &list, const QString &text);
    static QList<qsizetype> selectedRows(const QListWidget &list);

    ToolbarLists m_lists{{}, {}};
};
