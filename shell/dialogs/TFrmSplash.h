#pragma once

#include <QDialog>

class QLabel;

// The splash shown during start-up; the same form is the About box.
class TFrmSplash : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmSplash(QWidget *parent = nullptr);
    ~TFrmSplash() override;

    // Shows the splash at once, unless the command line asked for none.
    void ShowIfNecessary();
    // The About box: the splash shown modally over `over` (its parent meanwhile, so that the window
    // manager keeps it in front), closed by a click as well.
    void ShowAbout(QWidget *over = nullptr);

    bool bCanCloseOnClick = false;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *Label_Version;
};

extern TFrmSplash *FrmSplash;
