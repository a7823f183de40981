/*
 * Edits one value through several views that share a single working copy, `AStream`. Prepare loads
 * the first page; from then on pageChanged stores the page being left and loads the one entered.
 * Storing happens only for a page marked as changed, so looking at a value leaves its bytes alone.
 * Saving to a file and OK store the shown page first, because its edits have not reached the
 * working copy yet. Opening a file and clearing go the other way: they change the working copy and
 * load the shown page from it.
 */
#include "sqlwindows/valueeditor/TFrmValueEditor.h"

#include "core/errors/ExceptionPolicy.h"
#include "core/files/TextFile.h"
#include "core/files/WholeFile.h"
#include "core/json/FormatJson.h"
#include "core/messages/Messages.h"
#include "core/preferences/EditorPreferences.h"
#include "core/settings/SettingsStore.h"
#include "core/text/XmlFormat.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/dialogs/SharedFileDialog.h"
#include "sqlwindows/valueeditor/ValuePrinting.h"
#include "sqlwindows/valueeditor/EditorSearchKeys.h"
#include "sqlwindows/valueeditor/HexBytesModel.h"
#include "sqlwindows/valueeditor/RtfDocument.h"
#include "sqlwindows/valueeditor/SyntaxTreePanel.h"
#include "sqlwindows/valueeditor/RtfText.h"
#include "sqlwindows/valueeditor/SafeHtmlView.h"
#include "sqlwindows/valueeditor/ScriptLexers.h"
#include "sqlwindows/valueeditor/ValueImagePage.h"
#include "sqlwindows/valueeditor/ValuePicture.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString chooseTextPage = QStringLiteral("Please choose Text or Script tab for format.");

// SCI_GETLENGTH gives bytes, so the count of characters is asked for over that range: in a UTF-8
// document "é" takes two bytes and counts as one.
qint64 characterCount(QsciScintilla &editor)
{
    const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    return editor.SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, 0UL, length);
}

} // namespace

TFrmValueEditor::TFrmValueEditor(EditedValue &value, QWidget *parent)
    : QDialog(parent)
    , AStream(value)
    , m_toolbar(new QToolBar(this))
    , LabelCharsCount(new QLabel(QStringLiteral("0 chars"), this))
    , m_pages(new QTabWidget(this))
    , m_text(new SyntaxEditor)
    , m_rich(new QTextEdit)
    , m_rtfNote(new QLabel)
    , m_script(new SyntaxEditor)
    , m_scriptTree(new SyntaxTreePanel(*m_script, SyntaxTreePanel::Kind::Blocks))
    , m_formatButton(new QToolButton)
    , m_lexerMenu(new QMenu(this))
    , m_html(new SafeHtmlView)
    , m_image(new ValueImagePage)
    , m_hexView(new QTableView)
    , m_hex(new HexBytesModel(this))
{
    setObjectName(QStringLiteral("FrmValueEditor"));
    setWindowTitle(QStringLiteral("Value Editor"));
    setSizeGripEnabled(true);
    createToolbar();

    m_pages->setObjectName(QStringLiteral("PCValueEditor"));
    m_text->setObjectName(QStringLiteral("SynMemoText"));
    LoadSynMemoPreferences(*m_text, Preferences());
    m_text->setTabWidth(4);
    // The tabs must be added in the order of enum Page, because currentPage casts the tab index to
    // a Page and showPage passes a Page as the index. A new tab needs its enum value at the same
    // position.
    m_pages->addTab(m_text, QStringLiteral("Text"));
    m_rich->setObjectName(QStringLiteral("RichEdit1"));
    // Pasted text comes in without its formatting.
    m_rich->setAcceptRichText(false);
    m_rich->setLineWrapMode(QTextEdit::NoWrap);
    m_rich->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_rich->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_rtfNote->setObjectName(QStringLiteral("LabelRtfNote"));
    m_rtfNote->setWordWrap(true);
    m_rtfNote->hide();
    auto *rtfPage = new QWidget;
    auto *rtfLayout = new QVBoxLayout(rtfPage);
    rtfLayout->setContentsMargins(0, 0, 0, 0);
    rtfLayout->addWidget(m_rtfNote);
    rtfLayout->addWidget(m_rich, 1);
    m_pages->addTab(rtfPage, QStringLiteral("RTF"));
    auto *scriptPage = new QWidget;
    createScriptPage(scriptPage);
    m_pages->addTab(scriptPage, QStringLiteral("Script"));
    m_html->setObjectName(QStringLiteral("HtmlViewer"));
    m_pages->addTab(m_html, QStringLiteral("HTML"));
    m_image->setObjectName(QStringLiteral("TSImage"));
    m_pages->addTab(m_image, QStringLiteral("Image"));
    m_hexView->setObjectName(QStringLiteral("HexEditor"));
    m_hexView->setModel(m_hex);
    m_hexView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_hexView->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_hexView->horizontalHeader()->setStretchLastSection(true);
    m_hexView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One fixed row height taken from the font spares the view from measuring the rows of a long
    // dump.
    m_hexView->verticalHeader()->setDefaultSectionSize(m_hexView->fontMetrics().height() + 4);
    m_pages->addTab(m_hexView, QStringLiteral("HEX"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmValueEditor::OKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_pages, 1);
    layout->addWidget(buttons);
    resize(760, 560);

    // Connected after the tabs are added, since adding the first tab already changes the current
    // index. Until Prepare sets m_pageEvents, pageChanged ignores the signal anyway.
    connect(m_pages, &QTabWidget::currentChanged, this, &TFrmValueEditor::pageChanged);
    connect(m_text, &QsciScintilla::textChanged, this, &TFrmValueEditor::UpdateCharsCount);
    connect(m_script, &QsciScintilla::textChanged, this, &TFrmValueEditor::UpdateCharsCount);
    connect(m_rich, &QTextEdit::textChanged, this, &TFrmValueEditor::UpdateCharsCount);
    // The flag is set before the count is updated, because UpdateCharsCount uses it to choose
    // between the model's bytes and the working copy.
    connect(m_hex, &HexBytesModel::bytesEdited, this, [this] {
        m_hexModified = true;
        UpdateCharsCount();
    });

    // The lambda looks up the editor when it is called, so a search follows the shown page; it
    // gives null on pages other than Text and Script.
    new EditorSearchKeys(*this, [this] { return currentTextEditor(); });
}

TFrmValueEditor::~TFrmValueEditor() = default;

void TFrmValueEditor::createToolbar()
{
    m_toolbar->setObjectName(QStringLiteral("ToolBarValueEditor"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Builds a toolbar action around a member function without arguments. The call goes through
    // runGuarded, so an error thrown while reading or writing a file is dealt with there and not
    // passed on to Qt's event loop.
    const auto add = [this](const char *name, const QString &caption, const QString &hint, const char *icon,
                            void (TFrmValueEditor::*handler)()) {
        QAction *action = m_toolbar->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, [this, handler] {
            runGuarded([&] {
                (this->*handler)();
                return true;
            });
        });
    };
    add("tbOpen", QStringLiteral("Open"), QStringLiteral("Open from file"), "document-open", &TFrmValueEditor::openFromFile);
    add("tbSaveAs", QStringLiteral("Save As"), QStringLiteral("Save to file"), "document-save-as", &TFrmValueEditor::saveAsFile);
    add("tbPrint", QStringLiteral("Print"), QStringLiteral("Print"), "document-print", &TFrmValueEditor::print);
    add("tbClear", QStringLiteral("Clear"), QStringLiteral("Clear"), "edit-clear", &TFrmValueEditor::ClearValue);
    add("tbXMLFormatter", QStringLiteral("XML formatter"), QStringLiteral("XML formatter"), "format-indent-more",
        &TFrmValueEditor::FormatXml);
    add("tbJSONFormatter", QStringLiteral("JSON formatter"), QStringLiteral("JSON formatter"), "format-indent-more",
        &TFrmValueEditor::FormatJsonText);
    // The expanding spacer takes up the free width and so pushes the character count to the right
    // end of the toolbar.
    auto *spacer = new QWidget(m_toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);
    LabelCharsCount->setObjectName(QStringLiteral("LabelCharsCount"));
    m_toolbar->addWidget(LabelCharsCount);
}

void TFrmValueEditor::createScriptPage(QWidget *page)
{
    m_script->setObjectName(QStringLiteral("SMScript"));
    LoadSynMemoPreferences(*m_script, Preferences());
    m_formatButton->setObjectName(QStringLiteral("BtnFormat"));
    m_formatButton->setText(QStringLiteral("Format"));
    m_formatButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_formatButton->setMenu(m_lexerMenu);
    AddScriptLexerItems(*m_lexerMenu, ScriptLexerCatalog());
    // Walks the menu and its submenus and connects the items that open no submenu. The lambda
    // receives itself as `self`, because a lambda declared with auto cannot name itself in its own
    // body.
    const auto connectItems = [this](QMenu &menu, const auto &self) -> void {
        for (QAction *action : menu.actions()) {
            if (action->menu())
                self(*action->menu(), self);
            else
                connect(action, &QAction::triggered, this, [this, action] {
                    // Only a choice from the menu is remembered here. A lexer detected from the
                    // text is not, so loadPage detects again on the next load until the user has
                    // chosen one.
                    m_scriptLexer = action->data().toString();
                    chooseScriptLexer(m_scriptLexer);
                });
        }
    };
    connectItems(*m_lexerMenu, connectItems);
    // With MenuButtonPopup the menu opens from the arrow alone; this makes a click on the button
    // itself open it too.
    connect(m_formatButton, &QToolButton::clicked, m_formatButton, &QToolButton::showMenu);
    auto *split = new QSplitter(Qt::Horizontal);
    split->addWidget(m_scriptTree);
    split->addWidget(m_script);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 560});
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_formatButton, 0, Qt::AlignLeft);
    layout->addWidget(split, 1);
}

// Switches highlighting, button caption, structure tree and menu check marks together, so that
// they agree on one lexer. A name the catalog does not hold changes nothing.
void TFrmValueEditor::chooseScriptLexer(const QString &name)
{
    const QList<ScriptLexer> &catalog = ScriptLexerCatalog();
    const auto found = std::find_if(catalog.cbegin(), catalog.cend(), [&name](const ScriptLexer &lexer) {
        return lexer.name == name;
    });
    if (found == catalog.cend())
        return;
    QsciLexer *old = m_script->lexer();
    QsciLexer *lexer = found->create(m_script);
    lexer->setFont(m_script->font());
    m_script->setLexer(lexer);
    // Deleted only after the editor has taken the new lexer, so that it does not hold a pointer to
    // a destroyed one. On the first call `old` may be null, which delete accepts.
    delete old;
    // Shows the part after the last "::": "Web::XML" becomes "XML", and a name without "::" is
    // shown whole.
    m_formatButton->setText(name.section(QStringLiteral("::"), -1));
    m_scriptTree->setKind(StructureKindOfLexer(name));
    // Sets or clears the mark of each item in the menu tree by comparing its data with the full
    // name, so the previous lexer loses its mark and a detected one gets it like a chosen one.
    const std::function<void(QMenu &)> check = [&](QMenu &menu) {
        for (QAction *action : menu.actions()) {
            if (action->menu())
                check(*action->menu());
            else
                action->setChecked(action->data().toString() == name);
        }
    };
    check(*m_lexerMenu);
}

// The flag is kept beside the widgets' own state because loadPage sets the RTF page's read-only
// state anew on each load and needs to know what was asked for here.
void TFrmValueEditor::SetReadOnly(bool readOnly)
{
    FReadOnlyEditor = readOnly;
    m_text->setReadOnly(readOnly);
    m_script->setReadOnly(readOnly);
    m_rich->setReadOnly(readOnly);
    m_hex->setReadOnly(readOnly);
}

// The tab is hidden and not removed, so the indexes still match enum Page: TSHEX stays 5 with
// TSImage hidden at 4.
void TFrmValueEditor::HideImagePage()
{
    m_pages->setTabVisible(TSImage, false);
}

TFrmValueEditor::Page TFrmValueEditor::currentPage() const
{
    return Page(m_pages->currentIndex());
}

void TFrmValueEditor::showPage(Page page)
{
    m_pages->setCurrentIndex(page);
}

// Page events are off while the first page is chosen, so pageChanged neither stores nor loads and
// m_shownPage has to be set by hand. A successful InitImage has already filled the Image page,
// which is why that branch calls no loadPage. HideImagePage must come before this call to keep a
// picture from being tried.
void TFrmValueEditor::Prepare(bool tryPicture)
{
    m_pageEvents = false;
    m_pages->setCurrentIndex(TSText);
    if (tryPicture && m_pages->isTabVisible(TSImage) && InitImage()) {
        m_pages->setCurrentIndex(TSImage);
        m_shownPage = TSImage;
    } else {
        m_shownPage = TSText;
        loadPage(TSText);
    }
    UpdateCharsCount();
    m_pageEvents = true;
}

// Changing pages writes into `value` while the dialog is open, so it may hold edits even after
// Cancel. The caller must go by the result and not by whether the bytes differ.
bool TFrmValueEditor::Execute(EditedValue &value, bool readOnly, bool byteValued, bool tryPicture)
{
    TFrmValueEditor form(value, QApplication::activeWindow());
    form.SetReadOnly(readOnly);
    if (!byteValued)
        form.HideImagePage();
    form.Prepare(tryPicture);
    return form.exec() == QDialog::Accepted && !readOnly;
}

void TFrmValueEditor::pageChanged(int index)
{
    if (!m_pageEvents)
        return;
    // The tab widget already reports the new page here, so the one being left is known only from
    // m_shownPage. It must be stored before the new page loads, or that page would show the value
    // without the last edits.
    storePage(m_shownPage);
    m_shownPage = Page(index);
    loadPage(m_shownPage);
}

// Writes a page into the working copy if it was edited. An untouched page is skipped because
// decoding and encoding again as UTF-8 could change the bytes of a binary or differently encoded
// value. The change marks are left set; loadPage resets them.
void TFrmValueEditor::storePage(Page page)
{
    switch (page) {
    case TSText:
        if (m_text->isModified())
            AStream.bytes = m_text->text().toUtf8();
        break;
    case TSRTF:
        // The widget's own read-only state is tested, not FReadOnlyEditor, since it also covers
        // RTF that cannot be kept in full. What is written depends on how the page was loaded: RTF
        // again for an RTF value, otherwise plain UTF-8 text.
        if (m_rich->document()->isModified() && !m_rich->isReadOnly())
            AStream.bytes = m_richHoldsRtf ? WriteRtfDocument(*m_rich->document()) : m_rich->toPlainText().toUtf8();
        break;
    case TSScript:
        if (m_script->isModified())
            AStream.bytes = m_script->text().toUtf8();
        break;
    case TSHEX:
        if (m_hexModified)
            AStream.bytes = m_hex->bytes();
        break;
    case TSHTML:
    case TSImage: break; // views only
    }
}

// Fills a page from the working copy and then clears its change mark. Filling an editor can itself
// count as a change, and a mark left set would make storePage write back a value nobody edited.
void TFrmValueEditor::loadPage(Page page)
{
    switch (page) {
    case TSText:
        m_text->setText(DecodeTextFileBytes(AStream.bytes));
        m_text->setModified(false);
        m_text->setFocus();
        break;
    case TSRTF:
        // An RTF value shows with its formatting and is written back as RTF once edited; one holding
        // what the editor cannot keep stays read-only, so that nothing of it is lost. Other values are
        // edited as plain text.
        m_richHoldsRtf = IsRtf(AStream.bytes);
        if (m_richHoldsRtf) {
            const RtfReadResult read = ReadRtfDocument(AStream.bytes, *m_rich->document());
            // Either reason is enough to block editing: the whole editor is read-only, or the
            // document holds something that would be lost on writing.
            m_rich->setReadOnly(FReadOnlyEditor || !read.keepable);
            m_rtfNote->setText(QStringLiteral("This value holds %1, which the editor cannot keep: it is shown read-only.")
                                   .arg(read.notKept));
            m_rtfNote->setVisible(!read.keepable);
        } else {
            m_rich->setPlainText(DecodeTextFileBytes(AStream.bytes));
            m_rich->setReadOnly(FReadOnlyEditor);
            m_rtfNote->hide();
        }
        m_rich->document()->setModified(false);
        m_rich->setFocus();
        break;
    case TSScript: {
        const QString text = DecodeTextFileBytes(AStream.bytes);
        m_script->setText(text);
        m_script->setModified(false);
        // A lexer picked from the menu wins over detection and stays in force for later loads,
        // also when another file is opened.
        chooseScriptLexer(m_scriptLexer.isEmpty() ? ScriptLexerForText(text) : m_scriptLexer);
        m_formatButton->setFocus();
        break;
    }
    case TSHTML: m_html->setHtml(DecodeTextFileBytes(AStream.bytes)); break;
    case TSImage: InitImage(); break;
    case TSHEX:
        m_hex->setBytes(AStream.bytes);
        m_hexView->clearSelection();
        // An empty value has no first byte to put the cursor on.
        if (!AStream.bytes.isEmpty())
            m_hexView->setCurrentIndex(m_hex->index(0, 0));
        m_hexModified = false;
        break;
    }
    // No change signal of the HTML and Image pages is connected to the count, so it is refreshed
    // after every load.
    UpdateCharsCount();
}

// The page is cleared before anything is tested, so an empty value or one that is no picture
// leaves no earlier picture on show.
bool TFrmValueEditor::InitImage()
{
    m_image->clear();
    if (AStream.bytes.isEmpty())
        return false;
    const std::optional<ValuePicture> picture = DecodeValuePicture(AStream.bytes);
    if (!picture)
        return false;
    m_image->showPicture(picture->image, picture->infoText());
    return true;
}

QString TFrmValueEditor::charsCountText() const
{
    return LabelCharsCount->text();
}

// Text, RTF and Script count characters; HTML, Image and HEX count bytes, though the label says
// "chars" for all. The start value of -1 leaves the label blank when no page matches.
void TFrmValueEditor::UpdateCharsCount()
{
    qint64 count = -1;
    switch (currentPage()) {
    case TSText: count = characterCount(*m_text); break;
    // QTextDocument counts the final paragraph separator too: an empty document reports 1 and is
    // shown as 0.
    case TSRTF: count = m_rich->document()->characterCount() - 1; break;
    case TSScript: count = characterCount(*m_script); break;
    case TSHTML:
    case TSImage: count = AStream.bytes.size(); break;
    // Edited hex bytes reach the working copy only when the page is stored, so until then their
    // number comes from the model.
    case TSHEX: count = m_hexModified ? m_hex->bytes().size() : AStream.bytes.size(); break;
    }
    LabelCharsCount->setText(count < 0 ? QString() : QString::number(count) + QStringLiteral(" chars"));
}

QsciScintilla *TFrmValueEditor::currentTextEditor() const
{
    switch (currentPage()) {
    case TSText: return m_text;
    case TSScript: return m_script;
    default: return nullptr;
    }
}

// Replaces the value and drops unstored edits of the shown page. The file is read first, so if
// that throws, value, file name and page stay as they were.
void TFrmValueEditor::LoadFromFile(const QString &fileName)
{
    AStream.bytes = ReadValueFile(fileName);
    m_fileName = fileName;
    loadPage(currentPage());
}

// The shown page is stored first so that its latest edits are in the file. The name is taken over
// only after the write, so a failed one does not rename the value for printing.
void TFrmValueEditor::SaveToFile(const QString &fileName)
{
    storePage(currentPage());
    WriteFileWhole(fileName, AStream.bytes);
    m_fileName = fileName;
}

void TFrmValueEditor::openFromFile()
{
    const QString fileName = ChooseFileName(SharedFileDialog::Kind::Open, QStringLiteral("Open from file"), {}, this);
    if (!fileName.isEmpty())
        LoadFromFile(fileName);
}

void TFrmValueEditor::saveAsFile()
{
    const QString fileName = ChooseFileName(SharedFileDialog::Kind::Save, QStringLiteral("Save to file"), {}, this);
    if (!fileName.isEmpty())
        SaveToFile(fileName);
}

// Works on the working copy and not on a widget, so it has the same effect whichever page is
// shown.
void TFrmValueEditor::ClearValue()
{
    AStream.bytes.clear();
    loadPage(currentPage());
    // An emptied text page counts as an edit, so leaving it keeps the value empty.
    if (QsciScintilla *editor = currentTextEditor())
        editor->setModified(true);
}

// Runs a formatter on the Text or Script page. The formatter returns false when it has no result,
// and the text is then left alone. Replacing the selection, unlike setText, keeps the undo history
// and marks the editor as changed, so storePage writes the formatted text.
void TFrmValueEditor::applyFormatter(bool (*format)(const QString &, QString &))
{
    QsciScintilla *editor = currentTextEditor();
    if (!editor) {
        ShowErrorMsg(chooseTextPage);
        return;
    }
    QString formatted;
    if (!format(editor->text(), formatted))
        return;
    editor->selectAll();
    editor->replaceSelectedText(formatted); // one undo step
}

void TFrmValueEditor::FormatXml()
{
    applyFormatter(FormatXMLTextShowingError);
}

void TFrmValueEditor::FormatJsonText()
{
    applyFormatter(FormatJson);
}

// Dump and selection come from the hex model, so edits not yet stored are included. The model is
// filled when the HEX page loads, so that must have happened before.
HexDumpPrint TFrmValueEditor::hexDumpPrint() const
{
    HexDumpPrint print;
    print.dump = m_hex->dumpText();
    print.boldRanges = m_hex->dumpRangesOf(m_hexView->selectionModel()->selectedIndexes());
    // A value read from or saved to a file is named by it; any other by the window's caption.
    const QFileInfo file(m_fileName);
    print.fileName = m_fileName.isEmpty() ? windowTitle() : file.fileName();
    print.folder = m_fileName.isEmpty() ? QString() : QDir::toNativeSeparators(file.absolutePath());
    return print;
}

// Prints what the widgets hold and not the working copy, so edits not yet stored appear on paper.
void TFrmValueEditor::print()
{
    switch (currentPage()) {
    case TSText: PrintSyntaxMemo(*m_text); break;
    case TSRTF: PrintDocument(*m_rich->document(), this); break;
    case TSScript: PrintSyntaxMemo(*m_script); break;
    case TSHTML: PrintDocument(*m_html->document(), this); break;
    case TSImage: PrintPicture(m_image->shownImage(), this); break;
    case TSHEX: PrintHexDump(hexDumpPrint(), this); break;
    }
}

// The shown page has not been left, so no page change has stored it; without storePage here its
// edits would be missing after OK. A read-only editor closes as rejected and stores nothing.
void TFrmValueEditor::OKClick()
{
    if (FReadOnlyEditor) {
        reject();
        return;
    }
    storePage(currentPage());
    accept();
}
