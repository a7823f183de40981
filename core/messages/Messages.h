#pragma once

#include <QString>
#include <functional>

// The answers of the message helpers. The numbers are the ones callers compare and store
// (OK 1, Cancel 2, Yes 6, No 7), so a dialog's modal result and a message box's button share them.
enum MsgResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

enum class MsgIcon { None, Error, Warning, Information, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

// One message to show: either the program's error dialog or a system message box.
struct MessageRequest
{
    enum class Kind { ErrorDialog, MessageBox };

    Kind kind = Kind::MessageBox;
    QString caption;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

// Where messages are shown. The shell installs its error dialog; tests install an answerer so that
// no message waits for a human. Without one, plain message boxes are used.
namespace Messages {

using Presenter = std::function<int(const MessageRequest &request)>;

void install(Presenter presenter);

// Shows the request as a system message box (the error dialog too, as the fallback before the
// shell's dialog is installed); returns the pressed button.
int showMessageBox(const MessageRequest &request);

} // namespace Messages

// Shows the error dialog, then ends the current action with the silent abort.
[[noreturn]] void ShowError(const QString &ErrText);
// Shows the error dialog; the action goes on. The caption is "Error" when empty.
void ShowErrorMsg(const QString &Msg, const QString &Caption = {});
// Shows the error dialog with a Cancel button; returns mrOk or mrCancel.
int ShowErrorDlg(const QString &ErrText);
// Shows the error dialog only for a text holding an Oracle message code.
void ShowErrorFromStatusBar(const QString &s);
void ShowErrorMessageBox(const QString &Msg);
void ShowWarningMsg(const QString &Msg, const QString &Caption = {});
void ShowInfoMsg(const QString &Msg, const QString &Caption = {});
int UserQuestion(const QString &Question, MsgButtons buttons, MsgIcon icon);
// Yes/No question; true on Yes.
bool UserQ(const QString &Question);
// Yes/No/Cancel confirmation; returns mrYes, mrNo or mrCancel.
int UserQ_Confirm(const QString &Question);
