/*
 * Prints the whole text of an editor through a QsciPrinter set up from the shared printer and the
 * print preferences. Line numbers and colours are taken from the editor itself, so its margins and
 * print colour mode are changed for the time of printing and put back by a scope guard.
 */
#include "shell/dialogs/EditorPrinting.h"

#include "platform/editor/Scintilla.h"
#include "shell/dialogs/TDM_Dlg.h"

// The Qsci header uses these plain Qt keywords, so they are defined just around its include.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qsciprinter.h>
#undef signals
#undef slots

#include <QList>
#include <QScopeGuard>
#include <utility>

namespace {

// The editor printer takes over what the shared printer was set up with.
void takeSetUp(QsciPrinter &printer, const QPrinter &setUp)
{
    printer.setPrinterName(setUp.printerName());
    printer.setOutputFormat(setUp.outputFormat());
    printer.setOutputFileName(setUp.outputFileName());
    printer.setPageLayout(setUp.pageLayout());
    printer.setCopyCount(setUp.copyCount());
    printer.setDuplex(setUp.duplex());
}

} // namespace

void PrintEditorText(QsciScintilla &editor)
{
    if (!DM_Dlg)
        return;
    DM_Dlg->InitSyntPrinterPreference();
    const EditorPrintSettings &settings = DM_Dlg->ecSyntPrinter1;

    QsciPrinter printer;
    takeSetUp(printer, DM_Dlg->printer());
    printer.setWrapMode(settings.wordWrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    // Black and white also prints in grey scale here; the difference is made by the editor's print
    // colour mode below.
    printer.setColorMode(settings.colorMode == PrintColorMode::Color ? QPrinter::Color : QPrinter::GrayScale);

    // The component prints line numbers exactly when a number margin shows; the editor's own margins and
    // print colours come back afterwards.
    QList<std::pair<int, int>> margins; // type and width of each
    for (int margin = 0; margin < editor.margins(); ++margin)
        margins.append({editor.marginType(margin), editor.marginWidth(margin)});
    const long colourMode = editor.SendScintilla(QsciScintilla::SCI_GETPRINTCOLOURMODE);
    // Set up before the first change, so that the editor is restored however the function is left.
    const auto restore = qScopeGuard([&] {
        for (int margin = 0; margin < margins.size(); ++margin) {
            editor.setMarginType(margin, QsciScintilla::MarginType(margins.at(margin).first));
            editor.setMarginWidth(margin, margins.at(margin).second);
        }
        editor.SendScintilla(QsciScintilla::SCI_SETPRINTCOLOURMODE, colourMode);
    });
    // All number margins are hidden first, so none prints when line numbers are off; margin 0 then
    // takes that role when they are on.
    for (int margin = 0; margin < margins.size(); ++margin) {
        if (margins.at(margin).first == QsciScintilla::NumberMargin)
            editor.setMarginWidth(margin, 0);
    }
    if (settings.lineNumbers) {
        editor.setMarginType(0, QsciScintilla::NumberMargin);
        // The text sets the width: room for five digits.
        editor.setMarginWidth(0, QStringLiteral("00000"));
    }
    editor.SendScintilla(QsciScintilla::SCI_SETPRINTCOLOURMODE,
                         settings.colorMode == PrintColorMode::BlackWhite ? QsciScintilla::SC_PRINT_BLACKONWHITE
                                                                          : QsciScintilla::SC_PRINT_NORMAL);
    printer.printRange(&editor);
}
