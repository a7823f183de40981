#pragma once

// How much of the running thread's stack is left. The emulator's recursions (the PL/SQL parser and
// calls, SQL entering PL/SQL, the rewriter's nested queries) stop with an Oracle error while enough
// is left for the deepest stretch between two checks: SQLite's own work, a conversion, a message.
class StackDepth
{
public:
    // Whether the caller should refuse to go deeper: less than a quarter of its thread's stack is left.
    static bool exhausted();
};

// One level of a recursive reader's nesting (a block in a block, a parenthesis in a parenthesis):
// past `limit` levels, or with too little stack left, `tooDeep` raises the reader's error.
class NestingLevel
{
public:
    template<typename TooDeep>
    NestingLevel(int &depth, int limit, TooDeep &&tooDeep)
        : m_depth(depth)
    {
        if (depth >= limit || StackDepth::exhausted())
            tooDeep();
        ++depth;
    }
    ~NestingLevel() { --m_depth; }
    NestingLevel(const NestingLevel &) = delete;
    NestingLevel &operator=(const NestingLevel &) = delete;

private:
    int &m_depth;
};
