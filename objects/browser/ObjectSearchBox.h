#pragma once

#include <QObject>
#include <functional>

class IniFile;
class QAction;
class QLineEdit;
class QMenu;

// The behaviour of the browser's search box `ESearch`: its menu `PMObjSearch` (clipboard commands, "Case
// Sensitive", "Show clear button if not is empty"), upper-case typing unless case sensitive, a paste that
// keeps the clipboard's first line only, and Enter, which runs the search it is given.
class ObjectSearchBox : public QObject
{
    Q_OBJECT

public:
    ObjectSearchBox(QLineEdit &edit, std::function<void()> search);

    QMenu *PMObjSearch = nullptr;
    QAction *mObjSearchCut = nullptr;
    QAction *mObjSearchCopy = nullptr;
    QAction *mObjSearchPaste = nullptr;
    QAction *mObjSearchPasteClear = nullptr;
    QAction *mObjSearchFilter = nullptr;
    QAction *mObjSearchCaseSensitive = nullptr;
    QAction *mObjSearchShowclearbuttonisnotisempty = nullptr;

    bool caseSensitive() const;

    // The three checked states, kept between runs in the browser's section of the property storage.
    void loadChecks(const IniFile &storage, const QString &section);
    void saveChecks(IniFile &storage, const QString &section) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ESearchChange();
    void PMObjSearchPopup();
    void pasteFirstLine();

    QLineEdit &m_edit;
    std::function<void()> m_search;
};
