#include "platform/oracle/emulator/database/SqlArea.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QtEndian>

SqlIdentity SqlIdentity::of(const QString &text)
{
    // The digest of the text with its terminating zero; its second half gives the ids, as the
    // server derives them, and its first half the address.
    QByteArray bytes = text.toUtf8();
    bytes.append('\0');
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    const auto *data = reinterpret_cast<const uchar *>(digest.constData());
    const quint32 high = qFromLittleEndian<quint32>(data + 8);
    const quint32 low = qFromLittleEndian<quint32>(data + 12);
    quint64 value = (quint64(high) << 32) | low;
    static constexpr char alphabet[] = "0123456789abcdfghjkmnpqrstuvwxyz";
    QString sqlId(13, u'0');
    for (int i = 12; i >= 0; --i, value >>= 5)
        sqlId[i] = QLatin1Char(alphabet[value & 31]);
    return {sqlId, qint64(low), digest.left(8)};
}

SqlAreaEntry *SqlArea::find(const QString &text)
{
    const auto it = m_byText.constFind(text);
    return it == m_byText.cend() ? nullptr : &*it.value();
}

void SqlArea::use(const QString &text, int commandType, const QString &schema)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QMutexLocker lock(&m_mutex);
    if (const auto it = m_byText.constFind(text); it != m_byText.cend()) {
        m_entries.splice(m_entries.begin(), m_entries, it.value());
        m_entries.front().lastActiveMs = now;
        return;
    }
    if (m_entries.size() >= Capacity) {
        m_byText.remove(m_entries.back().text);
        m_entries.pop_back();
    }
    m_entries.push_front({text, SqlIdentity::of(text), commandType, schema, 0, 0, 0, now, now});
    m_byText.insert(text, m_entries.begin());
}

void SqlArea::noteExecution(const QString &text, qint64 rows, qint64 elapsedMicros)
{
    const QMutexLocker lock(&m_mutex);
    if (SqlAreaEntry *entry = find(text)) {
        ++entry->executions;
        entry->rowsProcessed += rows;
        entry->elapsedMicros += elapsedMicros;
    }
}

void SqlArea::addRows(const QString &text, qint64 rows)
{
    const QMutexLocker lock(&m_mutex);
    if (SqlAreaEntry *entry = find(text))
        entry->rowsProcessed += rows;
}

QList<SqlAreaEntry> SqlArea::entries() const
{
    const QMutexLocker lock(&m_mutex);
    return QList<SqlAreaEntry>(m_entries.cbegin(), m_entries.cend());
}
