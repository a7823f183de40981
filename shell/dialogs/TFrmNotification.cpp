#include "shell/dialogs/TFrmNotification.h"

#include <QGridLayout>
#include <QLabel>
#include <QScreen>

namespace {

QLabel *linkLabel(const QString &name, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:blue\">%1</a>").arg(caption), parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    return label;
}

} // namespace

TFrmNotification::TFrmNotification(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("FrmNotification"));
    setWindowTitle(QStringLiteral(" Notification"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xF1, 0xF5, 0xFB));
    setPalette(palette);

    auto *message = new QLabel(QStringLiteral("Query executed"), this);
    message->setAlignment(Qt::AlignCenter);
    QLabel *LShow = linkLabel(QStringLiteral("LShow"), QStringLiteral("Show"), this);
    QLabel *LClose = linkLabel(QStringLiteral("LClose"), QStringLiteral("Close"), this);
    connect(LShow, &QLabel::linkActivated, this, &TFrmNotification::LShowClick);
    connect(LClose, &QLabel::linkActivated, this, &QWidget::close);

    auto *layout = new QGridLayout(this);
    layout->addWidget(message, 0, 0, 1, 2);
    layout->setRowStretch(0, 1);
    layout->addWidget(LShow, 1, 0, Qt::AlignLeft);
    layout->addWidget(LClose, 1, 1, Qt::AlignRight);
    resize(240, 110);
}

void TFrmNotification::showFinished(const QString &caption)
{
    setWindowTitle(caption);
    // Shown first: the frame's size is known only once the window exists.
    show();
    const QScreen *screen = m_mainWindow ? m_mainWindow->screen() : this->screen();
    const QRect workArea = screen->availableGeometry();
    const QSize outer = frameGeometry().size();
    constexpr int margin = 3; // from the work area's right and bottom edges
    move(workArea.right() + 1 - margin - outer.width(), workArea.bottom() + 1 - margin - outer.height());
    raise();
}

void TFrmNotification::LShowClick()
{
    if (m_mainWindow) {
        m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
    close();
}
