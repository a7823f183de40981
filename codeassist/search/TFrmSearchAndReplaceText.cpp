#include "codeassist/search/TFrmSearchAndReplaceText.h"

#include "codeassist/search/TextHistories.h"
#include "core/clipboard/ClipboardKeys.h"
#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/settings/IniFile.h"
#include "core/settings/PreferenceFiles.h"
#include "platform/editor/Scintilla.h"
#include "shell/mainwindow/TFrmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TFrmSearchAndReplaceText> FrmSearchAndReplaceText;

namespace {

using Sci = QsciScintillaBase;

const QString kSection = QStringLiteral("FrmSearchAndReplaceText");
constexpr int kReplaceHistoryShown = 10;

QComboBox *historyBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxCount(TFrmSearchAndReplaceText::HistoryLimit);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

QStringList itemsOf(const QComboBox &box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items.append(box.itemText(i));
    return items;
}

// Adds the box's text to its history and shows the history again with the text on top.
void remember(QComboBox &box)
{
    const QString text = box.currentText();
    if (text.isEmpty())
        return;
    QStringList items = itemsOf(box);
    AddToSearchHistory(items, text, TFrmSearchAndReplaceText::HistoryLimit);
    box.clear();
    box.addItems(items);
    box.setCurrentIndex(0);
}

void saveItems(IniFile &ini, const QString &name, const QStringList &items)
{
    ini.setValue(kSection, name + QStringLiteral(".Count"), QString::number(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        ini.setValue(kSection, name + QStringLiteral(".Item") + QString::number(i), items[i]);
}

QStringList loadItems(const IniFile &ini, const QString &name)
{
    QStringList items;
    const int count = std::clamp(ini.value(kSection, name + QStringLiteral(".Count")).toInt(), 0,
                                 TFrmSearchAndReplaceText::HistoryLimit);
    for (int i = 0; i < count; ++i) {
        const QString item = ini.value(kSection, name + QStringLiteral(".Item") + QString::number(i));
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

bool isTrue(const QString &value)
{
    return value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || value == u"1";
}

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

std::pair<long, long> selectedLines(QsciScintilla &editor)
{
    return {editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, editor.SendScintilla(Sci::SCI_GETSELECTIONSTART)),
            editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, editor.SendScintilla(Sci::SCI_GETSELECTIONEND))};
}

} // namespace

TFrmSearchAndReplaceText::TFrmSearchAndReplaceText(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , cbSearchText(historyBox(this))
    , cbReplaceText(historyBox(this))
    , cbSearchCaseSensitive(new QCheckBox(QStringLiteral("Case sensitivity"), this))
    , cbSearchWholeWords(new QCheckBox(QStringLiteral("Whole words only"), this))
    , cbRegularExpression(new QCheckBox(QStringLiteral("Regular expression"), this))
    , rgSearchDirection(new QGroupBox(QStringLiteral("Direction"), this))
    , rbForward(new QRadioButton(QStringLiteral("Forward"), rgSearchDirection))
    , rbBackward(new QRadioButton(QStringLiteral("Backward"), rgSearchDirection))
    , rgSearchScope(new QGroupBox(QStringLiteral("Scope"), this))
    , rbGlobal(new QRadioButton(QStringLiteral("Global"), rgSearchScope))
    , rbSelection(new QRadioButton(QStringLiteral("Selection"), rgSearchScope))
    , CBCycle(new QCheckBox(QStringLiteral("Cycle"), this))
    , bSearchNext(new QPushButton(QStringLiteral("Search"), this))
    , bSearchAll(new QPushButton(QStringLiteral("Search All"), this))
    , bReplace(new QPushButton(QStringLiteral("Replace"), this))
    , bReplaceAll(new QPushButton(QStringLiteral("Replace All"), this))
    , btnCancel(new QPushButton(QStringLiteral("Close"), this))
    , SBExtend(new QToolButton(this))
    , TrackBarTransparency(new QSlider(Qt::Horizontal, this))
    , cbLoose(new QCheckBox(QStringLiteral("on los&ing focus"), this))
    , LabelState(new QLabel(this))
{
    setObjectName(kSection);
    setWindowTitle(QStringLiteral("Search & Replace Text"));
    setSizeGripEnabled(true);

    cbSearchText->setObjectName(QStringLiteral("cbSearchText"));
    cbReplaceText->setObjectName(QStringLiteral("cbReplaceText"));
    rbForward->setChecked(true);
    rbGlobal->setChecked(true);
    for (auto [group, first, second] : {std::tuple{rgSearchDirection, rbForward, rbBackward},
                                        std::tuple{rgSearchScope, rbGlobal, rbSelection}}) {
        auto *layout = new QVBoxLayout(group);
        layout->addWidget(first);
        layout->addWidget(second);
    }
    bSearchNext->setDefault(true);
    SBExtend->setCheckable(true);
    SBExtend->setArrowType(Qt::DownArrow);
    SBExtend->setToolTip(QStringLiteral("Extended settings"));
    TrackBarTransparency->setRange(0, 5);
    TrackBarTransparency->setPageStep(1);
    TrackBarTransparency->setTickPosition(QSlider::TicksBelow);
    LabelState->setVisible(false);
    LabelState->setAlignment(Qt::AlignCenter);

    auto *searchLabel = new QLabel(QStringLiteral("Search:"), this);
    searchLabel->setBuddy(cbSearchText);
    auto *replaceLabel = new QLabel(QStringLiteral("Replace to:"), this);
    replaceLabel->setBuddy(cbReplaceText);
    auto *texts = new QGridLayout;
    texts->addWidget(searchLabel, 0, 0);
    texts->addWidget(cbSearchText, 0, 1);
    texts->addWidget(replaceLabel, 1, 0);
    texts->addWidget(cbReplaceText, 1, 1);

    auto *checks = new QVBoxLayout;
    checks->addWidget(cbSearchCaseSensitive);
    checks->addWidget(cbSearchWholeWords);
    checks->addWidget(cbRegularExpression);
    checks->addWidget(CBCycle);
    checks->addStretch();
    auto *options = new QHBoxLayout;
    options->addLayout(checks);
    options->addWidget(rgSearchDirection);
    options->addWidget(rgSearchScope);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {bSearchNext, bSearchAll, bReplace, bReplaceAll, btnCancel})
        buttons->addWidget(button);
    buttons->addWidget(LabelState);
    buttons->addStretch();

    auto *extended = new QHBoxLayout;
    extended->addWidget(SBExtend);
    extended->addWidget(new QLabel(QStringLiteral("Transparency:"), this));
    extended->addWidget(TrackBarTransparency);
    extended->addWidget(cbLoose);

    auto *left = new QVBoxLayout;
    left->addLayout(texts);
    left->addLayout(options);
    left->addLayout(extended);
    auto *main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(buttons);
    // Tight enough that the whole window fits its compact height.
    main->setContentsMargins(6, 6, 6, 6);
    for (QBoxLayout *column : {static_cast<QBoxLayout *>(left), static_cast<QBoxLayout *>(buttons)})
        column->setSpacing(4);
    resize(520, CompactHeight);

    connect(bSearchNext, &QPushButton::clicked, this, &TFrmSearchAndReplaceText::bSearchNextClick);
    connect(bSearchAll, &QPushButton::clicked, this, &TFrmSearchAndReplaceText::bSearchAllClick);
    connect(bReplace, &QPushButton::clicked, this, &TFrmSearchAndReplaceText::bReplaceClick);
    connect(bReplaceAll, &QPushButton::clicked, this, &TFrmSearchAndReplaceText::bReplaceAllClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(SBExtend, &QToolButton::toggled, this, &TFrmSearchAndReplaceText::applyExtended);
    connect(TrackBarTransparency, &QSlider::valueChanged, this, &TFrmSearchAndReplaceText::UpdTransparency);
    connect(cbLoose, &QCheckBox::toggled, this, &TFrmSearchAndReplaceText::UpdTransparency);

    LoadProperties();
    applyExtended();
}

TFrmSearchAndReplaceText::~TFrmSearchAndReplaceText()
{
    SaveProperties();
}

QString TFrmSearchAndReplaceText::ReplaceText() const
{
    return cbReplaceText->currentText();
}

QString TFrmSearchAndReplaceText::ReplaceTextHistory() const
{
    return itemsOf(*cbReplaceText).mid(0, kReplaceHistoryShown).join(u'\n');
}

void TFrmSearchAndReplaceText::setReplaceTextHistory(const QString &lines)
{
    const QString text = cbReplaceText->currentText();
    cbReplaceText->clear();
    cbReplaceText->addItems(lines.split(u'\n', Qt::SkipEmptyParts).mid(0, HistoryLimit));
    cbReplaceText->setCurrentText(text);
}

int TFrmSearchAndReplaceText::AlphaFor(int position, bool onLosingFocus, bool active)
{
    if (position <= 0 || (onLosingFocus && active))
        return 255;
    return 250 - 40 * std::min(position, 5);
}

QsciScintilla *TFrmSearchAndReplaceText::chooseEditor() const
{
    if (m_target)
        return m_target;
    return FrmMain ? FrmMain->GetGlobActiveSynMemo() : nullptr;
}

EditorSearchOptions TFrmSearchAndReplaceText::options(bool all) const
{
    EditorSearchOptions options;
    options.flags.caseSensitive = cbSearchCaseSensitive->isChecked();
    options.flags.wholeWords = cbSearchWholeWords->isChecked();
    options.flags.regularExpression = cbRegularExpression->isChecked();
    options.backward = !all && rbBackward->isChecked();
    options.selectionOnly = rbSelection->isChecked();
    options.cycle = CBCycle->isChecked();
    return options;
}

QsciScintilla *TFrmSearchAndReplaceText::SearchReplaceText()
{
    LabelState->setVisible(false);
    QsciScintilla *editor = chooseEditor();
    if (!editor)
        return nullptr;
    if (rbSelection->isChecked() && !editor->hasSelectedText()) {
        showState(QStringLiteral("there is no selected text"), Qt::red);
        return nullptr;
    }
    remember(*cbSearchText);
    remember(*cbReplaceText);
    const QString search = cbSearchText->currentText();
    if (const TextSearch check(search, options(false).flags); !check.isValid()) {
        showState(check.errorString(), Qt::red);
        return nullptr;
    }
    return editor;
}

void TFrmSearchAndReplaceText::bSearchNextClick()
{
    QsciScintilla *editor = SearchReplaceText();
    if (!editor)
        return;
    if (!EditorSearch(*editor, cbSearchText->currentText(), options(false)).findNext())
        notFound();
}

void TFrmSearchAndReplaceText::bSearchAllClick()
{
    QsciScintilla *editor = SearchReplaceText();
    if (!editor)
        return;
    const int count = EditorSearch(*editor, cbSearchText->currentText(), options(true)).findAll();
    showState(QString::number(count) + QStringLiteral(" item(s)\nfound"), Qt::black);
}

void TFrmSearchAndReplaceText::bReplaceClick()
{
    QsciScintilla *editor = SearchReplaceText();
    if (!editor)
        return;
    if (!EditorSearch(*editor, cbSearchText->currentText(), options(false)).replaceNext(ReplaceText()))
        notFound();
}

void TFrmSearchAndReplaceText::bReplaceAllClick()
{
    QsciScintilla *editor = SearchReplaceText();
    if (!editor)
        return;
    const int count = EditorSearch(*editor, cbSearchText->currentText(), options(true)).replaceAll(ReplaceText());
    showState(QString::number(count) + QStringLiteral(" item(s)\nreplaced"), Qt::black);
}

void TFrmSearchAndReplaceText::showState(const QString &text, const QColor &color)
{
    QPalette palette = LabelState->palette();
    palette.setColor(QPalette::WindowText, color);
    LabelState->setPalette(palette);
    LabelState->setText(text);
    LabelState->setVisible(true);
}

void TFrmSearchAndReplaceText::notFound()
{
    ShowInfoMsg(QStringLiteral("Search string '%1' not found.").arg(cbSearchText->currentText()));
}

void TFrmSearchAndReplaceText::UpdTransparency()
{
    const int alpha = AlphaFor(TrackBarTransparency->value(), cbLoose->isChecked(), isActiveWindow());
    setWindowOpacity(alpha / 255.0);
}

void TFrmSearchAndReplaceText::applyExtended()
{
    const bool extended = SBExtend->isChecked();
    SBExtend->setArrowType(extended ? Qt::UpArrow : Qt::DownArrow);
    resize(width(), extended ? ExtendedHeight : CompactHeight);
}

void TFrmSearchAndReplaceText::showEvent(QShowEvent *event)
{
    LabelState->setVisible(false);
    QDialog::showEvent(event);
    cbSearchText->setFocus();
    cbSearchText->lineEdit()->selectAll();
}

void TFrmSearchAndReplaceText::hideEvent(QHideEvent *event)
{
    m_target = nullptr;
    SaveProperties();
    QDialog::hideEvent(event);
}

void TFrmSearchAndReplaceText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange)
        UpdTransparency();
    QDialog::changeEvent(event);
}

void TFrmSearchAndReplaceText::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+V outside the text boxes puts the clipboard's first line into the search box.
    if (event->key() == Qt::Key_V && event->modifiers() == Qt::ControlModifier) {
        const QString text = QApplication::clipboard()->text();
        if (!text.isEmpty()) {
            cbSearchText->setFocus();
            cbSearchText->setCurrentText(FirstLineOnly(text));
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TFrmSearchAndReplaceText::LoadProperties()
{
    IniFile ini;
    try {
        ini = IniFile::load(GetPropStorageFileName());
    } catch (const Error &) {
        return; // an unreadable store leaves the defaults; saving reports it
    }
    cbSearchText->addItems(loadItems(ini, QStringLiteral("cbSearchText.Items")));
    cbReplaceText->addItems(loadItems(ini, QStringLiteral("cbReplaceText.Items")));
    CBCycle->setChecked(isTrue(ini.value(kSection, QStringLiteral("CBCycle.Checked"))));
    cbLoose->setChecked(isTrue(ini.value(kSection, QStringLiteral("cbLoose.Checked"))));
    SBExtend->setChecked(isTrue(ini.value(kSection, QStringLiteral("SBExtend.Down"))));
    TrackBarTransparency->setValue(ini.value(kSection, QStringLiteral("TrackBarTransparency.Position")).toInt());
}

void TFrmSearchAndReplaceText::SaveProperties() const
{
    ChangePropStorage([this](IniFile &ini) {
        saveItems(ini, QStringLiteral("cbSearchText.Items"), itemsOf(*cbSearchText));
        saveItems(ini, QStringLiteral("cbReplaceText.Items"), itemsOf(*cbReplaceText));
        ini.setValue(kSection, QStringLiteral("CBCycle.Checked"), boolText(CBCycle->isChecked()));
        ini.setValue(kSection, QStringLiteral("cbLoose.Checked"), boolText(cbLoose->isChecked()));
        ini.setValue(kSection, QStringLiteral("SBExtend.Down"), boolText(SBExtend->isChecked()));
        ini.setValue(kSection, QStringLiteral("TrackBarTransparency.Position"),
                     QString::number(TrackBarTransparency->value()));
        const int alpha = AlphaFor(TrackBarTransparency->value(), cbLoose->isChecked(), false);
        ini.setValue(kSection, QStringLiteral("AlphaBlend"), boolText(alpha < 255));
        ini.setValue(kSection, QStringLiteral("AlphaBlendValue"), QString::number(alpha));
    });
}

namespace {

// `owner` keeps a new window above it; a modal editor must own it, or its modality would block it.
void showSearchWindow(QWidget *owner, QWidget *AFindWindow, QsciScintilla *ASyntMemo)
{
    if (!FrmSearchAndReplaceText) {
        FrmSearchAndReplaceText = new TFrmSearchAndReplaceText(owner);
        if (AFindWindow) {
            const QPoint topLeft = AFindWindow->mapToGlobal(QPoint(0, 0));
            FrmSearchAndReplaceText->move(topLeft.x() + AFindWindow->width() / 2 - FrmSearchAndReplaceText->width() / 2,
                                          topLeft.y() + AFindWindow->height() / 2 - FrmSearchAndReplaceText->height() / 2);
        }
    }
    TFrmSearchAndReplaceText &window = *FrmSearchAndReplaceText;
    QsciScintilla *editor = ASyntMemo ? ASyntMemo : FrmMain ? FrmMain->GetGlobActiveSynMemo() : nullptr;
    window.setTarget(nullptr);
    if (editor) {
        const auto [first, last] = selectedLines(*editor);
        if (last - first >= 2)
            window.rbSelection->setChecked(true);
        else if (last == first)
            window.rbGlobal->setChecked(true);
    }
    window.show();
    window.raise();
    window.activateWindow();
    window.setTarget(ASyntMemo);
}

} // namespace

void CreateSearchWindow(QWidget *AFindWindow, QsciScintilla *ASyntMemo)
{
    showSearchWindow(FrmMain, AFindWindow, ASyntMemo);
}

void ReCreateSearchWindow(QWidget *AFindWindow, QsciScintilla *ASyntMemo)
{
    delete FrmSearchAndReplaceText.data();
    showSearchWindow(AFindWindow ? AFindWindow->window() : FrmMain, AFindWindow, ASyntMemo);
}

void FindNextF3(QWidget *AFindWindow, QsciScintilla *ASyntMemo)
{
    if (!FrmSearchAndReplaceText) {
        CreateSearchWindow(AFindWindow, ASyntMemo);
        return;
    }
    TFrmSearchAndReplaceText &window = *FrmSearchAndReplaceText;
    window.setTarget(ASyntMemo);
    if (window.cbSearchText->currentText().isEmpty())
        window.show();
    else
        window.bSearchNextClick();
}

bool CloseSearchWindow()
{
    if (!FrmSearchAndReplaceText || !FrmSearchAndReplaceText->isVisible())
        return false;
    FrmSearchAndReplaceText->close();
    return true;
}
