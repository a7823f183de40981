#include "sqlwindows/valueeditor/HexBytesModel.h"

#include <QMap>

namespace {

QChar shownChar(char byte)
{
    const auto code = static_cast<unsigned char>(byte);
    return code >= 0x20 && code < 0x7F ? QChar(code) : QChar(u'.');
}

} // namespace

HexBytesModel::HexBytesModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void HexBytesModel::setBytes(const QByteArray &bytes)
{
    beginResetModel();
    m_bytes = bytes;
    endResetModel();
}

qint64 HexBytesModel::offsetOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() >= BytesPerRow)
        return -1;
    const qint64 offset = qint64(index.row()) * BytesPerRow + index.column();
    return offset < m_bytes.size() ? offset : -1;
}

int HexBytesModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int((m_bytes.size() + BytesPerRow - 1) / BytesPerRow);
}

int HexBytesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : BytesPerRow + 1;
}

QString HexBytesModel::rowText(int row) const
{
    QString text;
    const qint64 start = qint64(row) * BytesPerRow;
    for (qint64 i = start; i < std::min<qint64>(start + BytesPerRow, m_bytes.size()); ++i)
        text.append(shownChar(m_bytes.at(i)));
    return text;
}

QVariant HexBytesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.column() == TextColumn)
        return role == Qt::DisplayRole ? QVariant(rowText(index.row())) : QVariant();
    const qint64 offset = offsetOf(index);
    if (offset < 0 || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return QStringLiteral("%1").arg(static_cast<unsigned char>(m_bytes.at(offset)), 2, 16, QLatin1Char('0')).toUpper();
}

bool HexBytesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const qint64 offset = offsetOf(index);
    if (role != Qt::EditRole || offset < 0 || m_readOnly)
        return false;
    const QString text = value.toString().trimmed();
    bool ok = false;
    const uint byte = text.toUInt(&ok, 16);
    if (!ok || text.size() > 2 || byte > 0xFF)
        return false;
    m_bytes[offset] = char(byte);
    Q_EMIT dataChanged(index, index);
    Q_EMIT dataChanged(this->index(index.row(), TextColumn), this->index(index.row(), TextColumn));
    Q_EMIT bytesEdited();
    return true;
}

Qt::ItemFlags HexBytesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!m_readOnly && offsetOf(index) >= 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant HexBytesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QStringLiteral("%1").arg(qint64(section) * BytesPerRow, 8, 16, QLatin1Char('0')).toUpper();
    return section == TextColumn ? QString() : QStringLiteral("%1").arg(section, 2, 16, QLatin1Char('0')).toUpper();
}

QString HexBytesModel::dumpLinePrefix(int row) const
{
    return headerData(row, Qt::Vertical, Qt::DisplayRole).toString() + QLatin1String("  ");
}

QList<int> HexBytesModel::dumpRangesOf(const QModelIndexList &cells) const
{
    QMap<int, QList<int>> columnsOfRow;
    for (const QModelIndex &cell : cells)
        if (offsetOf(cell) >= 0)
            columnsOfRow[cell.row()].append(cell.column());
    QList<int> ranges;
    int lineStart = 0;
    for (int row = 0; row < rowCount(); ++row) {
        const int cellsStart = lineStart + int(dumpLinePrefix(row).size());
        for (const int column : columnsOfRow.value(row))
            ranges << cellsStart + column * 3 << 2; // two digits and a blank a cell
        lineStart = cellsStart + BytesPerRow * 3 + 1 + int(rowText(row).size()) + 1;
    }
    return ranges;
}

QString HexBytesModel::dumpText() const
{
    QString text;
    for (int row = 0; row < rowCount(); ++row) {
        text += dumpLinePrefix(row);
        for (int column = 0; column < BytesPerRow; ++column) {
            const QString cell = data(index(row, column), Qt::DisplayRole).toString();
            text += (cell.isEmpty() ? QStringLiteral("  ") : cell) + QLatin1Char(' ');
        }
        text += QLatin1Char(' ') + rowText(row) + QLatin1Char('\n');
    }
    return text;
}
