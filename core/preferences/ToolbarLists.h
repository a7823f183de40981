#pragma once

#include <QList>
#include <QStringList>

// The two lists of the toolbar page as captions: "Available Buttons" (sorted) and "Selected
// Buttons" (display order). "Separator" may stand in the selected list any number of times and never
// becomes available.
class ToolbarLists
{
public:
    ToolbarLists(QStringList available, QStringList selected);

    const QStringList &available() const { return m_available; }
    const QStringList &selected() const { return m_selected; }
    bool changed() const { return m_changed; }

    void add(const QList<qsizetype> &availableRows);   // ">"
    void remove(const QList<qsizetype> &selectedRows); // "<"
    void addAll();                                     // ">>"
    void removeAll();                                  // "<<"
    void addSeparator();

    enum class List { Available, Selected };
    // Drag and drop of one item; dropRow -1 means below the last item (it lands at the last index).
    // Returns false when the drop is not accepted (onto the sorted available list itself).
    bool drop(List source, qsizetype sourceRow, List target, qsizetype dropRow);

    // A search box's Enter: the first caption containing the text (case aside) from the row after the
    // first selected one (the last row aside), then from the top up to there; -1 when none.
    static qsizetype search(const QStringList &captions, const QList<qsizetype> &selectedRows, const QString &text);

private:
    QStringList &list(List which) { return which == List::Available ? m_available : m_selected; }
    void makeAvailable(const QString &caption);

    QStringList m_available;
    QStringList m_selected;
    bool m_changed = false;
};
