#pragma once

#include "platform/oracle/driver/OracleType.h"

#include <QVariant>

// A value as the driver interface hands it out for `type` (OracleType.h): fetched LOB columns
// become locators, out binds carry LOB content directly.
enum class LobForm { Locator, Content };
QVariant oracleValue(const QVariant &value, OracleType type, LobForm lobs);
