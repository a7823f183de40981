#include "platform/oracle/driver/DriverRegistry.h"

#include "platform/oracle/driver/OracleDriver.h"

#include <QHash>
#include <QMutex>

namespace {

struct Registry
{
    QMutex mutex;
    QHash<QString, std::shared_ptr<OracleDriver>> drivers;
    QString defaultName;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void DriverRegistry::registerDriver(std::shared_ptr<OracleDriver> driver)
{
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    const QString name = driver->name();
    r.drivers.insert(name, std::move(driver));
    if (r.defaultName.isEmpty())
        r.defaultName = name;
}

void DriverRegistry::unregisterDriver(const QString &name)
{
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    r.drivers.remove(name);
    if (r.defaultName == name)
        r.defaultName = r.drivers.isEmpty() ? QString() : r.drivers.constBegin().key();
}

void DriverRegistry::setDefaultDriver(const QString &name)
{
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    r.defaultName = name;
}

std::shared_ptr<OracleDriver> DriverRegistry::driver(const QString &name)
{
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    return r.drivers.value(name.isEmpty() ? r.defaultName : name);
}
