#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QString>

// Conversions between object kinds and their texts, Oracle's numeric codes, folders and pictures.

// Index into the shared object image list; -1 when the kind has no picture in that state.
int GetObjectDefImageIndex(TObjectTypeWj ft, TObjectStateWj os);

// The kind's text; empty for kinds without one. OriginName names the specification kinds as such
// ("PACKAGE specification"); callers take the upper, lower or init-caps form.
QString GetObjectTypeAsText(TObjectTypeWj ft, bool OriginName = false);
QString GetObjectTypeAsTextUpper(TObjectTypeWj ft);
QString GetObjectTypeAsTextLower(TObjectTypeWj ft);
QString GetObjectTypeAsTextInitCapsCase(TObjectTypeWj ft, bool OriginName = false);

// The kind named by a text such as "PACKAGE BODY" or "tables" (any case); wjUnknown when not recognized.
TObjectTypeWj GetObjectTypeFromText(const QString &AStr);

// The kind of an object type number as the name resolver reports it.
TObjectTypeWj GetTextObjectType(int object_type);

// The kind that a statement with this SQL function code created, altered, dropped or analyzed.
TObjectTypeWj GetWjObjectTypeFromSQLTypeForCreate(int SQLType);
TObjectTypeWj GetWjObjectTypeFromSQLTypeForAlter(int SQLType);
TObjectTypeWj GetWjObjectTypeFromSQLTypeForDrop(int SQLType);
TObjectTypeWj GetWjObjectTypeFromSQLTypeForAnalyze(int SQLType);

// The item kind of a browser folder; wjUnknown for any other kind.
TObjectTypeWj GetWjObjectChildrens(TObjectTypeWj wjObj);

// With AReturnCommon, package and type specifications and bodies give the package or type itself.
TObjectTypeWj GetWjObjectCommon(TObjectTypeWj wjObj, bool AReturnCommon);
TObjectTypeWj GetWjObjectHeader(TObjectTypeWj wjObj);
TObjectTypeWj GetWjObjectBody(TObjectTypeWj wjObj);
