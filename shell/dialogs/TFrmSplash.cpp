#include "shell/dialogs/TFrmSplash.h"

#include "shell/app/ProgramVersion.h"
#include "shell/commandline/CommandLine.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

TFrmSplash *FrmSplash = nullptr;

namespace {

QPixmap splashPicture()
{
    QPixmap picture(96, 96);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xC7, 0x3B, 0x2B));
    painter.drawEllipse(QRectF(4, 24, 88, 48));
    painter.setBrush(QColor(0xE8, 0x6A, 0x4F));
    painter.drawEllipse(QRectF(4, 12, 88, 48));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(4, 12, 88, 48), Qt::AlignCenter, QStringLiteral("T"));
    return picture;
}

QLabel *label(const QString &text, int pixelSize, bool bold, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    QFont font = result->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    result->setFont(font);
    result->setAlignment(Qt::AlignCenter);
    return result;
}

} // namespace

TFrmSplash::TFrmSplash(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    FrmSplash = this;
    setObjectName(QStringLiteral("FrmSplash"));

    auto *Panel_Splash = new QFrame(this);
    Panel_Splash->setObjectName(QStringLiteral("Panel_Splash"));
    Panel_Splash->setFrameShape(QFrame::Box);
    Panel_Splash->setAutoFillBackground(true);
    QPalette palette = Panel_Splash->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    Panel_Splash->setPalette(palette);

    auto *ImgSplash = new QLabel(Panel_Splash);
    ImgSplash->setPixmap(splashPicture());
    ImgSplash->setAlignment(Qt::AlignCenter);
    Label_Version = label(QStringLiteral("Version: ") + Program_Version, 12, false, Panel_Splash);
    Label_Version->setObjectName(QStringLiteral("Label_Version"));

    auto *panelLayout = new QVBoxLayout(Panel_Splash);
    panelLayout->setContentsMargins(40, 24, 40, 24);
    panelLayout->addWidget(ImgSplash);
    panelLayout->addWidget(label(QStringLiteral("Tesmora"), 32, true, Panel_Splash));
    panelLayout->addWidget(label(QStringLiteral("for Oracle"), 16, false, Panel_Splash));
    panelLayout->addSpacing(12);
    panelLayout->addWidget(Label_Version);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel_Splash);
    adjustSize();
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

TFrmSplash::~TFrmSplash()
{
    if (FrmSplash == this)
        FrmSplash = nullptr;
}

void TFrmSplash::ShowIfNecessary()
{
    if (CmdLineParams.NoSplash)
        return;
    show();
    raise();
    repaint();
}

void TFrmSplash::ShowAbout(QWidget *over)
{
    const Qt::WindowFlags flags = windowFlags();
    setParent(over, flags);
    if (over)
        move(over->geometry().center() - rect().center());
    bCanCloseOnClick = true;
    exec();
    bCanCloseOnClick = false;
    setParent(nullptr, flags);
}

void TFrmSplash::mousePressEvent(QMouseEvent *event)
{
    if (bCanCloseOnClick)
        close();
    QDialog::mousePressEvent(event);
}
