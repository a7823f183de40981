/*
 * Puts a shown main window over a logged-on Demo session for tests that drive object editors, and
 * records which refreshes the editors ask of the object browser. SetUp brings up the base session
 * first, then the operations, the editors and the recording browser, and creates the window last;
 * TearDown drops the window first and clears what was installed before the base session ends. The
 * helpers then reach the active editor and its widgets by type and object name.
 */
#pragma once

#include "core/objects/ObjectKinds.h"
#include "core/services/ObjectServices.h"
#include "core/settings/SettingsStore.h"
#include "editors/EditorsRegistration.h"
#include "editors/framework/TFrmTemplateObjectEditor.h"
#include "objects/ObjectsRegistration.h"
#include "objects/operations/ObjectEditorFactory.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/mainwindow/TFrmMain.h"
#include "tests/objects/DemoMainSession.h"
#include "tests/support/GuiTest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// What the editors told the object browser.
class RefreshRecordingBrowser : public NullObjectBrowserServices
{
public:
    // Keeps only a reference, so the list must outlive the installed recorder; TearDown installs
    // nullptr while browserCalls still exists.
    explicit RefreshRecordingBrowser(QStringList &calls) : m_calls(calls) {}
    void RefreshObjectType(TObjectTypeWj type) override
    {
        m_calls.append(QStringLiteral("refresh ") + GetObjectTypeAsTextUpper(type));
    }

private:
    QStringList &m_calls;
};

// The main window over the Demo database with the program's object operations and object editors
// installed; DEMO is logged on.
class EditorFixture : public DemoMainSession
{
protected:
    void SetUp() override
    {
        DemoMainSession::SetUp();
        registerObjectOperations();
        registerObjectEditors();
        ObjectBrowser::install(std::make_unique<RefreshRecordingBrowser>(browserCalls));
        main = std::make_unique<TFrmMain>();
        main->show();
    }

    void TearDown() override
    {
        // The close checks go while the windows still exist, since the reset below destroys the
        // main window whatever state its editors are in.
        for (TaskWindow *window : main->taskWindows())
            window->RemoveCloseCheck();
        main.reset();
        RegisterObjectEditor(wjSequence, {});
        RegisterDdlOf(wjSequence, {});
        ObjectBrowser::install(nullptr);
        ObjectOps::install(nullptr);
        Preferences().resetToDefaults();
        DemoMainSession::TearDown();
    }

    // Throws instead of asserting, because a gtest ASSERT can only stand in a function that
    // returns void and this one must return a reference.
    template<class Editor = TFrmTemplateObjectEditor>
    Editor &activeEditor() const
    {
        auto *editor = dynamic_cast<Editor *>(main->activeTaskWindow());
        if (!editor)
            throw std::runtime_error("no such editor is active");
        return *editor;
    }

    static void click(QWidget &editor, const char *buttonName)
    {
        auto *button = editor.findChild<QPushButton *>(QString::fromLatin1(buttonName));
        ASSERT_NE(button, nullptr) << buttonName;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The form's line edit of that name.
    static QLineEdit &edit(QWidget &editor, const char *name)
    {
        auto *found = editor.findChild<QLineEdit *>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(name);
        return *found;
    }

    static void waitForLoad(const TFrmTemplateObjectEditor &editor)
    {
        ASSERT_TRUE(GuiTest::waitFor([&editor] { return editor.isLoadComplete(); }, 20000));
    }

    std::unique_ptr<TFrmMain> main;
    QStringList browserCalls;
};
