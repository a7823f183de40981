#pragma once

#include "platform/grid/GridPrinter.h"
#include "shell/dialogs/SharedFileDialog.h"

#include <QObject>
#include <QPageLayout>
#include <memory>

class QPrinter;
class QWidget;

// The preference CBColorMode's items in order: "Color", "Black-White", "Grayscale".
enum class PrintColorMode { Color, BlackWhite, Grayscale };

// How the shared editor printer prints; the editor print routine applies it to its printer.
struct EditorPrintSettings
{
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString headerFooterFont = QStringLiteral("Courier New");
    int copies = 1;
    bool wordWrap = true;
    bool lineNumbers = false;
    PrintColorMode colorMode = PrintColorMode::Color;
};

// The shared dialogs: the open and save dialogs, the printer with its set-up dialog, and the
// settings of the editor printer.
class TDM_Dlg : public QObject
{
    Q_OBJECT

public:
    explicit TDM_Dlg(QObject *parent = nullptr);
    ~TDM_Dlg() override;

    // The printer the set-up dialog configures and the grid and editor printers print on.
    QPrinter &printer();
    // The printer set-up dialog; false when cancelled.
    bool ExecutePrinterSetupDialog(QWidget *parent = nullptr);
    // Applies the printing preferences to the editor printer; shows the printer set-up dialog
    // when the preferences ask for it and ends the action silently when it is cancelled.
    void InitSyntPrinterPreference();

    SharedFileDialog OpenDialog1{SharedFileDialog::Kind::Open};
    SharedFileDialog SaveDialog1{SharedFileDialog::Kind::Save};
    GridPrinter PrintDBGridEh1;
    EditorPrintSettings ecSyntPrinter1;

private:
    std::unique_ptr<QPrinter> m_printer;
};

extern TDM_Dlg *DM_Dlg;
