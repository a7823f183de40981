#pragma once

#include "editors/scheduler/SchedulerEditorsRegistration.h"
#include "editors/scheduler/TFrmList.h"
#include "platform/grid/RecordView.h"
#include "tests/editors/EditorFixture.h"

#include <QApplication>
#include <QListWidget>
#include <QTableView>

// The scheduler editors on Demo, driven through their vertical grids.
class SchedulerEditorFixture : public EditorFixture
{
protected:
    void TearDown() override
    {
        EditorFixture::TearDown();
        unregisterSchedulerEditors();
    }

    template<class Editor>
    Editor &open(TObjectTypeWj kind, const QString &owner, const QString &name, bool isNew = false)
    {
        ObjectOps::get().OpenObjectEditor(kind, owner, name, {}, isNew, false, {});
        Editor &editor = activeEditor<Editor>();
        waitForLoad(editor);
        return editor;
    }

    static int fieldOf(const RecordView &grid, const char *name)
    {
        return grid.recordModel().dataSet()->fieldByName(QString::fromLatin1(name)).index();
    }

    static QString value(const RecordView &grid, const char *name)
    {
        return grid.indexOfField(fieldOf(grid, name)).data().toString();
    }

    // Types a value into a line of the grid, as a user does: the line's editor, the text, another line.
    static void typeInto(RecordView &grid, const char *name, const QString &text)
    {
        QTableView &lines = grid.table();
        const QModelIndex line = grid.indexOfField(fieldOf(grid, name));
        lines.setCurrentIndex(line);
        QTest::keyClick(&lines, Qt::Key_F2);
        QWidget *editor = nullptr;
        for (QWidget *child : lines.viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                editor = child;
        ASSERT_NE(editor, nullptr) << name;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        // Another line commits the value.
        lines.setCurrentIndex(grid.recordModel().index(line.row() == 1 ? 2 : 1, 0));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Clicks the "..." of a line and, in the picker, toggles the given items and presses OK.
    static void pick(RecordView &grid, const char *name, const QStringList &toggled)
    {
        GuiTest::whenShown<TFrmList>([toggled](TFrmList *dialog) {
            QListWidget &list = dialog->list();
            for (const QString &text : toggled)
                for (QListWidgetItem *item : list.findItems(text, Qt::MatchExactly))
                    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        });
        QTableView &lines = grid.table();
        const QRect cell = lines.visualRect(grid.indexOfField(fieldOf(grid, name)));
        QTest::mouseClick(lines.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
    }
};
