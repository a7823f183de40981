/*
 * Gives export workers their common steps: opening the row query, choosing the output, counting
 * rows and closing the output. A worker opens its output with openOutput() and calls rowExported()
 * after each row. It then ends with finishOutput(), with keepBrokenOutput() after a Break, or with
 * keepOutputUpTo() after a failure. Either the buffer or the file exists, and the closing steps go
 * by which one it is. Failures gather in ErrMsg as text.
 */
#include "tools/export/TBaseExportTread.h"

#include "core/errors/Error.h"
#include "core/zip/ZipFile.h"
#include "platform/data/DataError.h"
#include "platform/data/DurableFile.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/query/OracleQuery.h"

#include <QBuffer>
#include <QFile>

namespace {

constexpr int kExportFetchRows = 1000;
constexpr qint64 kProgressEveryRows = 1000;

} // namespace

TBaseExportTread::TBaseExportTread(OracleSession &session, ExportOutput output, QString where)
    : AWhere(std::move(where))
    , m_session(session)
    , m_output(std::move(output))
{
}

TBaseExportTread::~TBaseExportTread() = default;

QString TBaseExportTread::whereClause(const QString &whereText)
{
    // The trimmed copy just decides whether there is a condition; the text itself is appended
    // unchanged. "id > 5" gives " where id > 5", and a text of blanks gives nothing.
    QString text = whereText;
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text.isEmpty() ? QString() : QStringLiteral(" where ") + whereText;
}

std::unique_ptr<OracleQuery> TBaseExportTread::newQuery(const QString &sql) const
{
    auto query = std::make_unique<OracleQuery>(&m_session);
    query->setSql(sql);
    query->setUniDirectional(true);
    query->setFetchRows(kExportFetchRows);
    return query;
}

std::unique_ptr<OracleQuery> TBaseExportTread::openTableQuery(const QString &selectList, const QString &tableName)
{
    const QString sql = QStringLiteral("select ") + selectList + QStringLiteral(" from ") + tableName + AWhere;
    std::unique_ptr<OracleQuery> query = newQuery(sql);
    try {
        query->open();
    } catch (...) {
        ErrMsg = failureText(std::current_exception()) + QStringLiteral("\r\n\r\n") + sql;
        return nullptr;
    }
    return query;
}

QStringList TBaseExportTread::fieldNamesOf(const OracleQuery &query)
{
    QStringList names;
    for (int field = 0; field < query.fieldCount(); ++field)
        names.append(query.field(field).name());
    return names;
}

bool TBaseExportTread::rowExported(qint64 rows)
{
    // Expects the count including the current row: 2000 sends a signal, 2001 does not.
    if (rows % kProgressEveryRows == 0)
        Q_EMIT ExportedRows(rows);
    // Recorded here and not in Break(), so a Break that comes after the last row's check leaves
    // broken() false.
    m_broken = isInterruptionRequested();
    return !m_broken;
}

QString TBaseExportTread::brokenOutputText() const
{
    if (m_output.toClipboard)
        return QStringLiteral("Nothing was copied to the clipboard.");
    return QStringLiteral("The file \"%1\" holds the rows written before the break.").arg(m_output.fileName);
}

QIODevice &TBaseExportTread::openOutput(const QByteArray &start)
{
    if (m_output.toClipboard) {
        m_clipboard = std::make_unique<QBuffer>();
        m_clipboard->open(QIODevice::WriteOnly);
        return *m_clipboard;
    }
    m_file = std::make_unique<DurableFile>(m_output.fileName);
    // m_file stays set when this throws, so outputFailureText() can still ask it for the cause.
    if (!m_file->open() || !m_file->write(start))
        throw DataError(m_file->failure());
    return m_file->device();
}

void TBaseExportTread::finishOutput()
{
    if (m_clipboard) {
        // What is written to the buffer has to be UTF-8, whatever encoding a file export uses.
        ClipboardText = QString::fromUtf8(m_clipboard->data());
        return;
    }
    keepBrokenOutput();
    // An error already in ErrMsg, from putting the file in place or from before, means no packing.
    if (ErrMsg.isEmpty())
        packOutput();
}

void TBaseExportTread::keepBrokenOutput()
{
    if (m_file && !m_file->finish())
        ErrMsg = m_file->failure();
}

qint64 TBaseExportTread::outputPosition() const
{
    if (m_clipboard)
        return m_clipboard->pos();
    return m_file ? m_file->position() : 0;
}

bool TBaseExportTread::keepOutputUpTo(qint64 size)
{
    // Covers the clipboard, an output never opened and a failure before the first whole part.
    // ErrMsg is left as it was.
    if (!m_file || size <= 0)
        return false;
    // The tail is cut before finish(), because finish() is what puts the file in its final place.
    if (!m_file->truncate(size) || !m_file->finish()) {
        ErrMsg = m_file->failure();
        return false;
    }
    return true;
}

QString TBaseExportTread::outputFailureText(const std::exception_ptr &failure)
{
    // The file's own failure comes first, as the exception may be just a later effect of it.
    if (m_file && m_file->failed())
        return m_file->failure();
    return failureText(failure);
}

void TBaseExportTread::packOutput()
{
    if (!m_output.zip || !QFile::exists(m_output.fileName))
        return;
    Q_EMIT Compressing();
    try {
        CreateZipFile(m_output.fileName);
    } catch (...) {
        ErrMsg = failureText(std::current_exception());
    }
}

QString TBaseExportTread::failureText(const std::exception_ptr &failure)
{
    // Rethrown so that the catch clauses can sort it by type. The pointer must hold an exception;
    // a null one is not allowed here.
    try {
        std::rethrow_exception(failure);
    } catch (const OracleError &error) {
        return error.message();
    } catch (const DataError &error) {
        return error.message();
    } catch (const Error &error) {
        return error.message();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    }
}
