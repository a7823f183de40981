#pragma once

#include <QLabel>

// A panel of a window's status bar: it keeps its whole text (an error stack of many lines) and shows
// the first line, cut to its width, so a long message never makes the status bar taller.
class StatusPanel : public QLabel
{
    Q_OBJECT

public:
    explicit StatusPanel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString shownLine() const;
};
