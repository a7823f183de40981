#pragma once

#include <QAbstractTableModel>
#include <QByteArray>

// Bytes as a hex dump: 16 bytes a row, each byte a cell of two hex digits, and a last column with
// the row's bytes as characters. A byte cell takes a new value as one or two hex digits; anything
// else is refused. The model edits its own copy; `bytes()` gives it back.
class HexBytesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int BytesPerRow = 16;
    static constexpr int TextColumn = BytesPerRow;

    explicit HexBytesModel(QObject *parent = nullptr);

    void setBytes(const QByteArray &bytes);
    const QByteArray &bytes() const { return m_bytes; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // The byte offset of a byte cell, or -1.
    qint64 offsetOf(const QModelIndex &index) const;
    // The whole dump as text, one row a line with its offset, for printing.
    QString dumpText() const;
    // Where the given byte cells stand in dumpText(): start, length pairs of their two hex digits.
    QList<int> dumpRangesOf(const QModelIndexList &cells) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void bytesEdited();

private:
    QString rowText(int row) const;
    // The start of a dump line up to its first byte cell: the row's offset and two blanks.
    QString dumpLinePrefix(int row) const;

    QByteArray m_bytes;
    bool m_readOnly = false;
};
