#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The headless rules of the program-unit window: the texts it sends, the comparison form of its
// server-change check and the decisions of a compile.

// The "/" line of a saved script: the text trimmed at the right, without a final "/" that stands at
// the start of a line.
QString WithoutTerminatorLine(const QString &text);

// The form in which the server-change check compares texts: without the first line (the CREATE
// header, written differently by the server and the user), the "/" line, line breaks and the blanks
// and control characters at either end.
QString _PrepareString(const QString &text);

// Whether compiling needs the merge window first: the server changed the unit since it was loaded,
// or (showOwnChanges) the editor differs from the server. An empty server text (the unit is gone)
// needs none. Each text is compared in its comparison form.
bool MergeWindowNeeded(const QString &serverText, const QString &loadedText, const QString &editorText,
                       bool showOwnChanges);

// What the last compile ran, for the recompile with debug information.
struct CompiledParts
{
    QString typeText;  // FObjectTypeStr
    QString type2Text; // FObjectType2Str
    QString owner;
    QString name;
    bool specification = false;
    bool body = false;
};
// The ALTER ... COMPILE DEBUG statements: a package compiled whole in one statement, else one per
// compiled part (types without DEBUG).
QStringList CompileWithDebugStatements(const CompiledParts &parts);

// A dictionary query with its binds and macros by name.
struct UnitQuery
{
    QString sql;
    QStringList names;
    QVariantList values;
};

// The LAST_DDL_TIME of the specification object (PACKAGE or TYPE) of a unit kind.
UnitQuery LastDdlTimeQuery(TObjectTypeWj kind, const QString &owner, const QString &name, const QString &user);

// The errors of both parts of a package or type from the named text "GetErrors2"/"GetErrors2Ora9":
// column T is 1 for the first type text, 2 for the second.
UnitQuery UnitErrorsQuery(const QString &namedText, const QString &typeText, const QString &type2Text,
                          const QString &owner, const QString &name, const QString &user);


// What the window knows of the specification on the server, so that an unchanged one is not
// compiled again (its dependants stay valid).
struct TNotFullCompile
{
    bool Enabled = false;
    QDateTime SpecDate;
    QString ObjOwner;
    QString ObjName;
    QString ObjType;
};

// The window's state when it compiles, as the specification check reads it.
struct SpecificationState
{
    TObjectTypeWj kind = wjUnknown;
    QString typeText;
    QString owner;
    QString name;
    bool bodyTabVisible = false;
    QString specificationText; // the first editor's
    QString bodyText;          // the second editor's
    QString loadedSpecification; // SourceCode1
};

// Whether the record may spare the specification, before the server's LAST_DDL_TIME is asked: the
// same package or type, both parts there and the specification as loaded.
bool SpecificationMayBeSkipped(const TNotFullCompile &record, const SpecificationState &state);

// Whether the record can be kept for the window: a package or type with both parts loaded or compiled.
bool NotFullCompileApplies(TObjectTypeWj kind, bool bodyTabVisible, const QString &sourceCode1,
                           const QString &sourceCode2, const QString &owner, const QString &name);

// Where the member (procedure, function or, with acceptConstant, a constant) is declared in the text:
// "procedure NAME", then "function NAME", then the bare name followed by "constant"; whole words, any
// case. -1 when none.
int UnitMemberOffset(const QString &text, const QString &member, bool acceptConstant);
