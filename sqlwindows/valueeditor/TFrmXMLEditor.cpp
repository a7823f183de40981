/*
 * Edits one XML text in a modal dialog with a structure tree beside the editor. There is no
 * separate working copy: the editor holds the text, and opening, saving, printing, clearing and
 * formatting all act on it directly. Execute puts the caller's string in, runs the dialog and
 * copies the text back after OK.
 */
#include "sqlwindows/valueeditor/TFrmXMLEditor.h"

#include "core/errors/ExceptionPolicy.h"
#include "core/files/TextFile.h"
#include "core/files/WholeFile.h"
#include "core/preferences/EditorPreferences.h"
#include "core/settings/SettingsStore.h"
#include "core/text/XmlFormat.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/dialogs/SharedFileDialog.h"
#include "sqlwindows/valueeditor/EditedValue.h"
#include "sqlwindows/valueeditor/EditorSearchKeys.h"
#include "sqlwindows/valueeditor/SyntaxTreePanel.h"
#include "sqlwindows/valueeditor/ValuePrinting.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

TFrmXMLEditor::TFrmXMLEditor(QWidget *parent)
    : QDialog(parent)
    , m_toolbar(new QToolBar(this))
    , m_editor(new SyntaxEditor(this))
    , m_tree(new SyntaxTreePanel(*m_editor, SyntaxTreePanel::Kind::Xml, this))
{
    setObjectName(QStringLiteral("FrmXMLEditor"));
    setWindowTitle(QStringLiteral("XML Editor"));
    setSizeGripEnabled(true);
    m_editor->setObjectName(QStringLiteral("SynMemoXML"));
    LoadSynMemoPreferences(*m_editor, Preferences());
    m_editor->setSyntaxLanguage(SyntaxLanguage::Xml);
    createToolbar();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_tree);
    split->addWidget(m_editor);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 560});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);
    resize(760, 560);
    // Centres the dialog on the free area of the primary screen, so it has to follow resize. With
    // an area of 1920 by 1040 at the origin, the centre (959, 519) less the dialog's own (379,
    // 279) puts it at (580, 240).
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    new EditorSearchKeys(*this, [this] { return m_editor; });
    m_editor->setFocus();
}

void TFrmXMLEditor::createToolbar()
{
    m_toolbar->setObjectName(QStringLiteral("ToolBarXMLEditor"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Takes a std::function, so commands can be lambdas with their own checks. The handler is
    // moved into the connection, which keeps it alive after createToolbar returns, and runs inside
    // runGuarded so that a file error does not leave the slot.
    const auto add = [this](const char *name, const QString &caption, const QString &hint, const char *icon,
                            std::function<void()> handler) {
        QAction *action = m_toolbar->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, [handler = std::move(handler)] {
            runGuarded([&] {
                handler();
                return true;
            });
        });
    };
    add("tbOpen", QStringLiteral("Open"), QStringLiteral("Open from file"), "document-open", [this] {
        const QString fileName = ChooseFileName(SharedFileDialog::Kind::Open, QStringLiteral("Open from file"),
                                                QStringLiteral("XML|*.xml|All files|*"), this);
        // An empty name means that no file was chosen, and the text stays as it is.
        if (!fileName.isEmpty())
            LoadFromFile(fileName);
    });
    add("tbSaveAs", QStringLiteral("Save As"), QStringLiteral("Save to file"), "document-save-as", [this] {
        const QString fileName = ChooseFileName(SharedFileDialog::Kind::Save, QStringLiteral("Save to file"), {}, this);
        if (!fileName.isEmpty())
            SaveToFile(fileName);
    });
    add("tbPrint", QStringLiteral("Print"), QStringLiteral("Print"), "document-print",
        [this] { PrintSyntaxMemo(*m_editor); });
    add("tbClear", QStringLiteral("Clear"), QStringLiteral("Clear"), "edit-clear", [this] {
        if (!m_readOnly)
            m_editor->clear();
    });
    add("tbFormatXML", QStringLiteral("Format XML"), QStringLiteral("Format XML"), "format-indent-more",
        [this] { FormatXml(); });
}

// The flag is kept as well as the editor's own state because Clear, FormatXml and Execute decide
// by it or by the same argument before they touch the text.
void TFrmXMLEditor::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_editor->setReadOnly(readOnly);
}

// `text` is written only after OK in a writable editor, so on Cancel the caller's string is
// unchanged. True means closed with OK, not that the text differs.
bool TFrmXMLEditor::Execute(QString &text, bool readOnly)
{
    TFrmXMLEditor form(QApplication::activeWindow());
    form.m_editor->setText(text);
    form.m_editor->setModified(false);
    form.SetReadOnly(readOnly);
    if (form.exec() != QDialog::Accepted || readOnly)
        return false;
    text = form.m_editor->text();
    return true;
}

// Reading and decoding finish before setText runs, so a file that cannot be read leaves the
// present text in place.
void TFrmXMLEditor::LoadFromFile(const QString &fileName)
{
    m_editor->setText(DecodeTextFileBytes(ReadValueFile(fileName)));
}

// Writes UTF-8, whatever encoding a file opened earlier had.
void TFrmXMLEditor::SaveToFile(const QString &fileName) const
{
    WriteFileWhole(fileName, m_editor->text().toUtf8());
}

// Read-only is tested first, so the formatter does not run and shows no error there. If formatting
// fails, the text stays untouched.
void TFrmXMLEditor::FormatXml()
{
    QString formatted;
    if (m_readOnly || !FormatXMLTextShowingError(m_editor->text(), formatted))
        return;
    // Replacing the selection keeps the undo history, which setText would empty, so the user can
    // return to the text as it was.
    m_editor->selectAll();
    m_editor->replaceSelectedText(formatted);
}
