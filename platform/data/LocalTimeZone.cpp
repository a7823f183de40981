#include "platform/data/LocalTimeZone.h"

#include <QtGlobal>

#include <ctime>

void pinLocalTimeZone()
{
    if (!qEnvironmentVariableIsEmpty("TZ"))
        return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
}
