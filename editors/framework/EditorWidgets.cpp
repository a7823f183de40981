/*
 * Locks, fills and builds the small widgets that editor forms share, and arranges a data set's
 * columns in a grid. Both owner-list fillers go through one routine that swaps a combo box's items
 * and puts its text back, and both locking helpers end in the same grey palette. The functions
 * keep no state between calls apart from the one shared colour.
 */
#include "editors/framework/EditorWidgets.h"

#include "platform/data/DataSet.h"
#include "platform/grid/DataGrid.h"
#include "shell/datamodules/TDM_SPR.h"

#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QWidget>

namespace {

// Swallows the clicks and keys that would open a combo box's list.
class NoDropDown : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning true ends the event here, before the watched widget handles it; painting,
        // focus and the rest pass through.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick
            || event->type() == QEvent::KeyPress || event->type() == QEvent::Wheel)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void greyOut(QWidget &widget)
{
    static const QColor readOnly(225, 225, 225);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Base, readOnly);
    palette.setColor(QPalette::Button, readOnly);
    widget.setPalette(palette);
}

void replaceItemsKeepingText(QComboBox &box, const QStringList &items)
{
    // clear() may take the text with it, so it is saved first. An editable box gets back even a
    // name missing from `items`; a non-editable one can only select a matching item.
    const QString shown = box.currentText();
    box.clear();
    box.addItems(items);
    box.setCurrentText(shown);
}

void fillOwnerList(QComboBox &box)
{
    // Without DM_SPR the list becomes empty.
    replaceItemsKeepingText(box, DM_SPR ? DM_SPR->UsersList : QStringList());
}

void lockOwnerBox(QComboBox &box)
{
    if (box.lineEdit())
        box.lineEdit()->setReadOnly(true);
    box.setStyleSheet(QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
    if (!box.findChild<NoDropDown *>())
        box.installEventFilter(new NoDropDown(&box));
    greyOut(box);
}

void lockNameEdit(QLineEdit &edit, const QString &name)
{
    edit.setText(name);
    edit.setReadOnly(true);
    greyOut(edit);
}

QLabel *linkLabel(const QString &caption, const char *objectName)
{
    auto *label = new QLabel(QStringLiteral("<a href=\"#\">") + caption.toHtmlEscaped() + QStringLiteral("</a>"));
    label->setObjectName(QString::fromLatin1(objectName));
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

QLineEdit *digitsEdit(const char *objectName)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(objectName));
    // The pattern also matches an empty edit and sets no limit on length, so whoever reads the
    // text must handle both.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

void fillOwnerListWithPublic(QComboBox &box)
{
    replaceItemsKeepingText(box, DM_SPR ? DM_SPR->UsersListWithPublic().split(u'\n', Qt::SkipEmptyParts) : QStringList());
}

void showFieldsInGrid(DataGrid &grid, DataSet &dataSet, const QStringList &shown)
{
    QHash<QString, QString> captions;
    // An item splits at its first '=': "OWNER=Schema" gives field OWNER and caption Schema.
    for (const QString &item : shown)
        captions.insert(item.section(u'=', 0, 0), item.section(u'=', 1));
    for (int field = 0; field < dataSet.fieldCount(); ++field) {
        Field &f = dataSet.field(field);
        f.setVisible(captions.contains(f.name()));
        if (captions.contains(f.name()))
            f.setDisplayLabel(captions.value(f.name()));
    }
    grid.setDataSet(&dataSet);
    // Places fill from the left, and each current position is looked up afresh because earlier
    // moves shift the rest. For fields A, B shown as B, A: B moves from 1 to 0, which pushes A to
    // 1, where it stays.
    for (int visual = 0; visual < shown.size(); ++visual) {
        const int logical = dataSet.fieldByName(shown.at(visual).section(u'=', 0, 0)).index();
        grid.horizontalHeader()->moveSection(grid.horizontalHeader()->visualIndex(logical), visual);
    }
}
