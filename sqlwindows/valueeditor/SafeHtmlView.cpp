#include "sqlwindows/valueeditor/SafeHtmlView.h"

SafeHtmlView::SafeHtmlView(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    document()->setDefaultFont(font);
}

QVariant SafeHtmlView::loadResource(int, const QUrl &name)
{
    Q_EMIT resourceRefused(name);
    // An empty value, not a null one: on a null answer the document would read a local file itself.
    return QByteArray();
}
