#include "platform/data/DisplayFormatting.h"

#include <QMutex>

namespace {

QMutex &formattingMutex()
{
    static QMutex mutex;
    return mutex;
}

std::shared_ptr<const DisplayFormatting> &installedFormatting()
{
    static std::shared_ptr<const DisplayFormatting> formatting;
    return formatting;
}

} // namespace

std::shared_ptr<const DisplayFormatting> DisplayFormatting::current()
{
    const QMutexLocker lock(&formattingMutex());
    return installedFormatting();
}

void DisplayFormatting::install(std::shared_ptr<const DisplayFormatting> formatting)
{
    const QMutexLocker lock(&formattingMutex());
    installedFormatting() = std::move(formatting);
}

QString DisplayFormatting::dateText(QDate date) const
{
    QString text;
    appendDateText(text, date);
    return text;
}

QString DisplayFormatting::timeText(QTime time) const
{
    QString text;
    appendTimeText(text, time);
    return text;
}
