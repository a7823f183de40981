#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QString>
#include <optional>
#include <vector>

class PlsqlAnalysis;

// One declaration of the analysed text.
struct TLocalDeclaration
{
    QString varName;  // the declared name as written
    QString typeName; // "variable", "constant", "cursor", "procedure", "function", "procedure/function", "local type"
    QString commText; // lower case: the declaration after the name; a routine's parameter list; empty for cursors and types
    int pos = 0;      // index of the declaration's first token; for a local type the index of its range
};

using LocalDeclarations = std::vector<TLocalDeclaration>;

// A procedure or function declared in the text.
struct TLocalProcedure
{
    QString name;
    QString kind;    // "procedure" or "function" as written
    int offset = 0;  // 0-based offset of the PROCEDURE or FUNCTION word
};

// The token after `token` that is not a comment; -1 when none.
int NextSignificantToken(PlsqlAnalysis &analysis, int token);

// The text of tokens currInd..LastInd without comments, blanks as the text has them after tokens,
// up to a token "is"; a final "," or ";" (or a ")" without "(") dropped.
QString GetRangeTextForVar(PlsqlAnalysis &analysis, int currInd, int LastInd, bool bLowerResult);

// The declaration range `index` holds (a variable, constant, cursor, routine or type), if any.
std::optional<TLocalDeclaration> DeclarationOfRange(PlsqlAnalysis &analysis, int index);

// The declarations visible from the 0-based caret, innermost scope first: the routine that holds
// the caret (its parameters, declarations and the names of its nested routines), the routines
// around it, then the package body or top level up to the caret. Locals of other routines are not
// visible, their names are.
LocalDeclarations GetAllUpVariables(PlsqlAnalysis &analysis, int caret);

std::vector<TLocalProcedure> GetLocalProcedures(PlsqlAnalysis &analysis);

// Whether a procedure or function named AToken is declared in the text (the kind ATokenType
// preferred when given), with its kind and the offset of its declaration.
bool IsLocalProcedure(PlsqlAnalysis &analysis, const QString &AToken, const QString &ATokenType, QString &AType,
                      int &SelStart);

// Owner and name of a declared type name without a dot: the owner of the object the text creates,
// else the connected user. A dotted name leaves AOwner and AName as they were.
void SeparateOwnNameDop(const QString &AWord, PlsqlAnalysis &analysis, QString &AOwner, QString &AName,
                        QString &ADop);

// What AWord (with bTrimRight cut before its last dot) is among the declarations visible from the
// caret: a cursor, constant, local type, %ROWTYPE variable, variable of a built-in type or %TYPE,
// or a variable of a user type; wjUnknown for anything else.
TObjectTypeWj CheckInCodeVariables(PlsqlAnalysis &analysis, int caret, const QString &AWord, bool bTrimRight,
                                   QString &AObjOwner, QString &AObjName, QString &AObjDopInfo);
