#pragma once

#include <QStringList>
#include <QVariantList>

class SqlCommand;
struct BindValue;

inline constexpr int kNameParameterSize = 30;

// Makes `param` an input string of `size` characters: how owners, object names and types bind.
void DeclareNameParam(BindValue &param, int size = kNameParameterSize);

// Binds values to a query's or statement's text by name: a parameter of that name first, else a
// macro; an unknown name ends the action with an error naming it. The short names of owners,
// object names, types and constraints bind as input strings of at least 30 characters.
void SetQueryParams(SqlCommand &command, const QStringList &ParamsNames, const QVariantList &ParamsValues);
