#include "sqlwindows/valueeditor/ValuePrinting.h"

#include "shell/dialogs/EditorPrinting.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace {

bool choosePrinter(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

void PrintSyntaxMemo(QsciScintilla &editor)
{
    PrintEditorText(editor);
}

void PrintDocument(QTextDocument &document, QWidget *parent)
{
    QPrinter printer;
    if (choosePrinter(printer, parent))
        document.print(&printer);
}

void PrintPicture(const QImage &image, QWidget *parent)
{
    if (image.isNull())
        return;
    QPrinter printer;
    if (!choosePrinter(printer, parent))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), size), image);
    painter.end();
    QApplication::restoreOverrideCursor();
}

void PrintHexDump(const QString &dump, QWidget *parent)
{
    QTextDocument document;
    document.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    document.setPlainText(dump);
    PrintDocument(document, parent);
}
