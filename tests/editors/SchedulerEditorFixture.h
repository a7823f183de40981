#pragma once

#include "editors/scheduler/SchedulerEditorsRegistration.h"
#include "editors/scheduler/TFrmList.h"
#include "platform/grid/RecordView.h"
#include "tests/editors/EditorFixture.h"

#include <QApplication>
#include <QComboBox>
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

    // The stored value of a line's field.
    static QString stored(const RecordView &grid, const char *name)
    {
        const DataSet &record = *grid.recordModel().dataSet();
        return record.value(record.fieldByName(QString::fromLatin1(name)).index()).toString();
    }

    // Clicks the value of a line, as a user toggles a check box.
    static void clickLine(RecordView &grid, const char *name)
    {
        QTableView &lines = grid.table();
        QTest::mouseClick(lines.viewport(), Qt::LeftButton, {}, lines.visualRect(grid.indexOfField(fieldOf(grid, name))).center());
    }

    // Clicks a cell of a grid, as a user toggles a check box.
    static void clickCell(QTableView &grid, int row, int column)
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, column)).center());
    }

    // The texts of a grid's column, row by row.
    static QStringList columnTexts(const QTableView &grid, int column)
    {
        QStringList texts;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            texts << grid.model()->index(row, column).data().toString();
        return texts;
    }

    // The statements the database ran since the last call.
    QStringList statementsRun()
    {
        QStringList run = database->journal().statements();
        database->journal().clear();
        return run;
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

    // Apply, then the reload it starts.
    static void apply(TFrmTemplateObjectEditor &editor)
    {
        click(editor, "bApply");
        waitForLoad(editor);
    }

    // Picks an item of a line's list, as a user does: the line's list, the item, another line.
    static void pickLine(RecordView &grid, const char *name, const QString &item)
    {
        QTableView &lines = grid.table();
        const QModelIndex line = grid.indexOfField(fieldOf(grid, name));
        lines.setCurrentIndex(line);
        QTest::keyClick(&lines, Qt::Key_F2);
        auto *box = lines.viewport()->findChild<QComboBox *>();
        ASSERT_NE(box, nullptr) << name;
        box->setCurrentIndex(box->findText(item));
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
