/*
 * Turns an error message into rich text whose message codes are links, and builds the web search
 * address for one code. The text goes through fixed steps: trim, HTML escape, link by regular
 * expression, recolour links, replace line breaks. The order matters: escaping after linking would
 * destroy the links, and linking needs the real line breaks to find the line starts. The compiled
 * pattern is built on first use and kept for later calls.
 */
#include "core/messages/ErrorTextFormat.h"

// Must be defined before pcre2.h is included; 16 matches the UTF-16 units of QString, so its
// buffers go to the library without conversion.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QUrlQuery>
#include <memory>
#include <stdexcept>

namespace {

// Prefixes of the Oracle products' message codes.
constexpr char16_t kCodePattern[] =
    u"^(ORA-|PLS-|OCI-|TNS-|IMP-|EXP-|PGA-|PGU-|SQL-|AMD-|AUD-|CLS-|DBV-|DGM-|DRG-|IMG-|KUP-|LCD-|LFI-|LPX-|LRM-|"
    u"LSX-|NCR-|NID-|NMP-|NNC-|NNF-|NNL-|NNO-|NPL-|NZE-|O2F-|O2I-|O2U-|PCB-|PCC-|PLW-|PRO-|QSM-|RMA-|UDE-|UDI-|"
    u"VID-)(\\d+)(\\:)";
// The colon ($3) stays outside the link: in "ORA-00942:" only "ORA-00942" is linked. The start
// must stay equal to kLinkStart filled with black, or colourLink finds nothing to recolour.
constexpr char16_t kLinkReplacement[] = u"<a href=\"$1$2\" style=\"color:black; text-decoration:none\">$1$2</a>$3";
// The start of a code link as the replacement writes it; escaped server text cannot contain it.
const QString kLinkStart = QStringLiteral("<a href=\"%1\" style=\"color:%2;");

struct CodeDeleter
{
    void operator()(pcre2_code *code) const { pcre2_code_free(code); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeDeleter>;

const pcre2_code *codePattern()
{
    // If the lambda throws, the static stays unset and the next call compiles again.
    static const CodePtr compiled = [] {
        std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> context(
            pcre2_compile_context_create(nullptr), &pcre2_compile_context_free);
        // A line may end with CR, LF or CRLF; each starts a new line for "^".
        pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);
        int errorCode = 0;
        PCRE2_SIZE errorOffset = 0;
        pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kCodePattern), PCRE2_ZERO_TERMINATED,
                                         PCRE2_MULTILINE, &errorCode, &errorOffset, context.get());
        if (!code)
            throw std::logic_error("message code pattern does not compile");
        return CodePtr(code);
    }();
    return compiled.get();
}

QString linkMessageCodes(const QString &text)
{
    const auto *subject = reinterpret_cast<PCRE2_SPTR>(text.utf16());
    const auto *replacement = reinterpret_cast<PCRE2_SPTR>(kLinkReplacement);
    const uint32_t options = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
    // A first guess at the size; the overflow option makes a too small buffer report the length it
    // needs.
    QString result(text.size() * 2 + 64, Qt::Uninitialized);
    PCRE2_SIZE length = static_cast<PCRE2_SIZE>(result.size());
    int rc = pcre2_substitute(codePattern(), subject, static_cast<PCRE2_SIZE>(text.size()), 0, options, nullptr,
                              nullptr, replacement, PCRE2_ZERO_TERMINATED,
                              reinterpret_cast<PCRE2_UCHAR *>(result.data()), &length);
    if (rc == PCRE2_ERROR_NOMEMORY) {
        // The first call told the needed length, terminating zero included.
        result.resize(static_cast<qsizetype>(length));
        rc = pcre2_substitute(codePattern(), subject, static_cast<PCRE2_SIZE>(text.size()), 0, options, nullptr,
                              nullptr, replacement, PCRE2_ZERO_TERMINATED,
                              reinterpret_cast<PCRE2_UCHAR *>(result.data()), &length);
    }
    // A negative count is an error, and the text then stays without links. Zero only means that no
    // code matched, and the result is a plain copy.
    if (rc < 0)
        return text;
    result.truncate(static_cast<qsizetype>(length));
    return result;
}

void colourLink(QString &html, const QString &code, const QString &colour)
{
    // The quote that closes the href keeps a shorter code such as ORA-009 from matching the link
    // of ORA-00942.
    html.replace(kLinkStart.arg(code, QStringLiteral("black")), kLinkStart.arg(code, colour));
}

} // namespace

QString FormatErrorTextHtml(const QString &text, const ErrorLinkStates &links)
{
    QString html = linkMessageCodes(text.trimmed().toHtmlEscaped());
    if (!links.hovered.isEmpty())
        colourLink(html, links.hovered, QStringLiteral("blue"));
    // A code that is both hovered and opened is blue by now, so the search for black misses it and
    // it stays blue.
    for (const QString &code : links.opened)
        colourLink(html, code, QStringLiteral("gray"));
    // CRLF goes first, otherwise it would give two breaks.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    html.replace(u'\r', QStringLiteral("<br>"));
    html.replace(u'\n', QStringLiteral("<br>"));
    return html.trimmed();
}

QUrl ErrorCodeSearchUrl(const QString &code)
{
    QUrl url(QStringLiteral("https://duckduckgo.com/"));
    QUrlQuery query;
    // Encoded up front, so that "&", "+" or "#" in the value cannot split or end the query.
    query.addQueryItem(QStringLiteral("q"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
    url.setQuery(query);
    return url;
}
