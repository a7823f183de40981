#pragma once

#include <QDialog>

class SyntaxEditor;
class SyntaxTreePanel;
class QToolBar;

// The modal "XML Editor" for an XMLTYPE value: the text highlighted as XML, with open, save,
// print, clear and "Format XML". A read-only editor's OK changes nothing.
class TFrmXMLEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmXMLEditor(QWidget *parent = nullptr);

    void SetReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    SyntaxEditor &SynMemoXML() const { return *m_editor; }
    SyntaxTreePanel &syntaxTree() const { return *m_tree; }

    // Shows `text`; true (with the edited text in `text`) when closed with OK by a writable editor.
    static bool Execute(QString &text, bool readOnly);

    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;
    void FormatXml();

private:
    void createToolbar();

    QToolBar *m_toolbar;
    SyntaxEditor *m_editor;
    SyntaxTreePanel *m_tree;
    bool m_readOnly = false;
};
