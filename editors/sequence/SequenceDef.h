#pragma once

#include "editors/ddl/DdlScript.h"

#include <QString>
#include <optional>

class OracleSession;
struct DdlContext;

// A sequence as the editor shows it. Owner and name are in their written (SQL) form; the numbers are
// texts as typed or as the dictionary gives them (TO_CHAR), so that 28-digit bounds stay exact.
struct SequenceDef
{
    QString owner;
    QString name;
    QString minValue;
    QString maxValue;
    QString lastNumber; // the next number of the form
    QString incrementBy;
    QString cacheSize;
    bool noMaxValue = false;
    bool cycle = false;
    bool order = false;
    bool session = false;
};

// Whether the server knows session sequences (the "Session" box is shown then).
bool SequenceSessionShown(const DdlContext &context);

// The dictionary query of one sequence: of the connected user's own, or of another owner's (":o").
QString SequenceQueryText(const QString &owner, const DdlContext &context);

// Reads the sequence on `session` (safe on a worker); none when the dictionary has no such sequence.
std::optional<SequenceDef> ReadSequence(OracleSession &session, const QString &owner, const QString &name,
                                        const DdlContext &context);

// The CREATE script.
QList<DdlBlock> SequenceCreateScript(const SequenceDef &def, const DdlContext &context);

// The script that turns `loaded` into `edited`: an ALTER of the changed attributes, then, when the next
// number changed, a block that steps the sequence there and restores increment and cache also when
// the step fails. Empty when nothing changed. Raises Error when a next number is not an integer.
QList<DdlBlock> SequenceAlterScript(const SequenceDef &loaded, const SequenceDef &edited, const DdlContext &context);

// The DDL of an existing sequence as the editor's SQL mode shows it unchanged, read on the main
// session; empty when there is no such sequence.
QString SequenceDdl(const QString &owner, const QString &name);
