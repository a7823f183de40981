#include "shell/dialogs/TFrmMsg.h"

#include "core/errors/Error.h"
#include "core/messages/ErrorLocation.h"
#include "core/objects/ObjectKinds.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ObjectServices.h"
#include "core/text/StringLists.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace {

constexpr int kImagePanelWidth = 52;
constexpr int kButtonPanelHeight = 44;
constexpr int kScrollMargin = 5;
constexpr int kMinWidth = 250;
constexpr int kMaxWidth = 800;
constexpr int kMinHeight = 150;
constexpr int kMaxHeight = 500;
constexpr int kWidthWithGoToButton = 333;
constexpr int kWheelStepPixels = 50;
const QString kOracleStackLine = QStringLiteral("ORA-06512");

QWidget *makeButtonPanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setFixedHeight(kButtonPanelHeight);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(244, 244, 244));
    panel->setPalette(palette);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 8, 8, 8);
    return panel;
}

QString longestLine(const QString &text)
{
    QString longest;
    for (const QString &line : SplitLines(text)) {
        if (line.size() > longest.size())
            longest = line;
    }
    return longest.isEmpty() ? QStringLiteral(" ") : longest;
}

StoredUnit resolveUnit(const QString &quotedName)
{
    const ResolvedObject object =
        CodeAssist::get().GetObjectTypeFromInputWord(quotedName, quotedName, 1, false, nullptr);
    if (object.type == wjUnknown)
        return {};
    return {GetObjectTypeAsTextUpper(object.type), object.owner, object.name, object.dbLink};
}

// Opens the failing unit of an error stack at the failing line; nothing when the stack names none.
void openErrorLocation(const QString &message)
{
    const ErrorLocation location = FindErrorLocation(message, resolveUnit);
    if (!location.isComplete())
        return;
    const StoredUnit &unit = location.unit;
    ObjectOps::get().OpenScriptEditor(GetObjectTypeFromText(unit.kind), unit.owner, unit.name, {}, unit.dbLink, false,
                                      false, location.line, false);
}

} // namespace

TFrmMsg::TFrmMsg(QWidget *parent)
    : TBaseForm(parent)
    , ImgMsg(new QLabel(this))
    , sbMain(new QScrollArea(this))
    , LabelMsg(new QLabel)
{
    setObjectName(QStringLiteral("FrmMsg"));
    setMinimumSize(kMinWidth, kMinHeight);
    setMaximumSize(kMaxWidth, kMaxHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    QFont formFont = font();
    formFont.setPixelSize(13);
    setFont(formFont);

    auto *PanelImg = new QWidget(this);
    PanelImg->setFixedWidth(kImagePanelWidth);
    auto *imageLayout = new QVBoxLayout(PanelImg);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    ImgMsg->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    ImgMsg->setAlignment(Qt::AlignCenter);
    imageLayout->addWidget(ImgMsg);

    LabelMsg->setObjectName(QStringLiteral("LabelMsg"));
    LabelMsg->setTextFormat(Qt::RichText);
    LabelMsg->setWordWrap(true);
    LabelMsg->setContentsMargins(4, 0, 0, 0);
    LabelMsg->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(LabelMsg, &QLabel::linkActivated, this, &TFrmMsg::LabelMsgLinkClick);
    connect(LabelMsg, &QLabel::linkHovered, this, &TFrmMsg::LabelMsgLinkHovered);

    // The label sits vertically centred while it fits and scrolls when it is taller.
    auto *labelHolder = new QWidget;
    labelHolder->setAutoFillBackground(true);
    labelHolder->setPalette(palette);
    auto *holderLayout = new QVBoxLayout(labelHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addStretch();
    holderLayout->addWidget(LabelMsg);
    holderLayout->addStretch();
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbMain->setFrameShape(QFrame::NoFrame);
    sbMain->setWidgetResizable(true);
    sbMain->setWidget(labelHolder);
    sbMain->setFocusPolicy(Qt::StrongFocus);
    sbMain->viewport()->installEventFilter(this);

    auto *messageRow = new QHBoxLayout;
    messageRow->setContentsMargins(0, 0, kScrollMargin, 0);
    messageRow->addWidget(PanelImg);
    auto *scrollBox = new QVBoxLayout;
    scrollBox->setContentsMargins(kScrollMargin, kScrollMargin, 0, kScrollMargin);
    scrollBox->addWidget(sbMain);
    messageRow->addLayout(scrollBox, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(messageRow, 1);
    layout->addWidget(buttonPanel());
    layout->addWidget(goToPanel());

    setUpContextMenu();
    // The form sees every key before the focused control.
    installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

QWidget *TFrmMsg::buttonPanel()
{
    PanelButtons = makeButtonPanel(this);
    PanelButtons->setObjectName(QStringLiteral("PanelButtons"));
    btnOk = new QPushButton(QStringLiteral("OK"), PanelButtons);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    connect(btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    auto *layout = static_cast<QHBoxLayout *>(PanelButtons->layout());
    layout->addStretch();
    layout->addWidget(btnOk);
    return PanelButtons;
}

QWidget *TFrmMsg::goToPanel()
{
    PanelBtnGo = makeButtonPanel(this);
    PanelBtnGo->setObjectName(QStringLiteral("PanelBtnGo"));
    btnGoToErrLine = new QPushButton(QStringLiteral("Go to error line"), PanelBtnGo);
    btnGoToErrLine->setObjectName(QStringLiteral("btnGoToErrLine"));
    btnOk2 = new QPushButton(QStringLiteral("OK"), PanelBtnGo);
    btnOk2->setObjectName(QStringLiteral("btnOk2"));
    btnCancel2 = new QPushButton(QStringLiteral("Cancel"), PanelBtnGo);
    btnCancel2->setObjectName(QStringLiteral("btnCancel2"));
    connect(btnGoToErrLine, &QPushButton::clicked, this, &TFrmMsg::btnGoToErrLineClick);
    connect(btnOk2, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel2, &QPushButton::clicked, this, [this] { done(mrCancel); });
    auto *layout = static_cast<QHBoxLayout *>(PanelBtnGo->layout());
    layout->addWidget(btnGoToErrLine);
    layout->addStretch();
    layout->addWidget(btnOk2);
    layout->addWidget(btnCancel2);
    return PanelBtnGo;
}

void TFrmMsg::setUpContextMenu()
{
    auto *copyText = new QAction(QStringLiteral("Copy as text"), this);
    auto *copyImage = new QAction(QStringLiteral("Copy as image"), this);
    auto *print = new QAction(QStringLiteral("Print"), this);
    connect(copyText, &QAction::triggered, this, &TFrmMsg::CopyAsText1Click);
    connect(copyImage, &QAction::triggered, this, &TFrmMsg::CopyAsImage1Click);
    connect(print, &QAction::triggered, this, &TFrmMsg::PrintMsg1Click);
    for (QWidget *widget : {static_cast<QWidget *>(this), PanelButtons, PanelBtnGo, sbMain->viewport()}) {
        widget->setContextMenuPolicy(Qt::ActionsContextMenu);
        widget->addActions({copyText, copyImage, print});
    }
}

void TFrmMsg::prepare(const QString &Msg, const QString &Caption)
{
    FOriginalText = Msg;
    setWindowTitle(Caption);
    SetErrorText(Msg);
    CheckForShowGoToErrLineBtn();
    if (btnGoToErrLine->isVisibleTo(this) && width() < kWidthWithGoToButton)
        resize(kWidthWithGoToButton, height());
    if (const QScreen *screen = QApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.width() / 2 - width() / 2, area.height() / 2 - height() / 2);
    }
}

int TFrmMsg::ShowAsError(const QString &Msg, const QString &Caption)
{
    prepare(Msg, Caption);
    sbMain->verticalScrollBar()->setValue(0);
    sbMain->horizontalScrollBar()->setValue(0);
    sbMain->setFocus();
    return exec();
}

void TFrmMsg::SetErrorText(const QString &AValue)
{
    const QString trimmed = AValue.trimmed();
    if (trimmed != FErrorText) {
        FErrorText = trimmed;
        m_links = {};
        showErrorText();
    }
    RefreshControlsSize();
}

void TFrmMsg::showErrorText()
{
    LabelMsg->setText(
        QStringLiteral("<div style=\"white-space:pre-wrap\">%1</div>").arg(FormatErrorTextHtml(FErrorText, m_links)));
}

QString TFrmMsg::labelHtml() const
{
    return LabelMsg->text();
}

void TFrmMsg::CheckForShowGoToErrLineBtn()
{
    const bool hasStack = FErrorText.contains(kOracleStackLine);
    PanelBtnGo->setVisible(hasStack || WithCancelButton);
    btnGoToErrLine->setVisible(hasStack);
    PanelButtons->setVisible(!PanelBtnGo->isVisibleTo(this));
}

void TFrmMsg::RefreshControlsSize()
{
    const int textWidth = QFontMetrics(font()).horizontalAdvance(longestLine(FErrorText));
    const int formWidth = std::clamp(textWidth + kImagePanelWidth + 70, kMinWidth, kMaxWidth);
    const int labelWidth = formWidth - kImagePanelWidth - 3 * kScrollMargin;
    const int labelHeight = LabelMsg->heightForWidth(labelWidth);
    const int formHeight =
        std::clamp(labelHeight + kButtonPanelHeight + 2 * kScrollMargin + 10, kMinHeight, kMaxHeight);
    resize(formWidth, formHeight);
}

void TFrmMsg::reject()
{
    done(mrCancel);
}

bool TFrmMsg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
            done(mrCancel);
            return true;
        }
        if (key->key() == Qt::Key_C && key->modifiers() == Qt::ControlModifier) {
            CopyAsText1Click();
            return true;
        }
    } else if (event->type() == QEvent::Wheel && watched == sbMain->viewport()) {
        // Fine-step wheels and touchpads send parts of a notch; the parts add up to whole pixels.
        const int scaled = static_cast<QWheelEvent *>(event)->angleDelta().y() * kWheelStepPixels + m_wheelRemainder;
        m_wheelRemainder = scaled % QWheelEvent::DefaultDeltasPerStep;
        QScrollBar *bar = sbMain->verticalScrollBar();
        bar->setValue(bar->value() - scaled / QWheelEvent::DefaultDeltasPerStep);
        return true;
    } else if (event->type() == QEvent::MouseButtonPress && watched == LabelMsg) {
        sbMain->setFocus();
    }
    return TBaseForm::eventFilter(watched, event);
}

void TFrmMsg::LabelMsgLinkClick(const QString &link)
{
    m_links.opened.insert(link);
    showErrorText();
    QDesktopServices::openUrl(ErrorCodeSearchUrl(link));
}

// Leaving a link reports an empty one. New text makes the label forget the hovered link, so the next
// move reports it again: only a change re-renders.
void TFrmMsg::LabelMsgLinkHovered(const QString &link)
{
    if (link == m_links.hovered)
        return;
    m_links.hovered = link;
    showErrorText();
}

void TFrmMsg::btnGoToErrLineClick()
{
    hide();
    openErrorLocation(FOriginalText);
    done(mrCancel);
}

void TFrmMsg::CopyAsText1Click() const
{
    QApplication::clipboard()->setText(FErrorText);
}

void TFrmMsg::CopyAsImage1Click()
{
    QApplication::clipboard()->setPixmap(grab());
}

void TFrmMsg::PrintMsg1Click()
{
    const QPixmap image = grab();
    QPrinter printer;
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(QStringLiteral("The message cannot be printed: no printer is available."));
    painter.drawPixmap(0, 0, image);
}

int presentWithErrorDialog(const MessageRequest &request)
{
    if (request.kind != MessageRequest::Kind::ErrorDialog)
        return Messages::showMessageBox(request);
    TFrmMsg dialog;
    dialog.WithCancelButton = request.buttons == MsgButtons::OkCancel;
    return dialog.ShowAsError(request.text, request.caption);
}
