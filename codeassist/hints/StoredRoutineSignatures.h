#pragma once

#include <QStringList>
#include <optional>

class TDM;

class DictionaryReads;

// The signature lines ("function (a in number, ...)", one per overload) of the stored routines a
// name of one to three parts (dictionary case, no quotes) names, read in one dictionary query:
// - N: the connected user's stand-alone routine N;
// - A.B: member B of the SYS package A when the dictionary list knows A; else stand-alone B of
//   owner A with member B of the user's package A; else member B of package A of the owner of the
//   package body `scriptText` creates;
// - O.P.S: member S of package P of owner O.
// Nothing when not connected; std::nullopt while the query is not at hand (`reads`). The query's
// error reaches the caller.
std::optional<QStringList> StoredRoutineSignatures(TDM &dm, const QStringList &parts, const QString &scriptText,
                                                   DictionaryReads &reads);
