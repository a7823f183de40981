#pragma once

#include <QObject>
#include <functional>

class QAction;
class QToolBar;

// The open and save buttons of the modal editors (`tbOpen`, `tbSave`): a chosen file's text
// replaces the editor's, or the editor's text is written to a chosen file, through the shared
// dialogs. A file that cannot be read or written shows its error and leaves the text as it was.
class EditorFileButtons : public QObject
{
    Q_OBJECT

public:
    EditorFileButtons(QToolBar &toolbar, std::function<QString()> text, std::function<void(const QString &)> setText);

    void loadFile(const QString &fileName);
    void saveFile(const QString &fileName);

    QAction *tbOpen;
    QAction *tbSave;

private:
    void open();
    void save();

    QToolBar &m_toolbar;
    std::function<QString()> m_text;
    std::function<void(const QString &)> m_setText;
};
