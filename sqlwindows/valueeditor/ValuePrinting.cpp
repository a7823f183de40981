/*
 * Prints the value editor's contents: text, documents, pictures and hex dumps. Documents and
 * pictures go to a printer chosen in a dialog, while a hex dump goes through a preview that calls
 * RenderHexDump for its pages. RenderHexDump lays the dump out as one tall document and draws a
 * window of it on each page, between a header and a footer band.
 */
#include "sqlwindows/valueeditor/ValuePrinting.h"

#include "shell/dialogs/EditorPrinting.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QFontDatabase>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

bool choosePrinter(QPrinter &printer, QWidget *parent)
{
    // The dialog writes the user's choices into printer, which the caller then prints with.
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// The three parts of a header or footer line, left, centre and right, in the page's band.
void drawHexPageBand(QPainter &painter, const QRectF &band, const QStringList &parts)
{
    const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        painter.drawText(band, int(alignments[i] | Qt::AlignVCenter), parts.at(i));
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
    // Small pictures are enlarged too: on a 4000 x 6000 page a 1000 x 500 picture prints as 4000 x
    // 2000.
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), size), image);
    // Ends the print job before the cursor is restored.
    painter.end();
    QApplication::restoreOverrideCursor();
}

void RenderHexDump(QPrinter &printer, const HexDumpPrint &print)
{
    // Set before the painter starts, because the viewport measured below depends on the margins.
    printer.setPageMargins(QMarginsF(20, 15, 25, 25), QPageLayout::Millimeter);
    QTextDocument document;
    document.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    document.setPlainText(print.dump);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Ranges 0, 2, 10, 5 make characters 0 to 1 and 10 to 14 bold; a start without a length is
    // ignored.
    for (int i = 0; i + 1 < print.boldRanges.size(); i += 2) {
        QTextCursor range(&document);
        range.setPosition(print.boldRanges.at(i));
        range.setPosition(print.boldRanges.at(i) + print.boldRanges.at(i + 1), QTextCursor::KeepAnchor);
        range.mergeCharFormat(bold);
    }

    QPainter painter(&printer);
    const QRectF page = painter.viewport();
    const qreal band = painter.fontMetrics().height() * 2;
    const QRectF body(0, band, page.width(), page.height() - 2 * band);
    // The layout must measure with the printer's resolution before the page size is set and the
    // pages are counted, or text and page would use different scales.
    document.documentLayout()->setPaintDevice(&printer);
    document.setPageSize(body.size());
    // At least one page, so the header and footer are printed in any case.
    const int pages = std::max(1, document.pageCount());
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    const QString folder = print.folder.isEmpty() ? QString() : u'(' + print.folder + u')';
    for (int number = 1; number <= pages; ++number) {
        if (number > 1)
            printer.newPage();
        drawHexPageBand(painter, QRectF(0, 0, page.width(), band),
                 {print.fileName, folder, QString::number(pages) + QStringLiteral(" pages")});
        drawHexPageBand(painter, QRectF(0, page.height() - band, page.width(), band),
                 {locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), QLocale::ShortFormat),
                  QString(), QString::number(number)});
        painter.save();
        // Moves this page's slice of the document under the header. With a band of 50 and a body
        // of 900, page 3 shifts by 50 - 1800 = -1750, so the document's row 1800 lands at 50.
        painter.translate(body.left(), body.top() - (number - 1) * body.height());
        const QRectF shown(0, (number - 1) * body.height(), body.width(), body.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = shown;
        // The clip is in document coordinates, since the painter is already shifted; it keeps
        // neighbouring slices out of the header and footer bands.
        painter.setClipRect(shown);
        document.documentLayout()->draw(&painter, context);
        // Removes shift and clip, which the next page's header must not inherit.
        painter.restore();
    }
}

void PrintHexDump(const HexDumpPrint &print, QWidget *parent)
{
    QPrinter printer;
    QPrintPreviewDialog preview(&printer, parent);
    // The signal can come repeatedly, for the preview and again for printing, so the pages are
    // rendered anew each time. Capturing print by reference works because exec() returns only
    // after the preview is closed.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&print](QPrinter *target) { RenderHexDump(*target, print); });
    preview.exec();
}
