/*
 * Adds Open and Save buttons to a toolbar and moves text between files and an editor known only
 * through two functions. A click asks for a file name in open or save and goes on to loadFile or
 * saveFile, which can also be called directly.
 */
#include "codeassist/editors/EditorFileButtons.h"

#include "shell/dialogs/ChosenTextFile.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>

// The toolbar is the parent and deletes this object. The functions are kept and called on later
// clicks, so what they capture must stay alive as long as the toolbar.
EditorFileButtons::EditorFileButtons(QToolBar &toolbar, std::function<QString()> text,
                                     std::function<void(const QString &)> setText)
    : QObject(&toolbar)
    , tbOpen(toolbar.addAction(QIcon(QStringLiteral(":/icons/commands/open.svg")), QStringLiteral("Open")))
    , tbSave(toolbar.addAction(QIcon(QStringLiteral(":/icons/commands/save.svg")), QStringLiteral("Save")))
    , m_toolbar(toolbar)
    , m_text(std::move(text))
    , m_setText(std::move(setText))
{
    tbOpen->setObjectName(QStringLiteral("tbOpen"));
    tbSave->setObjectName(QStringLiteral("tbSave"));
    connect(tbOpen, &QAction::triggered, this, &EditorFileButtons::open);
    connect(tbSave, &QAction::triggered, this, &EditorFileButtons::save);
}

void EditorFileButtons::open()
{
    // Without a chosen name the editor's text stays untouched.
    if (const std::optional<QString> fileName = ChooseFileName(SharedFileDialog::Kind::Open, m_toolbar.window()))
        loadFile(*fileName);
}

void EditorFileButtons::save()
{
    if (const std::optional<QString> fileName = ChooseFileName(SharedFileDialog::Kind::Save, m_toolbar.window()))
        saveFile(*fileName);
}

void EditorFileButtons::loadFile(const QString &fileName)
{
    if (const std::optional<QString> text = ReadTextFileShowingError(fileName))
        m_setText(*text);
}

void EditorFileButtons::saveFile(const QString &fileName)
{
    WriteTextFileShowingError(fileName, m_text());
}
