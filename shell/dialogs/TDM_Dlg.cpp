#include "shell/dialogs/TDM_Dlg.h"

#include "core/errors/SilentAbort.h"
#include "core/settings/SettingsStore.h"

#include <QDialog>
#include <QPrintDialog>
#include <QPrinter>

TDM_Dlg *DM_Dlg = nullptr;

TDM_Dlg::TDM_Dlg(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DM_Dlg"));
    DM_Dlg = this;
}

TDM_Dlg::~TDM_Dlg()
{
    if (DM_Dlg == this)
        DM_Dlg = nullptr;
}

QPrinter &TDM_Dlg::printer()
{
    // Created on first use: looking up the system's printers is slow.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

bool TDM_Dlg::ExecutePrinterSetupDialog(QWidget *parent)
{
    QPrintDialog dialog(&printer(), parent);
    return dialog.exec() == QDialog::Accepted;
}

void TDM_Dlg::InitSyntPrinterPreference()
{
    const SettingsStore &preferences = Preferences();
    const int colorMode = preferences.integer(QStringLiteral("CBColorMode"));
    ecSyntPrinter1.colorMode = colorMode == 1   ? PrintColorMode::BlackWhite
                               : colorMode == 2 ? PrintColorMode::Grayscale
                                                : PrintColorMode::Color;
    ecSyntPrinter1.lineNumbers = preferences.boolean(QStringLiteral("CBPrintLineNumbers"));
    ecSyntPrinter1.wordWrap = preferences.boolean(QStringLiteral("CBWrapLinesWhilePrinting"));
    if (preferences.boolean(QStringLiteral("CBShowPrintDialog")) && !ExecutePrinterSetupDialog())
        throw SilentAbort();
}
