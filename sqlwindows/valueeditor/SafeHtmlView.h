#pragma once

#include <QTextBrowser>
#include <QUrl>

// Shows an HTML value as a document and nothing more: it runs no scripts (the text engine has
// none), follows no link and loads no resource, remote or local, so a value cannot make the
// program reach out or read a file.
class SafeHtmlView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit SafeHtmlView(QWidget *parent = nullptr);

    QVariant loadResource(int type, const QUrl &name) override;

Q_SIGNALS:
    void resourceRefused(const QUrl &name);
};
