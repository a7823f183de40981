#include "objects/browser/ObjectSearchBox.h"

#include "core/settings/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>

namespace {

QAction *checkItem(QMenu &menu, const QString &caption, const char *name)
{
    QAction *action = menu.addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    return action;
}

QString checkedKey(const QAction &action)
{
    return action.objectName() + QStringLiteral(".Checked");
}

} // namespace

ObjectSearchBox::ObjectSearchBox(QLineEdit &edit, std::function<void()> search)
    : QObject(&edit)
    , m_edit(edit)
    , m_search(std::move(search))
{
    PMObjSearch = new QMenu(&edit);
    PMObjSearch->setObjectName(QStringLiteral("PMObjSearch"));
    mObjSearchCut = PMObjSearch->addAction(QStringLiteral("Cut"), &edit, &QLineEdit::cut);
    mObjSearchCopy = PMObjSearch->addAction(QStringLiteral("Copy"), &edit, &QLineEdit::copy);
    mObjSearchPaste = PMObjSearch->addAction(QStringLiteral("Paste"), this, [this] { pasteFirstLine(); });
    PMObjSearch->addSeparator();
    mObjSearchPasteClear = PMObjSearch->addAction(QStringLiteral("Clear"), &edit, &QLineEdit::clear);
    PMObjSearch->addSeparator();
    mObjSearchFilter = checkItem(*PMObjSearch, QStringLiteral("Filter"), "mObjSearchFilter");
    mObjSearchFilter->setVisible(false);
    mObjSearchCaseSensitive = checkItem(*PMObjSearch, QStringLiteral("Case Sensitive"), "mObjSearchCaseSensitive");
    mObjSearchShowclearbuttonisnotisempty =
        checkItem(*PMObjSearch, QStringLiteral("Show clear button if not is empty"), "mObjSearchShowclearbuttonisnotisempty");
    mObjSearchCut->setObjectName(QStringLiteral("mObjSearchCut"));
    mObjSearchCopy->setObjectName(QStringLiteral("mObjSearchCopy"));
    mObjSearchPaste->setObjectName(QStringLiteral("mObjSearchPaste"));
    mObjSearchPasteClear->setObjectName(QStringLiteral("mObjSearchPasteClear"));
    connect(mObjSearchShowclearbuttonisnotisempty, &QAction::toggled, this, [this] { ESearchChange(); });
    connect(PMObjSearch, &QMenu::aboutToShow, this, [this] { PMObjSearchPopup(); });

    edit.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&edit, &QLineEdit::customContextMenuRequested, this,
            [this](const QPoint &pos) { PMObjSearch->popup(m_edit.mapToGlobal(pos)); });
    connect(&edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (caseSensitive())
            return;
        const int caret = m_edit.cursorPosition();
        m_edit.setText(text.toUpper());
        m_edit.setCursorPosition(caret);
    });
    edit.installEventFilter(this);
    ESearchChange();
}

bool ObjectSearchBox::caseSensitive() const
{
    return mObjSearchCaseSensitive->isChecked();
}

void ObjectSearchBox::loadChecks(const IniFile &storage, const QString &section)
{
    for (QAction *action : {mObjSearchFilter, mObjSearchCaseSensitive, mObjSearchShowclearbuttonisnotisempty}) {
        if (storage.contains(section, checkedKey(*action)))
            action->setChecked(storage.value(section, checkedKey(*action)) == u"1");
    }
    ESearchChange();
}

void ObjectSearchBox::saveChecks(IniFile &storage, const QString &section) const
{
    for (const QAction *action : {mObjSearchFilter, mObjSearchCaseSensitive, mObjSearchShowclearbuttonisnotisempty})
        storage.setValue(section, checkedKey(*action), action->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

bool ObjectSearchBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_edit || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->matches(QKeySequence::Paste)) {
        pasteFirstLine();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        m_search();
        return true;
    }
    return false;
}

void ObjectSearchBox::ESearchChange()
{
    // The box's own clear button shows only while it holds text.
    m_edit.setClearButtonEnabled(mObjSearchShowclearbuttonisnotisempty->isChecked());
}

void ObjectSearchBox::PMObjSearchPopup()
{
    mObjSearchCopy->setEnabled(m_edit.hasSelectedText());
    mObjSearchCut->setEnabled(mObjSearchCopy->isEnabled());
    mObjSearchPaste->setEnabled(!QApplication::clipboard()->text().isEmpty());
}

void ObjectSearchBox::pasteFirstLine()
{
    QString text = QApplication::clipboard()->text();
    const qsizetype lineEnd = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineEnd >= 0)
        text.truncate(lineEnd);
    if (!caseSensitive())
        text = text.toUpper();
    m_edit.insert(text);
}
