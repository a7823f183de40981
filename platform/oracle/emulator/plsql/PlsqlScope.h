#pragma once

#include "platform/oracle/emulator/plsql/PlsqlStatements.h"
#include "platform/oracle/emulator/plsql/PlsqlType.h"

#include <map>
#include <QString>
#include <functional>
#include <vector>

namespace plsql {

struct Routine;
struct CursorDeclaration;

// What a name declared in PL/SQL stands for.
struct Symbol
{
    enum Kind { Variable, Exception, Type, Subprogram, Cursor };
    Kind kind = Variable;
    int level = 0; // the routine nesting depth it lives at
    int slot = -1;
    TypeRef type;
    bool constant = false;
    ExceptionRef exception;
    std::vector<Routine *> overloads;
    const CursorDeclaration *cursor = nullptr;
    // Declared in a package: reached through its state from other units.
    std::function<Frame *(Runtime &)> packageFrame;
    // A stored unit that has compilation errors ("SCOTT.P"): calls of it do not compile.
    QString invalidUnit;
};

// The names one declarative part adds, nested in the enclosing part's.
class Scope
{
public:
    Scope(Scope *parent, int level) : m_parent(parent), m_level(level) {}

    int level() const { return m_level; }
    Scope *parent() const { return m_parent; }

    const Symbol *find(const QString &name) const
    {
        for (const Scope *scope = this; scope; scope = scope->m_parent) {
            const auto found = scope->m_symbols.find(name);
            if (found != scope->m_symbols.end())
                return &found->second;
        }
        return nullptr;
    }
    const Symbol *findHere(const QString &name) const
    {
        const auto found = m_symbols.find(name);
        return found == m_symbols.end() ? nullptr : &found->second;
    }
    Symbol *findHere(const QString &name)
    {
        const auto found = m_symbols.find(name);
        return found == m_symbols.end() ? nullptr : &found->second;
    }
    Symbol &add(const QString &name, Symbol symbol)
    {
        symbol.level = m_level;
        return m_symbols[name] = std::move(symbol);
    }
    const std::map<QString, Symbol> &symbols() const { return m_symbols; }

private:
    Scope *m_parent;
    int m_level;
    std::map<QString, Symbol> m_symbols; // stable addresses while names are added
};

} // namespace plsql
