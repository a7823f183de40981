#include "platform/grid/export/TDBGridEhExport.h"

#include "platform/data/DataError.h"
#include "platform/data/DurableFile.h"
#include "platform/data/FieldValue.h"

#include <QBuffer>

namespace {

constexpr qsizetype FlushBytes = 256 * 1024;

} // namespace

void TDBGridEhExport::ExportToStream(QIODevice &stream, GridExportSource &source)
{
    m_stream = &stream;
    m_buffer.clear();
    m_buffer.reserve(FlushBytes * 2);
    if (bUnicode)
        m_buffer.append("\xFF\xFE", 2);
    try {
        ExportRows(source);
    } catch (const ExportBroken &) {
        // The rows written so far are whole: they stay.
        Flush();
        throw;
    }
    Flush();
}

void TDBGridEhExport::ExportRows(GridExportSource &source)
{
    m_source = &source;
    m_rows = 0;
    m_textWriter = DisplayTextWriter();
    WritePrefix();
    while (source.next()) {
        // The stream takes whole records only, so that a broken export leaves no cut line.
        m_inRecord = true;
        WriteRecord();
        m_inRecord = false;
        if (m_buffer.size() >= FlushBytes)
            Flush();
        ++m_rows;
        if (rowWritten && !rowWritten(m_rows))
            throw ExportBroken();
    }
    WriteSuffix();
}

void TDBGridEhExport::ExportToFile(const QString &fileName, GridExportSource &source)
{
    DurableFile file(fileName);
    if (!file.open())
        throw DataError(file.failure());
    try {
        ExportToStream(file.device(), source);
    } catch (const DataError &) {
        // The stream says only "Cannot write the export"; the file's failure names the file too.
        if (file.failed())
            throw DataError(file.failure());
        throw;
    }
    if (!file.finish())
        throw DataError(file.failure());
}

QString TDBGridEhExport::ExportToText(GridExportSource &source)
{
    const bool unicode = bUnicode;
    bUnicode = false;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        ExportToStream(buffer, source);
    } catch (...) {
        bUnicode = unicode;
        throw;
    }
    bUnicode = unicode;
    return QString::fromUtf8(buffer.data());
}

void TDBGridEhExport::Write(QStringView text)
{
    if (bUnicode) {
        m_buffer.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    } else {
        // Encoded straight into the buffer, no byte array a cell: ASCII byte by byte, the rest
        // through the encoder.
        const qsizetype at = m_buffer.size();
        m_buffer.resize(at + text.size());
        char *out = m_buffer.data() + at;
        qsizetype ascii = 0;
        while (ascii < text.size() && text[ascii].unicode() < 0x80) {
            out[ascii] = char(text[ascii].unicode());
            ++ascii;
        }
        if (ascii < text.size()) {
            const QStringView rest = text.sliced(ascii);
            m_buffer.resize(at + ascii + m_utf8.requiredSpace(rest.size()));
            m_buffer.truncate(m_utf8.appendToBuffer(m_buffer.data() + at + ascii, rest) - m_buffer.constData());
        }
    }
    if (!m_inRecord && m_buffer.size() >= FlushBytes)
        Flush();
}

void TDBGridEhExport::Flush()
{
    if (m_buffer.isEmpty())
        return;
    if (m_stream->write(m_buffer) != m_buffer.size())
        throw DataError(QStringLiteral("Cannot write the export: %1").arg(m_stream->errorString()));
    m_buffer.resize(0); // keeps its room for the next rows
}

QStringView TDBGridEhExport::shownText(FieldKind kind, const FieldCell &value)
{
    if (value.form == FieldCell::Form::Text)
        return value.text;
    m_shownText.resize(0); // keeps its room
    m_textWriter.append(m_shownText, kind, value);
    return m_shownText;
}
