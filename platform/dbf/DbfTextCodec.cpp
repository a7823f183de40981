#include "platform/dbf/DbfTextCodec.h"

#include "platform/data/DataError.h"

DbfTextCodec::DbfTextCodec(const QByteArray &codecName)
    : m_encoder(std::in_place, codecName.constData(), QStringConverter::Flag::Stateless)
    , m_decoder(std::in_place, codecName.constData(), QStringConverter::Flag::Stateless)
{
    if (!m_encoder->isValid() || !m_decoder->isValid())
        throw DataError(QStringLiteral("The code page %1 is not available.").arg(QString::fromLatin1(codecName)));
}

QByteArray DbfTextCodec::encode(const QString &text) const
{
    return m_encoder ? QByteArray(m_encoder->encode(text)) : text.toUtf8();
}

QString DbfTextCodec::decode(QByteArrayView bytes) const
{
    return m_decoder ? QString(m_decoder->decode(bytes)) : QString::fromUtf8(bytes);
}
