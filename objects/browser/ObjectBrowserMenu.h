#pragma once

#include <QHash>
#include <QSet>
#include <QObject>
#include <functional>
#include <memory>

class BrowserCommands;
class QAction;
class QMenu;
class QPoint;
class TFrmObjects;
struct ObjectNode;

// The browser tree's context menu `PMObjects`: its layout, which items show for the selected nodes,
// and the handlers that open, query, describe and list them. Commands that change objects are
// `BrowserCommands`'.
class ObjectBrowserMenu : public QObject
{
    Q_OBJECT

public:
    explicit ObjectBrowserMenu(TFrmObjects &form);
    ~ObjectBrowserMenu() override;

    QMenu *PMObjects = nullptr;

    QAction *item(const QString &name) const;
    BrowserCommands &commands() const { return *m_commands; }
    // Sets the items' visibility for the selection; false (no menu) when nothing is selected.
    bool PMObjectsPopup();
    // PMObjectsPopup, then the menu at the point.
    void popup(const QPoint &globalPos);

    void miNewClick();
    void openSelected(bool readOnly);
    void querySelected(bool readOnly);
    void miExplainPlanClick();
    void miCompareClick();
    void miRefreshClick();
    void miCopyTheListClick();
    // The DDL of the selected nodes, one after the other, to "Clipboard", "File", "Command Window",
    // "SQL Window" or "Temp File".
    void GetAndOpenDDLText(const QString &ExportType);
    void CreateDDLFromDBMS_Metadata(const QString &AFormat);
    void miTestDatabaseLinkClick();
    void miExportdata1Click();

private:
    void build();
    QAction *add(QMenu &menu, const QString &caption, const char *name, int image, std::function<void()> handler);
    QMenu *addMenu(QMenu &menu, const QString &caption, const char *name, int image);
    ObjectNode *firstNode() const;

    TFrmObjects &m_form;
    std::unique_ptr<BrowserCommands> m_commands;
    QHash<QString, QAction *> m_items;
    QSet<QString> m_fixed;
};
