// The error dialog's text: escaping and the links of message codes.
#include "FuzzSupport.h"

#include "core/messages/ErrorTextFormat.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    const QString text = fuzzText(data, size);
    QString html = FormatErrorTextHtml(text);
    // Server text is never markup: without the line breaks and code links the formatter adds, no tag is left.
    static const QRegularExpression added(QStringLiteral(R"(<br>|</a>|<a href="[^"<>]*" style="[^"<>]*">)"));
    html.remove(added);
    FUZZ_CHECK(!html.contains(u'<') && !html.contains(u'>'));
    FUZZ_CHECK(ErrorCodeSearchUrl(text.left(64)).isValid());
    return 0;
}
