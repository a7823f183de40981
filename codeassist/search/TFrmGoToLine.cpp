#include "codeassist/search/TFrmGoToLine.h"

#include "codeassist/search/TextHistories.h"
#include "core/clipboard/ClipboardKeys.h"
#include "core/controls/WindowHelpers.h"
#include "core/messages/Messages.h"
#include "platform/editor/EditorSearch.h"
#include "platform/editor/Scintilla.h"
#include "shell/mainwindow/TFrmMain.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QString LastFindNum;
QStringList ItemsFindNum;

TFrmGoToLine::TFrmGoToLine(QWidget *parent)
    : QDialog(parent)
    , CBNewLineNumber(new QComboBox(this))
    , btnGoToNewLineNumber(new QPushButton(QStringLiteral("Go"), this))
{
    setObjectName(QStringLiteral("FrmGoToLine"));
    setWindowTitle(QStringLiteral("Go to Line"));
    CBNewLineNumber->setObjectName(QStringLiteral("CBNewLineNumber"));
    CBNewLineNumber->setEditable(true);
    CBNewLineNumber->setInsertPolicy(QComboBox::NoInsert);
    CBNewLineNumber->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    CBNewLineNumber->lineEdit()->installEventFilter(this);
    btnGoToNewLineNumber->setDefault(true);
    auto *label = new QLabel(QStringLiteral("Line number:"), this);
    label->setBuddy(CBNewLineNumber);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(CBNewLineNumber, 1);
    layout->addWidget(btnGoToNewLineNumber);
    CBNewLineNumber->setMinimumWidth(90);
    // The client size the layout needs, at least 254 by 55 pixels.
    setFixedSize(QSize(254, 55).expandedTo(sizeHint()));
    connect(btnGoToNewLineNumber, &QPushButton::clicked, this, &TFrmGoToLine::btnGoToNewLineNumberClick);
}

void TFrmGoToLine::btnGoToNewLineNumberClick()
{
    bool ok = false;
    const QString text = CBNewLineNumber->currentText();
    const int number = text.trimmed().toInt(&ok);
    if (!ok) {
        CBNewLineNumber->setFocus();
        ShowErrorMsg(QStringLiteral("Please, enter new line number."));
        return;
    }
    QStringList items;
    for (int i = 0; i < CBNewLineNumber->count(); ++i)
        items.append(CBNewLineNumber->itemText(i));
    AddToLineNumberHistory(items, text, HistoryLimit);
    CBNewLineNumber->clear();
    CBNewLineNumber->addItems(items);
    CBNewLineNumber->setCurrentText(text);
    m_lineNumber = number;
    accept();
}

// Only digits reach the box, besides Backspace and the clipboard keys.
bool TFrmGoToLine::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (typed.size() == 1 && typed[0].isPrint() && !(typed[0] >= u'0' && typed[0] <= u'9'))
            return true;
        if (typed.size() == 1 && !typed[0].isPrint() && typed[0] != u'\b' && typed[0] != u'\r'
            && typed[0] != u'\x1b' && typed[0] != u'\t' && !CtrlDownCopyPaste(typed[0]))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

int ClampedLineNumber(int number, int lineCount)
{
    return std::clamp(number, 1, std::max(lineCount, 1));
}

void ShowGoToLineDlg(QsciScintilla &pSynEdit)
{
    TFrmGoToLine dialog(FrmMain);
    dialog.CBNewLineNumber->addItems(ItemsFindNum);
    dialog.CBNewLineNumber->setCurrentText(LastFindNum);
    dialog.CBNewLineNumber->setFocus();
    const bool go = dialog.exec() == QDialog::Accepted;
    LastFindNum = dialog.CBNewLineNumber->currentText();
    ItemsFindNum.clear();
    for (int i = 0; i < dialog.CBNewLineNumber->count(); ++i)
        ItemsFindNum.append(dialog.CBNewLineNumber->itemText(i));
    if (!go)
        return;
    const int line = ClampedLineNumber(dialog.lineNumber(), pSynEdit.lines()) - 1;
    ShowLineCentred(pSynEdit, line);
    pSynEdit.setCursorPosition(line, 0);
    pSynEdit.setFocus();
}

bool ShowGoToLineDialog(QKeyEvent &Key, QsciScintilla *pSynEdit)
{
    const Qt::KeyboardModifiers modifiers = Key.modifiers() & ~Qt::KeypadModifier;
    if (Key.key() != Qt::Key_G || (modifiers != Qt::ControlModifier && modifiers != Qt::AltModifier))
        return false;
    if (!ControlIsVisible(pSynEdit))
        return false;
    Key.accept();
    ShowGoToLineDlg(*pSynEdit);
    return true;
}
