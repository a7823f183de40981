#pragma once

#include "editors/ddl/DdlScript.h"

#include <QString>
#include <optional>

class OracleSession;

// A synonym as its editor writes it: owner and names in their written (SQL) form; "PUBLIC" for a
// public synonym.
struct SynonymDef
{
    QString owner;
    QString name;
    QString targetOwner;
    QString targetName;
    QString dbLink;
};

// "create or replace [public] synonym ... for ...": a synonym has no ALTER.
QList<DdlBlock> SynonymScript(const SynonymDef &def);

// The synonym's target (safe on a worker), owner and name in their bare (dictionary) form, read from
// the user's own synonyms when `owner` is the connected user; none when there is no such synonym.
std::optional<SynonymDef> ReadSynonym(OracleSession &session, const QString &owner, const QString &name, const QString &connectedUser,
                                      const QString &dbLink = {});

// The DDL of an existing synonym, read on the main session; empty when there is none.
QString SynonymDdl(const QString &owner, const QString &name, const QString &dbLink);
