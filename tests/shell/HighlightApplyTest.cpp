#include "core/preferences/TFrmPreferences.h"
#include "core/preferences/SettingWidgets.h"
#include "core/settings/SettingsStore.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/app/AppGlobals.h"
#include "shell/app/StartupSequence.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmMain.h"
#include "tests/shell/ExitProgram.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

QColor foreground(const SyntaxEditor &editor, int style)
{
    const long bgr = editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, long(style));
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Apply pushes the highlighting preferences through the program's own composition into the shared
// lexer, and every open editor restyles at once; the demo editor shows the same lexer.
TEST(HighlightApply, RestylesOpenEditorsAndTheDemoEditor)
{
    AppGlobals globals;
    StartupSequence::registerShellGlobals(globals);
    StartupSequence(globals).run({}, [](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    ASSERT_NE(DM, nullptr);

    SyntaxEditor editor;
    editor.setSyntaxLanguage(SyntaxLanguage::Plsql, DM->SyntAnalyzerPLSQL);
    editor.setText(QStringLiteral("begin null; end;"));
    const int keywordStyle = 1;
    EXPECT_EQ(foreground(editor, keywordStyle), QColor(0x00, 0x80, 0x80)); // teal by default

    FrmPreferences->show();
    auto *demo = FrmPreferences->findChild<SyntaxEditor *>(QStringLiteral("SynMemoDemo"));
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->syntaxLanguage(), SyntaxLanguage::Plsql);

    FrmPreferences->findChild<ColorButton *>(QStringLiteral("PanelColorUISHTextKeywords"))->setColorValue(0x00FF00);
    FrmPreferences->findChild<QComboBox *>(QStringLiteral("CBEditorKeywordCase"))->setCurrentIndex(1);
    FrmPreferences->Apply();

    EXPECT_EQ(foreground(editor, keywordStyle), QColor(0x00, 0xFF, 0x00));
    EXPECT_EQ(foreground(*demo, keywordStyle), QColor(0x00, 0xFF, 0x00));
    EXPECT_EQ(editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETCASE, long(keywordStyle)),
              long(QsciScintillaBase::SC_CASE_UPPER));
    FrmPreferences->hide();
    exitProgram();
}

} // namespace
