#include "objects/find/TFrmFindDBObjExpndPanel.h"

#include "core/messages/Messages.h"
#include "core/services/ObjectServices.h"
#include "objects/find/FindLinesQuery.h"
#include "objects/find/HitLinesText.h"
#include "objects/find/TFrmFindDatabaseObjects.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/session/OracleSession.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int LineNumberMargin = 0;
constexpr int LineNumberWidth = 45;

} // namespace

TFrmFindDBObjExpndPanel::TFrmFindDBObjExpndPanel(TFrmFindDatabaseObjects &window, FindLinesQuery &lines,
                                                 int linesPerHit, QWidget *parent)
    : QFrame(parent)
    , AHeight(linesPerHit * HitLineHeight)
    , m_window(window)
    , m_lines(lines)
{
    setObjectName(QStringLiteral("FrmFindDBObjExpndPanel"));
    setFixedHeight(AHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *panelGo = new QWidget(this);
    panelGo->setObjectName(QStringLiteral("PanelGo"));
    panelGo->setFixedWidth(36);
    auto *goLayout = new QVBoxLayout(panelGo);
    goLayout->setContentsMargins(0, 0, 0, 0);
    goLayout->setSpacing(0);
    const auto button = [panelGo](const char *name, const QString &text, const QString &hint) {
        auto *b = new QToolButton(panelGo);
        b->setObjectName(QLatin1StringView(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        return b;
    };
    SBPlusLinesTop = button("SBPlusLinesTop", QStringLiteral("\u25B2"), QStringLiteral("Show more lines"));
    SBGo = button("SBGo", QStringLiteral("Go"), QString());
    LabelNo = new QLabel(panelGo);
    LabelNo->setObjectName(QStringLiteral("LabelNo"));
    LabelNo->setAlignment(Qt::AlignCenter);
    SBPlusLinesBottom = button("SBPlusLinesBottom", QStringLiteral("\u25BC"), QStringLiteral("Show more lines"));
    goLayout->addWidget(SBPlusLinesTop);
    goLayout->addWidget(SBGo);
    goLayout->addWidget(LabelNo);
    goLayout->addWidget(SBPlusLinesBottom);
    layout->addWidget(panelGo);

    SMSrcText = new SyntaxEditor(this);
    SMSrcText->setObjectName(QStringLiteral("SMSrcText"));
    layout->addWidget(SMSrcText, 1);
    window.InitSynMemoEvents(*SMSrcText, true);
    SMSrcText->setReadOnly(true);
    SMSrcText->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L);
    SMSrcText->setFolding(QsciScintilla::NoFoldStyle);
    SMSrcText->setTabWidth(4);
    SMSrcText->setCaretLineVisible(false);
    // The panel is a few lines high: a horizontal bar would hide one of them.
    SMSrcText->SendScintilla(QsciScintillaBase::SCI_SETHSCROLLBAR, 0L);
    SMSrcText->installEventFilter(this);
    SMSrcText->viewport()->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { SBGo->click(); });
    connect(SBGo, &QToolButton::clicked, this, [this] { SBGoClick(); });
    connect(SBPlusLinesTop, &QToolButton::clicked, this, [this] { SBPlusLinesTopClick(); });
    connect(SBPlusLinesBottom, &QToolButton::clicked, this, [this] { SBPlusLinesBottomClick(); });
}

bool TFrmFindDBObjExpndPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == SMSrcText)
        m_window.SetCurrentSynMemo(SMSrcText);
    if (event->type() == QEvent::MouseButtonDblClick)
        Timer1->start();
    return QFrame::eventFilter(watched, event);
}

void TFrmFindDBObjExpndPanel::setShownText(const QString &text, int first)
{
    SMSrcText->setText(text);
    GoLineTop = first;
    numberLines();
}

QString TFrmFindDBObjExpndPanel::shownText() const
{
    return SMSrcText->text();
}

void TFrmFindDBObjExpndPanel::numberLines()
{
    // The panel shows part of the object: its margin counts from the first shown line.
    SMSrcText->setMarginType(LineNumberMargin, QsciScintilla::TextMarginRightJustified);
    SMSrcText->setMarginWidth(LineNumberMargin, LineNumberWidth);
    SMSrcText->clearMarginText();
    for (int line = 0; line < SMSrcText->lines(); ++line)
        SMSrcText->setMarginText(line, QString::number(GoLineTop + line), QsciScintilla::STYLE_LINENUMBER);
}

bool TFrmFindDBObjExpndPanel::isViewHit() const
{
    const QString type = AObjectTypeStr.toUpper();
    return type == QLatin1String("VIEW") || type == QLatin1String("MATERIALIZED VIEW");
}

void TFrmFindDBObjExpndPanel::SBGoClick()
{
    if (isViewHit())
        ObjectOps::get().OpenObjectEditor(AObjectType, AObjectOwner, AObjectName, QString(), false, false, QString());
    else
        ObjectOps::get().OpenScriptEditor(AObjectType, AObjectOwner, AObjectName, QString(), QString(), false, false,
                                          GoLine, true);
}

bool TFrmFindDBObjExpndPanel::sessionConnected() const
{
    if (isViewHit() || (m_lines.query().session() && m_lines.query().session()->isConnected()))
        return true;
    ShowErrorMsg(QStringLiteral("You haven't connected to database"));
    return false;
}

QString TFrmFindDBObjExpndPanel::LoadAddLines(int AStartLine, int AEndLine)
{
    if (isViewHit())
        return ViewLinesText(ASource, AStartLine, AEndLine);
    const FindLinesQuery::Object object{AObjectOwner, AObjectName, AObjectTypeStr};
    const QString view = AView.compare(QLatin1String("user_source"), Qt::CaseInsensitive) == 0 ? QStringLiteral("user_source") : AView;
    try {
        return SourceLinesText(m_lines.read(object, view, {{AStartLine, AEndLine}}), AStartLine, AEndLine);
    } catch (const std::exception &error) {
        ShowErrorMsg(QString::fromUtf8(error.what()));
        return {};
    }
}

void TFrmFindDBObjExpndPanel::SBPlusLinesTopClick()
{
    // A view text starts at line 2.
    const int firstLine = isViewHit() ? 2 : 1;
    if (GoLineTop <= firstLine || !sessionConnected())
        return;
    const int top = std::max(GoLineTop - iLinesCountForAdd, firstLine);
    const QString text = LoadAddLines(top, GoLineTop - 1);
    if (text.isEmpty())
        return;
    setShownText(text + QStringLiteral("\r\n") + shownText(), top);
    SMSrcText->setFocus();
}

void TFrmFindDBObjExpndPanel::SBPlusLinesBottomClick()
{
    if (!sessionConnected())
        return;
    const QString text = LoadAddLines(GoLineBottom + 1, GoLineBottom + iLinesCountForAdd);
    if (text.isEmpty())
        return;
    const int lastLine = isViewHit() ? std::min(GoLineBottom + iLinesCountForAdd, ViewLastLine(ASource))
                                     : GoLineBottom + iLinesCountForAdd;
    GoLineBottom = lastLine;
    setShownText(shownText() + QStringLiteral("\r\n") + text, GoLineTop);
    SMSrcText->setFocus();
    SMSrcText->setCursorPosition(SMSrcText->lines() - 1, 0);
}
