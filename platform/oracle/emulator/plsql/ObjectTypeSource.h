#pragma once

#include <QString>

// A stored object type as PL/SQL runs it: a package of the type's name that declares the type (a
// record that knows itself as an object) and its methods, and whose body is the TYPE BODY. A member
// method takes SELF as its first parameter (IN for a function, IN OUT for a procedure), a
// constructor of the user's own is a function taking SELF IN OUT and returning it, and a static
// method is a plain function or procedure; a MAP or ORDER method is named after the type's attributes
// (`TYPE t IS OBJECT (...) MAP name`), for comparisons of its objects. The body's lines stay where they were, so errors and
// the debugger name the lines the user wrote.
namespace plsql::ObjectTypeSource {

// The package function a constructor of the type's own becomes (a name no user writes unquoted).
QString constructorName(const QString &type);
// The package specification of an object type's source (TYPE t AS OBJECT (...)); empty for any
// other type (collections, subtypes made UNDER another).
QString specification(const QString &name, const QString &typeSource);
// The package body of the type's TYPE BODY source.
QString body(const QString &name, const QString &bodySource);

} // namespace plsql::ObjectTypeSource
