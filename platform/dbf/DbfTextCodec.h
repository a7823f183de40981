#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

// The text encoding of one DBF table: UTF-8, or a code page the text codecs know by name
// ("IBM850", "windows-1251"). Stateless: every value is converted on its own.
class DbfTextCodec
{
public:
    DbfTextCodec() = default; // UTF-8
    explicit DbfTextCodec(const QByteArray &codecName); // throws DataError when the codecs lack it

    bool isUtf8() const { return !m_encoder.has_value(); }
    QByteArray encode(const QString &text) const;
    QString decode(QByteArrayView bytes) const;

private:
    mutable std::optional<QStringEncoder> m_encoder;
    mutable std::optional<QStringDecoder> m_decoder;
};
