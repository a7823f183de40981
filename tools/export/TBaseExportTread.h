#pragma once

#include <QString>
#include <QStringList>
#include <QThread>
#include <exception>
#include <memory>
#include <optional>

class OracleQuery;
class OracleSession;
class DurableFile;
class QBuffer;
class QIODevice;

// Where a threaded table export goes: a file, written anew, or a text for the clipboard.
struct ExportOutput
{
    QString fileName;
    bool toClipboard = false;
    bool zip = false; // the file packed beside it afterwards
};

// What the table export workers share. They get their inputs as plain values, read rows on a
// one-directional query of their own on the given session, report progress by queued signals and stop
// at their next check after Break. The window reads ErrMsg and ClipboardText once finished() is in.
class TBaseExportTread : public QThread
{
    Q_OBJECT

public:
    TBaseExportTread(OracleSession &session, ExportOutput output, QString where);
    ~TBaseExportTread() override;

    // " where " + the text, or nothing for a text that is empty once trimmed at the right.
    static QString whereClause(const QString &whereText);

    // Asks the worker to stop after the current row.
    void Break() { requestInterruption(); }
    const ExportOutput &output() const { return m_output; }
    static QStringList fieldNamesOf(const OracleQuery &query);

    // Whether Break stopped the export before its last row (read once finished() is in).
    bool broken() const { return m_broken; }
    // What the output holds after a Break, for the window's message.
    virtual QString brokenOutputText() const;

    const QString AWhere;
    QString ErrMsg;
    // The finished text of an export to the clipboard that reached its final write.
    std::optional<QString> ClipboardText;

Q_SIGNALS:
    void ExportedRows(qint64 rows);
    void Compressing();

protected:
    // A query of the worker's own on the session: one-directional, a page of 1000 rows a fetch.
    std::unique_ptr<OracleQuery> newQuery(const QString &sql) const;
    // The table's rows opened on a new query; nothing, with the failure and the statement in ErrMsg,
    // when the server refuses it.
    std::unique_ptr<OracleQuery> openTableQuery(const QString &selectList, const QString &tableName);
    // Counts an exported row (progress every 1000); false once Break was asked.
    bool rowExported(qint64 rows);
    // For the clipboard, a buffer; else a temporary file beside the file, which takes its place whole in
    // finishOutput() or keepBrokenOutput(), so an export that fails leaves the former file as it was.
    // `start` goes first into a file.
    QIODevice &openOutput(const QByteArray &start);
    // Hands the clipboard text over, or puts the file in place and packs it when asked. Failures go to
    // ErrMsg.
    void finishOutput();
    // After a Break: the file with the rows written so far takes the former file's place, unpacked.
    void keepBrokenOutput();
    // Where the output's next write goes: the size of what was written so far.
    qint64 outputPosition() const;
    // After a failure: the file's first `size` bytes (whole parts written before it) take the former
    // file's place, unpacked; with nothing to keep the former file stays. True when a file was kept.
    bool keepOutputUpTo(qint64 size);
    // The message of the exception being handled; a failed write to the file names it and its cause.
    QString outputFailureText(const std::exception_ptr &failure);
    // Packs the written file beside it when asked. Failures go to ErrMsg.
    void packOutput();
    // The message of the exception being handled.
    static QString failureText(const std::exception_ptr &failure);

private:
    OracleSession &m_session;
    const ExportOutput m_output;
    bool m_broken = false;
    std::unique_ptr<QBuffer> m_clipboard;
    std::unique_ptr<DurableFile> m_file;
};
