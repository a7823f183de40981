#include "tools/export/TBaseExportTread.h"

#include "core/errors/Error.h"
#include "core/zip/ZipFile.h"
#include "platform/data/DataError.h"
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

QString TBaseExportTread::whereClause(const QString &whereText)
{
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
    if (rows % kProgressEveryRows == 0)
        Q_EMIT ExportedRows(rows);
    m_broken = isInterruptionRequested();
    return !m_broken;
}

QString TBaseExportTread::brokenOutputText() const
{
    if (m_output.toClipboard)
        return QStringLiteral("Nothing was copied to the clipboard.");
    return QStringLiteral("The file \"%1\" holds the rows written before the break.").arg(m_output.fileName);
}

std::unique_ptr<QIODevice> TBaseExportTread::openOutput(const QByteArray &start) const
{
    if (m_output.toClipboard) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->open(QIODevice::WriteOnly);
        return buffer;
    }
    auto file = std::make_unique<QFile>(m_output.fileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DataError(QStringLiteral("Cannot create the file \"%1\": %2").arg(m_output.fileName, file->errorString()));
    if (file->write(start) != start.size())
        throw DataError(QStringLiteral("Cannot write the file \"%1\": %2").arg(m_output.fileName, file->errorString()));
    return file;
}

void TBaseExportTread::finishOutput(QIODevice &device)
{
    if (m_output.toClipboard) {
        ClipboardText = QString::fromUtf8(static_cast<QBuffer &>(device).data());
        return;
    }
    auto &file = static_cast<QFile &>(device);
    file.close();
    if (file.error() != QFileDevice::NoError) {
        ErrMsg = QStringLiteral("Cannot write the file \"%1\": %2").arg(m_output.fileName, file.errorString());
        return;
    }
    packOutput();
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
