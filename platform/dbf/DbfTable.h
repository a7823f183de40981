#pragma once

#include "platform/data/DataSet.h"
#include "platform/dbf/DbfMemoFile.h"
#include "platform/dbf/DbfStructure.h"
#include "platform/dbf/DbfTextCodec.h"

#include <QFile>
#include <memory>
#include <optional>
#include <vector>

class DataSetDriver;

// A DBF table (dBASE III/IV, FoxPro; fields C, N, F, D, L and M with ".dbt" or ".fpt" memos) as a
// data set. Opening locks the file for this table alone (a second open, here or in another
// program that locks, is refused with a message) and reads every record in one pass; records
// marked deleted are left out and counted. Each row carries the number of the record it was read
// from in the read-only field recordFieldName(). Changes go to the file at once: a post rewrites
// the changed fields of its record in place, an append adds a record and counts it in the header,
// a delete sets the record's deletion mark.
//
// Text is decoded by what the file says: the header's code-page byte, else a ".cpg" file beside
// it, else the legacy code page given, or its DOS page when the OEM flag is set.
class DbfTable final : public DataSet
{
    Q_OBJECT

public:
    DbfTable(const QString &fileName, const QString &legacyCodePage, QObject *parent = nullptr);
    ~DbfTable() override;

    static QString recordFieldName() { return QStringLiteral("DBF$RECORD#"); }

    QString fileName() const { return m_fileName; }
    // The field's description in the header, for a field of this table's name.
    std::optional<DbfField> dbfField(const QString &name) const;
    // Records of the file marked deleted.
    int deletedCount() const { return m_deletedCount; }
    // Values of live records, when the table was opened, that are not what their field holds (an N field
    // with an exponent, an F field with "nan"): they read as NULL.
    int unreadableCount() const { return m_unreadableCount; }
    // The row holding a record (0-based), when it is a live one.
    std::optional<int> rowOfRecord(qint64 record) const;

    // Whether the text is in a DOS code page. When the file names its code page this follows it
    // and setOem is ignored; otherwise it chooses between the legacy page and its DOS page, for
    // what is read and written from then on.
    bool isOem() const { return m_oem; }
    bool fileNamesCodePage() const { return m_fileNamesCodePage; }
    void setOem(bool oem);

protected:
    void internalOpen() override;
    void internalClose() override;
    int storageRowCount() const override { return int(m_records.size()); }
    QVariant storageValue(int storageRow, int fieldIndex) const override;
    int storageAppend(const QVariantList &values) override;
    void storageUpdate(int storageRow, const QVariantList &values, const QVariantList &oldValues) override;
    void prepareStorageRemove(int storageRow) override;
    void storageRemove(int storageRow) override;

private:
    void readCodePage();
    void chooseCodec();
    void addFieldsOfColumns();
    void countUnreadableValues();
    QVariant decodeValue(const char *record, const DbfColumn &column) const;
    QVariant memoValue(QByteArrayView reference) const;
    QByteArray columnBytes(const DbfColumn &column, const QVariant &value);
    const char *recordData(quint32 record) const;
    void writeAt(qint64 offset, QByteArrayView bytes);
    void putRecord(quint32 record, const QByteArray &bytes);

    QString m_fileName;
    QString m_legacyCodePage;
    QFile m_file;
    std::unique_ptr<DbfMemoFile> m_memo;
    DbfStructure m_structure;
    QByteArray m_data; // the whole file as read, kept current with every write
    std::vector<quint32> m_records; // the live records, ascending: one per row
    std::vector<int> m_fieldColumns; // the column of each field but the last (the record number)
    int m_deletedCount = 0;
    int m_unreadableCount = 0;
    bool m_oem = false;
    bool m_fileNamesCodePage = false;
    std::optional<QByteArray> m_namedCodec; // from the file: a codec name, empty for UTF-8
    DbfTextCodec m_codec;
};

// A data driver that keeps a memory table on `table`: every row read, and each posted or deleted
// row written to the record it came from, found by its record number (so sorting and filtering
// the memory table never send a change elsewhere).
std::unique_ptr<DataSetDriver> DbfTableDriver(DbfTable &table);
