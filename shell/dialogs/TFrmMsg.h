#pragma once

#include "core/messages/ErrorTextFormat.h"
#include "core/messages/Messages.h"
#include "shell/dialogs/TBaseForm.h"

class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;

// The program's error dialog: the message with Oracle message codes as links to a web search,
// copy and print, and, for an error stack with "ORA-06512", a jump to the failing line.
class TFrmMsg : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFrmMsg(QWidget *parent = nullptr);

    // Shows the message modally; returns mrOk or mrCancel (also after Enter, Esc and the jump).
    int ShowAsError(const QString &Msg, const QString &Caption = QStringLiteral("Error"));
    // Prepares the dialog for the message without showing it.
    void prepare(const QString &Msg, const QString &Caption = QStringLiteral("Error"));
    void SetErrorText(const QString &AValue);

    const QString &errorText() const { return FErrorText; }
    QString labelHtml() const;

    bool WithCancelButton = false;

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CheckForShowGoToErrLineBtn();
    void RefreshControlsSize();
    void LabelMsgLinkClick(const QString &link);
    void LabelMsgLinkHovered(const QString &link);
    void showErrorText();
    void btnGoToErrLineClick();
    void CopyAsText1Click() const;
    void CopyAsImage1Click();
    void PrintMsg1Click();
    QWidget *buttonPanel();
    QWidget *goToPanel();
    void setUpContextMenu();

    QString FErrorText;
    QString FOriginalText;
    ErrorLinkStates m_links;
    int m_wheelRemainder = 0; // wheel turn not yet scrolled, in pixels times one notch's angle

    QLabel *ImgMsg;
    QScrollArea *sbMain;
    QLabel *LabelMsg;
    QWidget *PanelButtons;
    QPushButton *btnOk;
    QWidget *PanelBtnGo;
    QPushButton *btnGoToErrLine;
    QPushButton *btnOk2;
    QPushButton *btnCancel2;
};

// Presents error-dialog requests in TFrmMsg and everything else in the system message box;
// the shell installs it as the messages' presenter.
int presentWithErrorDialog(const MessageRequest &request);
