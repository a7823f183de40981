/*
 * Shows one image in a scroll area, either shrunk to fit or pixel for pixel. m_image keeps the
 * picture in its own size, and updatePicture derives the displayed pixmap from it; a new picture,
 * a turn, a mode change and a resize in fitted mode all end there. Scaling therefore never feeds
 * back into m_image, while turns do accumulate in it.
 */
#include "sqlwindows/valueeditor/ValueImagePage.h"

#include "core/utils/RotateBitmap.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// In radians; turn() negates it for a left turn.
constexpr float QuarterTurn = 1.570796f;

} // namespace

ValueImagePage::ValueImagePage(QWidget *parent)
    : QWidget(parent)
    , m_info(new QLabel(this))
    , m_sizeLink(new QLabel(this))
    , m_scroll(new QScrollArea(this))
    , m_picture(new QLabel)
{
    auto *bar = new QHBoxLayout;
    m_info->setObjectName(QStringLiteral("LabelImageInfo"));
    bar->addWidget(m_info, 1);
    for (const bool right : {false, true}) {
        auto *button = new QToolButton(this);
        button->setObjectName(right ? QStringLiteral("TBTurnRight") : QStringLiteral("TBTurnLeft"));
        button->setText(right ? QStringLiteral("Turn Right") : QStringLiteral("Turn Left"));
        button->setIcon(QIcon::fromTheme(right ? QStringLiteral("object-rotate-right") : QStringLiteral("object-rotate-left")));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // right is captured by value because the loop variable is gone when the button is clicked.
        connect(button, &QToolButton::clicked, this, [this, right] { turn(right); });
        bar->addWidget(button);
    }
    m_sizeLink->setObjectName(QStringLiteral("LinkFullSize"));
    m_sizeLink->setTextFormat(Qt::RichText);
    connect(m_sizeLink, &QLabel::linkActivated, this, &ValueImagePage::toggleFullSize);
    bar->addWidget(m_sizeLink);

    m_picture->setAlignment(Qt::AlignCenter);
    m_scroll->setObjectName(QStringLiteral("ScrollBoxImage"));
    // The label was created without a parent; the scroll area takes ownership of it here.
    m_scroll->setWidget(m_picture);
    m_scroll->setAlignment(Qt::AlignCenter);
    QPalette dark = m_scroll->palette();
    dark.setColor(QPalette::Window, QColor(64, 64, 64));
    m_scroll->setPalette(dark);
    m_scroll->setBackgroundRole(QPalette::Window);
    m_scroll->setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
    // Sets the link's first text, as there is no picture yet.
    updatePicture();
}

void ValueImagePage::showPicture(const QImage &image, const QString &info)
{
    m_image = image;
    m_info->setText(info);
    updatePicture();
}

void ValueImagePage::clear()
{
    showPicture({}, {});
}

QString ValueImagePage::infoText() const
{
    return m_info->text();
}

void ValueImagePage::turn(bool right)
{
    if (m_image.isNull())
        return;
    // Turns m_image in place, so four clicks make four successive turns of the current picture.
    RotateBitmap(m_image, right ? QuarterTurn : -QuarterTurn, true, QColor(Qt::white));
    updatePicture();
}

void ValueImagePage::toggleFullSize()
{
    m_fullSize = !m_fullSize;
    updatePicture();
}

void ValueImagePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At full size the pixmap does not depend on the viewport, so a resize needs no new one.
    if (!m_fullSize)
        updatePicture();
}

void ValueImagePage::updatePicture()
{
    // The link names the mode a click leads to, not the current one.
    const QString caption = m_fullSize ? QStringLiteral("stretch") : QStringLiteral("full size");
    m_sizeLink->setText(QStringLiteral("<a href=\"size\">%1</a>").arg(caption));
    if (m_image.isNull()) {
        m_picture->setPixmap({});
        m_picture->resize(0, 0);
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(m_image);
    if (m_fullSize) {
        m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    } else {
        const QSize room = m_scroll->viewport()->size();
        // Only shrinks: in an 800 x 600 viewport a 1600 x 600 picture becomes 800 x 300, while a
        // 100 x 100 one keeps its size.
        if (pixmap.width() > room.width() || pixmap.height() > room.height())
            pixmap = pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_picture->setAlignment(Qt::AlignCenter);
        m_scroll->setAlignment(Qt::AlignCenter);
    }
    m_picture->setPixmap(pixmap);
    // The scroll area does not resize its widget by default, so the label must take the pixmap's
    // size for the scroll bars to match.
    m_picture->resize(pixmap.size());
}
