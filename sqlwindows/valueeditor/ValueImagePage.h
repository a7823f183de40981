#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;

// The Image page: the picture on dark grey, fitted to the page or at full size, under an info bar
// with the format and size, "Turn Left", "Turn Right" and the "full size" / "stretch" link. Turning
// changes only what is shown.
class ValueImagePage : public QWidget
{
    Q_OBJECT

public:
    explicit ValueImagePage(QWidget *parent = nullptr);

    void showPicture(const QImage &image, const QString &info);
    void clear();
    const QImage &shownImage() const { return m_image; }
    QString infoText() const;
    bool isFullSize() const { return m_fullSize; }

    void turn(bool right);
    void toggleFullSize();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updatePicture();

    QImage m_image;
    bool m_fullSize = false;
    QLabel *m_info;
    QLabel *m_sizeLink;
    QScrollArea *m_scroll;
    QLabel *m_picture;
};
