#pragma once

#include "platform/data/DisplayTextWriter.h"
#include "platform/grid/export/GridExportSource.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <atomic>
#include <functional>

class QIODevice;

// The line break of every text format the exporters write.
inline const QString CrLf = QStringLiteral("\r\n");

// The base of every grid exporter. ExportToStream calls WritePrefix, then WriteRecord once per row
// of the source, then WriteSuffix; WriteRecord reads the current row through value() and text().
// Text goes out as UTF-8, or as UTF-16 little-endian with its byte-order mark when bUnicode is on,
// so that readers recognise it.
class TDBGridEhExport
{
public:
    TDBGridEhExport() = default;
    TDBGridEhExport(const TDBGridEhExport &) = delete;
    TDBGridEhExport &operator=(const TDBGridEhExport &) = delete;
    virtual ~TDBGridEhExport() = default;

    bool bUnicode = false;
    // A title row first, in the formats that have one.
    bool columnTitles = true;

    // Asked after each row with the number written so far; false ends the export with ExportBroken.
    std::function<bool(qint64 rows)> rowWritten;

    // A broken export (ExportBroken) leaves the whole rows written before the break in the stream.
    void ExportToStream(QIODevice &stream, GridExportSource &source);
    // Writes a new file in one piece: an export that fails leaves any former file as it was.
    virtual void ExportToFile(const QString &fileName, GridExportSource &source);
    // The export as text, for the clipboard.
    QString ExportToText(GridExportSource &source);
    // False for formats that only a file can hold (they have no text form).
    virtual bool hasTextForm() const { return true; }

protected:
    // Runs prefix, rows and suffix; for exporters that write their file themselves (no stream).
    void ExportRows(GridExportSource &source);
    virtual void WritePrefix() {}
    virtual void WriteRecord() = 0;
    virtual void WriteSuffix() {}

    void Write(QStringView text);
    void Write(const QString &text) { Write(QStringView(text)); }
    const QList<GridExportColumn> &columns() const { return m_source->columns(); }
    QVariant value(int column) const { return m_source->value(column); }
    FieldCell cell(int column) const { return m_source->cell(column); }
    // The value as the grid shows it; empty for null.
    QString text(int column) { return shownText(columns().at(column).kind, cell(column)).toString(); }
    // The same for a cell of the column kind, valid until the next call.
    QStringView shownText(FieldKind kind, const FieldCell &value);
    qint64 rowsWritten() const { return m_rows; }
    // Everything written so far is in the stream.
    void Flush();
    QIODevice &stream() const { return *m_stream; }

private:
    QIODevice *m_stream = nullptr;
    GridExportSource *m_source = nullptr;
    QByteArray m_buffer;
    DisplayTextWriter m_textWriter; // made anew for each export: the masks stay for all its rows
    QString m_shownText;
    // Stateless: a lone surrogate at the end of one piece is replaced there, not joined to the next.
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    qint64 m_rows = 0;
    bool m_inRecord = false;
};

// An export the user ended (Break).
class ExportBroken : public std::exception
{
public:
    const char *what() const noexcept override { return "Export broken"; }
};
