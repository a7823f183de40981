#pragma once

#include "sqlwindows/valueeditor/EditedValue.h"
#include "sqlwindows/valueeditor/ValuePrinting.h"

#include <QDialog>

class HexBytesModel;
class QLabel;
class SyntaxTreePanel;
class QMenu;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolBar;
class QToolButton;
class QsciScintilla;
class SafeHtmlView;
class SyntaxEditor;
class ValueImagePage;

// The modal "Value Editor": one value shown as text, rich text, highlighted script, an HTML document, a
// picture or hex bytes, over the working copy `AStream`. Leaving a page writes its changes into the
// working copy and entering one loads it from there, so an edit made on one page shows on the next.
// The caller writes the working copy back after OK; a read-only editor closes as Cancel.
class TFrmValueEditor : public QDialog
{
    Q_OBJECT

public:
    enum Page { TSText, TSRTF, TSScript, TSHTML, TSImage, TSHEX };

    TFrmValueEditor(EditedValue &value, QWidget *parent = nullptr);
    ~TFrmValueEditor() override;

    // Read-only makes the text editors read-only and the hex view view-only.
    void SetReadOnly(bool readOnly);
    bool FReadOnlyEditor = false;
    // Values that travel as text have no Image page.
    void HideImagePage();
    // Shows the first page: the Image page when `tryPicture` and the value is a picture, else Text.
    void Prepare(bool tryPicture);

    // Opens the editor on `value` and waits; true when closed with OK by a writable editor.
    static bool Execute(EditedValue &value, bool readOnly, bool byteValued, bool tryPicture);

    Page currentPage() const;
    void showPage(Page page);
    QString charsCountText() const;

    // Toolbar commands; file errors show in the error dialog.
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName);
    void ClearValue();
    void FormatXml();
    void FormatJsonText();
    void OKClick();

    // Reads the picture of the working copy into the Image page; false when it holds none.
    bool InitImage();

    SyntaxEditor &SynMemoText() const { return *m_text; }
    QTextEdit &RichEdit1() const { return *m_rich; }
    const QLabel &rtfNote() const { return *m_rtfNote; }
    SyntaxTreePanel &scriptTree() const { return *m_scriptTree; }
    SyntaxEditor &SMScript() const { return *m_script; }
    QToolButton &ScriptFormatButton() const { return *m_formatButton; }
    SafeHtmlView &HtmlViewer() const { return *m_html; }
    ValueImagePage &ImagePage() const { return *m_image; }
    HexBytesModel &HexModel() const { return *m_hex; }
    QTableView &HexView() const { return *m_hexView; }
    // The HEX page as it prints: the dump, its selected bytes, the file or caption that names it.
    HexDumpPrint hexDumpPrint() const;
    QTabWidget &PCValueEditor() const { return *m_pages; }

private:
    void createToolbar();
    void createScriptPage(QWidget *page);
    void pageChanged(int index);
    void storePage(Page page);
    void loadPage(Page page);
    void UpdateCharsCount();
    QsciScintilla *currentTextEditor() const;
    void chooseScriptLexer(const QString &name);
    void applyFormatter(bool (*format)(const QString &, QString &));
    void print();
    void openFromFile();
    void saveAsFile();

    EditedValue &AStream;
    QToolBar *m_toolbar;
    QLabel *LabelCharsCount;
    QTabWidget *m_pages;
    SyntaxEditor *m_text;
    QTextEdit *m_rich;
    QLabel *m_rtfNote; // says why an RTF value is read-only
    bool m_richHoldsRtf = false; // the RTF page shows an RTF value, written back as RTF
    SyntaxEditor *m_script;
    SyntaxTreePanel *m_scriptTree;
    QToolButton *m_formatButton;
    QMenu *m_lexerMenu;
    QString m_scriptLexer; // chosen by the user; empty lets the text decide
    SafeHtmlView *m_html;
    ValueImagePage *m_image;
    QTableView *m_hexView;
    HexBytesModel *m_hex;
    QString m_fileName; // the file the value was last read from or saved to
    bool m_hexModified = false;
    bool m_pageEvents = false;
    Page m_shownPage = TSText;
};
