#pragma once

#include <QStringList>
#include <functional>
#include <optional>

class DictionaryReads;
class OracleQuery;

// The first column of a reference list the data module keeps for the connection (DM_SPR): loaded
// for the connection by `load` when reads run on the spot, else read for the request alone. A read
// that fails names nothing; a lost connection reaches the caller.
std::optional<QStringList> ReferenceList(DictionaryReads &reads, OracleQuery &list, const std::function<void()> &load);

// The database's users in the same way.
std::optional<QStringList> DatabaseUsers(DictionaryReads &reads);
