#include "core/services/ValueEditorServices.h"
#include "platform/data/DataSetModel.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/DbfWriter.h"
#include "platform/grid/DataGrid.h"
#include "sqlwindows/export/ResultGridExport.h"
#include "sqlwindows/export/TFrmGridExportSettings.h"
#include "tests/objects/DemoMainSession.h"
#include "tests/support/GuiTest.h"
#include "tools/dbfviewer/DbfFieldStatus.h"
#include "tools/dbfviewer/TFrmDBFViewer.h"
#include "tools/dbfviewer/TFrmExportToTable.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <shapefil.h>

namespace {

// Counts the value editors opened, by field name.
class CountingValueEditors : public NullValueEditorServices
{
public:
    explicit CountingValueEditors(QStringList &opened) : m_opened(opened) {}
    void ShowValueEditorForFieldAndDataType(Field &read, Field &, FieldKind) override { m_opened.append(read.name()); }

private:
    QStringList &m_opened;
};

// The live records of a DBF file as an independent reader sees them: field name -> text.
QList<QMap<QString, QString>> recordsOf(const QString &fileName)
{
    QList<QMap<QString, QString>> records;
    DBFHandle dbf = DBFOpen(QFile::encodeName(fileName).constData(), "rb");
    if (!dbf)
        return records;
    for (int record = 0; record < DBFGetRecordCount(dbf); ++record) {
        if (DBFIsRecordDeleted(dbf, record))
            continue;
        QMap<QString, QString> row;
        for (int field = 0; field < DBFGetFieldCount(dbf); ++field) {
            char name[12] = {};
            DBFGetFieldInfo(dbf, field, name, nullptr, nullptr);
            row.insert(QString::fromLatin1(name), QString::fromUtf8(DBFReadStringAttribute(dbf, record, field)).trimmed());
        }
        records.append(row);
    }
    DBFClose(dbf);
    return records;
}

// Checks the key rows named in `keys` and unchecks the others, as clicks on the boxes would.
void checkOnly(TFrmExportToTable &dialog, const QStringList &keys)
{
    MemTable &rows = dialog.MT_VisColumns;
    for (int row = 0; row < rows.recordCount(); ++row) {
        rows.setRecNo(row + 1);
        rows.edit();
        rows.field(0).setValue(keys.contains(rows.field(1).value().toString()) ? QStringLiteral("Y") : QStringLiteral("N"));
        rows.post();
    }
}

class DbfViewerTest : public DemoMainSession
{
protected:
    void SetUp() override
    {
        DemoMainSession::SetUp();
        fileName = folder.filePath(QStringLiteral("people.dbf"));
        DbfWriter writer(fileName, {{QStringLiteral("ID"), 'N', 6, 0},
                                    {QStringLiteral("NAME"), 'C', 10, 0},
                                    {QStringLiteral("AMOUNT"), 'N', 8, 2},
                                    {QStringLiteral("BORN"), 'D', 8, 0},
                                    {QStringLiteral("ACTIVE"), 'L', 1, 0},
                                    {QStringLiteral("REMARK"), 'C', 30, 0}});
        const QStringList names{QStringLiteral("Dora"), QStringLiteral("Anna"), QStringLiteral("Emil"),
                                QStringLiteral("Carl"), QStringLiteral("Bert")};
        for (int i = 0; i < names.size(); ++i)
            writer.appendRecord({i + 1, names.at(i), QStringLiteral("%1.25").arg(i * 10), QDate(1990 + i, 1, 2), i % 2 == 0,
                                 QStringLiteral("remark %1").arg(i)});
        writer.finish();
        viewer = std::make_unique<TFrmDBFViewer>();
        viewer->resize(900, 500);
        viewer->LoadFromFile(fileName);
    }

    void TearDown() override
    {
        viewer.reset();
        ValueEditors::install(nullptr);
        DemoMainSession::TearDown();
    }

    DataGrid &grid() const { return *viewer->DBGridSelectResult; }
    int column(const char *name) const { return viewer->SmartQuery.fieldByName(QString::fromLatin1(name)).index(); }
    void trigger(const char *tool) const { viewer->tbarSelectButtons->findChild<QAction *>(QString::fromLatin1(tool))->trigger(); }
    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last(); }

    // Types into the cell at the grid's row and posts, as a user edits and presses Post.
    void typeInto(int row, const char *field, const QVariant &value)
    {
        const QModelIndex cell = grid().model()->index(row, column(field));
        grid().setCurrentIndex(cell);
        ASSERT_TRUE(grid().model()->setData(cell, value, Qt::EditRole));
        trigger("tbPost");
    }

    void selectRows(std::initializer_list<int> rows)
    {
        for (const int row : rows)
            grid().selectionModel()->select(grid().model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QTemporaryDir folder;
    QString fileName;
    std::unique_ptr<TFrmDBFViewer> viewer;
};

TEST_F(DbfViewerTest, StatusPanelsNameTheFileRowsAndEachFieldsType)
{
    EXPECT_EQ(viewer->StatusPanelFile->text(), QStringLiteral("people.dbf"));
    EXPECT_EQ(viewer->StatusPanelRows->text(), QStringLiteral("5 row(s)"));
    const QList<std::pair<const char *, QString>> cases = {
        {"NAME", QStringLiteral("Char(10)")}, {"AMOUNT", QStringLiteral("Number(8, 2)")}, {"ID", QStringLiteral("Number(6)")},
        {"BORN", QStringLiteral("Date")},     {"ACTIVE", QStringLiteral("L")},
    };
    for (const auto &[field, status] : cases) {
        grid().setCurrentIndex(grid().model()->index(1, column(field)));
        EXPECT_EQ(viewer->StatusPanelField->text(), status) << field;
    }
    EXPECT_EQ(DbfFieldStatusText(DbfField{QStringLiteral("M"), 'M', 10, 0}, true), QStringLiteral("M Required"));
    EXPECT_EQ(DbfFieldStatusText(std::nullopt, false), QString());
    EXPECT_FALSE(grid().isColumnOffered(viewer->SmartQuery.fieldByName(DbfTable::recordFieldName()).index()))
        << "the record number stays out of sight";
    EXPECT_TRUE(grid().hasEditButton(column("REMARK"))) << "text of 20 characters and more";
    EXPECT_FALSE(grid().hasEditButton(column("NAME")));
}

TEST_F(DbfViewerTest, EditsAfterSortFilterAndDeleteReachTheirRecords)
{
    grid().sortOnly(column("NAME"), false); // Anna, Bert, Carl, Dora, Emil
    typeInto(0, "NAME", QStringLiteral("Anne"));
    grid().setFilterText(column("NAME"), QStringLiteral("Carl"));
    ASSERT_EQ(grid().model()->rowCount(), 1);
    typeInto(0, "AMOUNT", QStringLiteral("99.5"));
    grid().setFilterText(column("NAME"), QString());
    selectRows({1, 3}); // Bert and Dora
    trigger("tbDelete");
    EXPECT_FALSE(grid().selectionModel()->hasSelection());
    trigger("tbInsert");
    viewer->SmartQuery.fieldByName(QStringLiteral("ID")).setValue(6);
    viewer->SmartQuery.fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Finn"));
    trigger("tbPost");
    viewer.reset();

    const auto records = recordsOf(fileName);
    QStringList names;
    for (const auto &record : records)
        names << record.value(QStringLiteral("NAME")) + u'/' + record.value(QStringLiteral("ID")) + u'/' + record.value(QStringLiteral("AMOUNT"));
    EXPECT_THAT(names, ::testing::ElementsAre(QStringLiteral("Anne/2/10.25"), QStringLiteral("Emil/3/20.25"),
                                              QStringLiteral("Carl/4/99.50"), QStringLiteral("Finn/6/")));
}

TEST_F(DbfViewerTest, CopyRowTakesOneRowAndDeletedRecordsStayOut)
{
    selectRows({0, 1});
    trigger("tbCopyRow");
    EXPECT_EQ(lastMessage(), QStringLiteral("Please select only 1 row"));
    EXPECT_FALSE(viewer->SmartQuery.isEditing());
    grid().clearSelection();
    grid().setCurrentIndex(grid().model()->index(2, column("NAME")));
    trigger("tbCopyRow");
    ASSERT_EQ(viewer->SmartQuery.state(), DataSetState::Insert);
    EXPECT_EQ(viewer->SmartQuery.fieldByName(QStringLiteral("NAME")).value().toString(), QStringLiteral("Emil"));
    trigger("tbPost");
    selectRows({0});
    trigger("tbDelete");

    viewer->LoadFromFile(fileName); // the same window reads the file again
    EXPECT_EQ(viewer->StatusPanelRows->text(), QStringLiteral("5 row(s), 1 deleted"));
    EXPECT_EQ(viewer->SmartQuery.recordCount(), 5);
}

TEST_F(DbfViewerTest, TwoClicksWithin400MsOpenTheValueEditorOnTextFields)
{
    QStringList opened;
    ValueEditors::install(std::make_unique<CountingValueEditors>(opened));
    struct Case
    {
        const char *field;
        qint64 second;
        bool opens;
    };
    const QList<Case> cases = {
        {"NAME", 399, true}, {"NAME", 400, false}, {"REMARK", 100, true}, {"AMOUNT", 100, false}, {"BORN", 100, false},
    };
    qint64 clock = 100000;
    for (const Case &c : cases) {
        opened.clear();
        clock += 10000;
        viewer->cellClicked(column(c.field), 1, clock);
        viewer->cellClicked(column(c.field), 1, clock + c.second);
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.field << " after " << c.second << " ms";
    }
    opened.clear();
    viewer->cellClicked(column("NAME"), 1, clock + 20000);
    viewer->cellClicked(column("NAME"), 2, clock + 20100);
    EXPECT_TRUE(opened.isEmpty()) << "another record";
}

TEST_F(DbfViewerTest, ASecondViewerOfTheFileIsRefused)
{
    TFrmDBFViewer second;
    second.LoadFromFile(fileName);
    EXPECT_THAT(lastMessage().toStdString(), ::testing::HasSubstr("in use"));
    EXPECT_FALSE(second.SmartQuery.isActive());
}

TEST_F(DbfViewerTest, TheDosBoxSwitchesThePageOnlyWhenTheFileNamesNone)
{
    const QString dos = folder.filePath(QStringLiteral("dos.dbf"));
    {
        DbfWriter writer(dos, {{QStringLiteral("T"), 'C', 8, 0}}, DbfCodePageOfWindows(QStringLiteral("1252")));
        writer.appendRecord({QStringLiteral("café")});
        writer.finish();
    }
    {
        TFrmDBFViewer named;
        named.LoadFromFile(dos);
        EXPECT_TRUE(named.CBOEM->isChecked());
        EXPECT_FALSE(named.CBOEM->isEnabled());
        EXPECT_EQ(named.SmartQuery.valueAt(0, 0).toString(), QStringLiteral("café"));
    }

    // The same bytes without the header's byte: the legacy page until the box asks for its DOS page.
    QFile file(dos);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(29);
    file.write(QByteArray(1, '\0'));
    file.close();
    TFrmDBFViewer unnamed;
    unnamed.LoadFromFile(dos);
    EXPECT_FALSE(unnamed.CBOEM->isChecked());
    EXPECT_TRUE(unnamed.CBOEM->isEnabled());
    EXPECT_EQ(unnamed.SmartQuery.valueAt(0, 0).toString(), QStringLiteral("caf\u201A"));
    unnamed.CBOEM->click();
    EXPECT_EQ(unnamed.SmartQuery.valueAt(0, 0).toString(), QStringLiteral("café"));
}

TEST_F(DbfViewerTest, ExportToTableAsksForANameAndKeysAmongTheColumns)
{
    grid().setFieldVisible(column("REMARK"), false);
    TFrmExportToTable dialog;
    dialog.VisibleKeyFields(true, &grid());
    QStringList names;
    QStringList checked;
    for (int row = 0; row < dialog.MT_VisColumns.recordCount(); ++row) {
        names << dialog.MT_VisColumns.valueAt(row, 1).toString();
        if (dialog.MT_VisColumns.valueAt(row, 0).toString() == QLatin1String("Y"))
            checked << names.last();
    }
    EXPECT_THAT(names, ::testing::ElementsAre(QStringLiteral("ACTIVE"), QStringLiteral("AMOUNT"), QStringLiteral("BORN"),
                                              QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("REMARK")));
    EXPECT_FALSE(checked.contains(QStringLiteral("REMARK"))) << "hidden columns start unchecked";

    dialog.ETableName->setText(QStringLiteral("   "));
    dialog.btnOK->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("Table name is empty"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.ETableName->setText(QStringLiteral("  people "));
    dialog.ESearch->setText(QStringLiteral("AM")); // shows NAME and AMOUNT only
    ASSERT_EQ(dialog.MT_VisColumns.recordCount(), 2);
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.TableName, QStringLiteral("people"));
    EXPECT_EQ(dialog.KeyFields, (QStringList{QStringLiteral("ACTIVE"), QStringLiteral("AMOUNT"), QStringLiteral("BORN"),
                                             QStringLiteral("ID"), QStringLiteral("NAME")}));

    checkOnly(dialog, {});
    dialog.btnOK->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("Please select key fields"));

    TFrmExportToTable nameOnly;
    nameOnly.VisibleKeyFields(false);
    nameOnly.ETableName->setText(QStringLiteral("t"));
    nameOnly.btnOK->click();
    EXPECT_EQ(nameOnly.result(), QDialog::Accepted);
    EXPECT_TRUE(nameOnly.KeyFields.isEmpty());
}

TEST_F(DbfViewerTest, SqlUpdateExportWritesUpdatesKeyedByTheChosenFields)
{
    TFrmGridExportSettings settings;
    settings.RBToBuffer->setChecked(true);
    settings.RBExportFetched->setChecked(true);
    QTimer::singleShot(0, &settings, [&] {
        settings.OKClick();
        GuiTest::whenShown<TFrmExportToTable>([](TFrmExportToTable *dialog) {
            dialog->ETableName->setText(QStringLiteral("people"));
            checkOnly(*dialog, {QStringLiteral("ID")});
            dialog->btnOK->click();
        });
    });
    viewer->gridExport().SaveSelectedInGridInto(etSQL_UpdateWj);
    const QString script = QApplication::clipboard()->text();
    EXPECT_EQ(script.count(QStringLiteral("update people")), 5);
    EXPECT_TRUE(script.contains(QStringLiteral("  NAME   = 'Anna',"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("where\r\n  ID = 2;"))) << script.toStdString();
    EXPECT_FALSE(script.contains(QStringLiteral("DBF$RECORD#")));
}

} // namespace
