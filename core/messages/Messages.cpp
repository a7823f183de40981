/*
 * Shows errors, warnings and questions and returns the user's answer as a MsgResult number. The
 * global helpers fill a MessageRequest and hand it to present, which passes it to the installed
 * presenter or, without one, to showMessageBox. Most helpers first clear the override cursor, so
 * that no wait cursor stays over the message. The presenter is shared by all callers and should be
 * installed before the first message that is meant for it.
 */
#include "core/messages/Messages.h"

#include "core/errors/SilentAbort.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace Messages {
namespace {

const QString kProgramTitle = QStringLiteral("Tesmora for Oracle");

// A function static, so install works whatever the order in which other static objects are built.
// It is empty until install is called, and installing an empty function brings the plain boxes
// back.
Presenter &current()
{
    static Presenter presenter;
    return presenter;
}

int present(const MessageRequest &request)
{
    if (current())
        return current()(request);
    return showMessageBox(request);
}

QMessageBox::Icon boxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonChoice
{
    QMessageBox::StandardButton button;
    MsgResult result;
};

// The order counts: showMessageBox makes the first entry the default button, so Enter answers Yes
// to a Yes/No question.
std::vector<ButtonChoice> boxButtons(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return {{QMessageBox::Ok, mrOk}};
    case MsgButtons::OkCancel:
        return {{QMessageBox::Ok, mrOk}, {QMessageBox::Cancel, mrCancel}};
    case MsgButtons::YesNo:
        return {{QMessageBox::Yes, mrYes}, {QMessageBox::No, mrNo}};
    case MsgButtons::YesNoCancel:
        return {{QMessageBox::Yes, mrYes}, {QMessageBox::No, mrNo}, {QMessageBox::Cancel, mrCancel}};
    case MsgButtons::RetryCancel:
        return {{QMessageBox::Retry, mrRetry}, {QMessageBox::Cancel, mrCancel}};
    case MsgButtons::AbortRetryIgnore:
        return {{QMessageBox::Abort, mrAbort}, {QMessageBox::Retry, mrRetry}, {QMessageBox::Ignore, mrIgnore}};
    }
    return {{QMessageBox::Ok, mrOk}};
}

// Esc answers as the box's Cancel, else its No, else its single OK, the way the system boxes do.
MsgResult escapeResult(const std::vector<ButtonChoice> &choices)
{
    // For Yes/No the search for mrCancel fails and mrNo is found. Abort/Retry/Ignore has none of
    // the three, so mrCancel comes back and showMessageBox marks no escape button.
    for (MsgResult wanted : {mrCancel, mrNo, mrOk}) {
        for (const ButtonChoice &choice : choices) {
            if (choice.result == wanted)
                return wanted;
        }
    }
    return mrCancel;
}

} // namespace

void install(Presenter presenter)
{
    current() = std::move(presenter);
}

int showMessageBox(const MessageRequest &request)
{
    QMessageBox box(boxIcon(request.icon), request.caption, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const std::vector<ButtonChoice> choices = boxButtons(request.buttons);
    QMessageBox::StandardButtons standardButtons;
    for (const ButtonChoice &choice : choices)
        standardButtons |= choice.button;
    box.setStandardButtons(standardButtons);
    box.setDefaultButton(choices.front().button);
    const MsgResult onEscape = escapeResult(choices);
    for (const ButtonChoice &choice : choices) {
        if (choice.result == onEscape)
            box.setEscapeButton(choice.button);
    }
    const int pressed = box.exec();
    // exec returns the number of a Qt button, which is not a MsgResult, so it is translated
    // through the same list that built the box. A value outside the list counts as Esc.
    for (const ButtonChoice &choice : choices) {
        if (choice.button == pressed)
            return choice.result;
    }
    return onEscape;
}

} // namespace Messages

namespace {

void resetCursor()
{
    // Qt keeps override cursors on a stack and each restore removes one, hence the loop. Cursors
    // set by callers further up are gone afterwards too.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

int showErrorDialog(const QString &text, const QString &caption, MsgButtons buttons)
{
    MessageRequest request;
    request.kind = MessageRequest::Kind::ErrorDialog;
    request.caption = caption.isEmpty() ? QStringLiteral("Error") : caption;
    request.text = text;
    request.icon = MsgIcon::Error;
    request.buttons = buttons;
    // present sits in the unnamed namespace inside Messages, so the qualified name reaches it from
    // this file only.
    return Messages::present(request);
}

// The kind keeps its default, MessageBox; that is what tells a presenter these requests from those
// of showErrorDialog.
int showBox(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons)
{
    MessageRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    return Messages::present(request);
}

} // namespace

void ShowError(const QString &ErrText)
{
    resetCursor();
    QApplication::beep();
    showErrorDialog(ErrText, {}, MsgButtons::Ok);
    // Thrown only after the dialog has closed. The answer is ignored, since the action ends either
    // way.
    throw SilentAbort();
}

void ShowErrorMsg(const QString &Msg, const QString &Caption)
{
    resetCursor();
    QApplication::beep();
    showErrorDialog(Msg, Caption, MsgButtons::Ok);
}

int ShowErrorDlg(const QString &ErrText)
{
    resetCursor();
    QApplication::beep();
    return showErrorDialog(ErrText, {}, MsgButtons::OkCancel);
}

void ShowErrorFromStatusBar(const QString &s)
{
    static const QStringList oracleCodes = {QStringLiteral("ORA-"), QStringLiteral("PLS-"), QStringLiteral("OCI-"),
                                            QStringLiteral("TNS-")};
    // The prefix may stand anywhere in the text but must be upper-case. The return after the first
    // hit keeps a text with both "ORA-" and "PLS-" from showing two dialogs.
    for (const QString &code : oracleCodes) {
        if (s.contains(code)) {
            showErrorDialog(s, {}, MsgButtons::Ok);
            return;
        }
    }
}

void ShowErrorMessageBox(const QString &Msg)
{
    resetCursor();
    showBox(Msg, QStringLiteral("Error"), MsgIcon::Error, MsgButtons::Ok);
}

void ShowWarningMsg(const QString &Msg, const QString &Caption)
{
    resetCursor();
    QApplication::beep();
    showBox(Msg, Caption.isEmpty() ? QStringLiteral("Warning") : Caption, MsgIcon::Warning, MsgButtons::Ok);
}

void ShowInfoMsg(const QString &Msg, const QString &Caption)
{
    resetCursor();
    showBox(Msg, Caption.isEmpty() ? Messages::kProgramTitle : Caption, MsgIcon::Information, MsgButtons::Ok);
}

int UserQuestion(const QString &Question, MsgButtons buttons, MsgIcon icon)
{
    resetCursor();
    return showBox(Question, Messages::kProgramTitle, icon, buttons);
}

bool UserQ(const QString &Question)
{
    // No, Esc and any other answer count as false.
    return UserQuestion(Question, MsgButtons::YesNo, MsgIcon::Question) == mrYes;
}

int UserQ_Confirm(const QString &Question)
{
    resetCursor();
    // Calls showBox directly because UserQuestion fixes the caption to the program title.
    return showBox(Question, QStringLiteral("Confirm"), MsgIcon::Question, MsgButtons::YesNoCancel);
}
