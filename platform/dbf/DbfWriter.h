#pragma once

#include "platform/data/DurableFile.h"
#include "platform/dbf/DbfCodePages.h"
#include "platform/dbf/DbfField.h"
#include "platform/dbf/DbfTextCodec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

// Writes a dBASE III table, with its memo file when a field is a memo. Text is UTF-8, which the
// table declares in a ".cpg" file beside it (the code-page byte of the header names no UTF-8), or,
// in the OEM form, text in the code page's DOS page, named by the header's code-page byte (no
// ".cpg"; a character the page lacks becomes "?"). The files appear only when finish() succeeds; a
// failed or abandoned write leaves any former files.
class DbfWriter
{
public:
    DbfWriter(const QString &fileName, QList<DbfField> fields, std::optional<DbfCodePage> oem = std::nullopt);
    ~DbfWriter();
    DbfWriter(const DbfWriter &) = delete;
    DbfWriter &operator=(const DbfWriter &) = delete;

    // Values in field order; an invalid QVariant is null (blank). Text, numbers, QDate/QDateTime
    // and bool as their fields need them. A value that does not fit its field is an error naming it.
    void appendRecord(const QVariantList &values);
    void finish();

    static QString memoFileName(const QString &fileName);
    static QString codePageFileName(const QString &fileName);

private:
    QByteArray fieldBytes(const DbfField &field, const QVariant &value);
    QByteArray memoReference(const QString &text);
    void writeHeader(quint32 records);
    // Throws the file's failure as a DataError unless `done`.
    static void check(bool done, const DurableFile &file);

    QString m_fileName;
    QList<DbfField> m_fields;
    int m_recordSize = 1;
    quint32 m_records = 0;
    DurableFile m_table;
    std::unique_ptr<DurableFile> m_memo;
    quint32 m_nextMemoBlock = 1;
    std::optional<DbfCodePage> m_oem;
    DbfTextCodec m_codec;
};

// DBF field names from column names: ASCII letters, digits and "_" (others become "_"), upper case,
// at most 10 characters, made unique by a numbered tail where the cut names collide.
QStringList DbfFieldNames(const QStringList &names);
