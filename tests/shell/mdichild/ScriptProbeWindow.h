#pragma once

#include "platform/editor/SyntaxEditor.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"

#include <QVBoxLayout>

// The smallest script window: one PL/SQL editor on its own session, loading files as the SQL
// window will.
class ScriptProbeWindow : public TFrmMDIChildWithScript
{
    Q_OBJECT

public:
    explicit ScriptProbeWindow(const QString &caption = QStringLiteral("script"),
                               TCreateFormTypeConnect connectOnCreate = cftImmediately)
        : TFrmMDIChildWithScript(caption, connectOnCreate)
        , editor(new SyntaxEditor(this))
    {
        sWindowCaptionFull = QStringLiteral("Script Window - ");
        sWindowCaptionShort = QStringLiteral("S - ");
        SetPanelCaption(caption, false);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(editor);
        InitSynMemoEvents(*editor, true);
        SetCanAddDelComments(true);
        SetCanExecute(true);
    }

    SyntaxEditor *activeEditor() const override { return editor; }

    void LoadFromFile(const QString &fileName) override
    {
        loadFileIntoEditor(*editor, fileName);
        FileInfo().SetFileName(fileName);
        SetPanelCaption(fileName, true);
        SetNeedSave(false);
    }

    OracleSql &dbmsOutput() { return Q_DBMS_Output; }
    OracleSession &session() { return *OraSession1; }

    SyntaxEditor *editor;
};
