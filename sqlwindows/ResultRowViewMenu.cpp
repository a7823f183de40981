#include "sqlwindows/ResultRowViewMenu.h"

#include "core/errors/ExceptionPolicy.h"
#include "platform/data/DataSet.h"
#include "platform/grid/GridPrinter.h"
#include "platform/grid/RecordView.h"
#include "platform/grid/RecordViewModel.h"
#include "platform/grid/export/GridSpreadsheetExports.h"
#include "shell/dialogs/TDM_Dlg.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>

ResultRowViewMenu::ResultRowViewMenu(RecordView &view, std::function<bool()> editable, QWidget *parent)
    : QObject(parent)
    , m_view(view)
    , m_editable(std::move(editable))
    , m_menu(new QMenu(parent))
{
    m_menu->setObjectName(QStringLiteral("PopupMenuQVGrid"));
    const auto add = [this](const QString &caption, std::function<void()> work) {
        connect(m_menu->addAction(caption), &QAction::triggered, this, [work = std::move(work)] {
            runGuarded([&work] {
                work();
                return true;
            });
        });
    };
    add(QStringLiteral("Copy"), [this] { Copy(); });
    add(QStringLiteral("Cut"), [this] { Cut(); });
    add(QStringLiteral("Paste"), [this] { Paste(); });
    add(QStringLiteral("Find column in grid"), [this] { Q_EMIT findColumnRequested(); });
    add(QStringLiteral("Export"), [this] { Export(); });
    add(QStringLiteral("Print"), [this] { Print(); });
    QTableView &lines = m_view.table();
    lines.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&lines, &QWidget::customContextMenuRequested, this,
            [this, &lines](const QPoint &pos) { m_menu->popup(lines.viewport()->mapToGlobal(pos)); });
}

void ResultRowViewMenu::Copy() const
{
    QApplication::clipboard()->setText(m_view.selectionText());
}

void ResultRowViewMenu::Cut()
{
    Copy();
    setCurrentValue({});
}

void ResultRowViewMenu::Paste()
{
    const QString text = QApplication::clipboard()->text();
    setCurrentValue(text.isEmpty() ? QVariant() : QVariant(text));
}

void ResultRowViewMenu::setCurrentValue(const QVariant &value)
{
    DataSet *table = m_view.recordModel().dataSet();
    const int field = m_view.currentField();
    if (!table || !table->isActive() || table->recNo() == 0 || field < 0 || !m_editable()
        || table->field(field).isReadOnly())
        return;
    if (!table->isEditing())
        table->edit();
    table->setValue(field, value);
}

void ResultRowViewMenu::ExportToFile(const QString &fileName) const
{
    TDBGridEhExportAsXLS exporter;
    exporter.columnTitles = false; // the captions are the first column
    RecordViewExportRows lines(m_view);
    exporter.ExportToFile(fileName, lines);
}

void ResultRowViewMenu::Export() const
{
    SharedFileDialog &save = DM_Dlg->SaveDialog1;
    save.Filter = QStringLiteral("xml|*.xml");
    save.DefaultExt = QStringLiteral("xml");
    save.FileName.clear();
    if (save.Execute(m_view.window()))
        ExportToFile(save.FileName);
}

void ResultRowViewMenu::Print() const
{
    QPrintPreviewDialog preview(&DM_Dlg->printer(), m_view.window());
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [this](QPrinter *printer) {
        runGuarded([&] {
            GridPrinter lines;
            lines.setGrid(&m_view.table());
            lines.setRowTitles(true);
            return lines.print(*printer) > 0;
        });
    });
    preview.exec();
}
