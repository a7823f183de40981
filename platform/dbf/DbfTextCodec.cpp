/*
 * Converts the text of one DBF table between QString and bytes, through the converter pair made
 * from a codec name, or as UTF-8 when the object was default-constructed and has no pair.
 */
#include "platform/dbf/DbfTextCodec.h"

#include "platform/data/DataError.h"

#include <algorithm>

DbfTextCodec::DbfTextCodec(const QByteArray &codecName)
    : m_encoder(std::in_place, codecName.constData(), QStringConverter::Flag::Stateless)
    , m_decoder(std::in_place, codecName.constData(), QStringConverter::Flag::Stateless)
{
    // Qt reports an unknown name only through isValid(), so it becomes an error here, before any
    // value is converted.
    if (!m_encoder->isValid() || !m_decoder->isValid())
        throw DataError(QStringLiteral("The code page %1 is not available.").arg(QString::fromLatin1(codecName)));
}

QByteArray DbfTextCodec::encode(const QString &text) const
{
    return m_encoder ? QByteArray(m_encoder->encode(text)) : text.toUtf8();
}

QString DbfTextCodec::decode(QByteArrayView bytes) const
{
    // Plain ASCII reads the same in every page these tables use, and most text is plain ASCII.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    return m_decoder ? QString(m_decoder->decode(bytes)) : QString::fromUtf8(bytes);
}
