#!/usr/bin/env python3
"""Fails, naming the places, where a lambda or an `auto` function without a declared return type returns
a `+` or `%` expression. With QT_USE_QSTRINGBUILDER such an expression of strings is a string builder that
refers to the function's own locals and temporaries, gone once it returns; a declared type (`-> QString`)
makes the function return the built string. Expressions that compare (bool) are left alone; of a
choice (`?:`) its branches are checked."""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
FOLDERS = ['platform', 'core', 'shell', 'sqlwindows', 'cmdwindow', 'codeassist', 'objects', 'plsql', 'editors',
           'tools', 'tests', 'bench']


def blank_literals(text):
    """The text with comments, string and character literals blanked out, offsets kept."""
    out = list(text)
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            delim = text[i + 2:text.find('(', i)]
            j = text.find(')' + delim + '"', i) + len(delim) + 2
        elif c in '"\'' and not (c == '\'' and i > 0 and text[i - 1].isalnum() and text[i - 1] not in 'uUL8'):
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            j = min(j + 1, n)
            out[i] = c  # keep the quotes: the checker sees a literal without its content
            out[j - 1] = c
            for k in range(i + 1, j - 1):
                if out[k] != '\n':
                    out[k] = ' '
            i = j
            continue
        else:
            i += 1
            continue
        for k in range(i, j):
            if out[k] != '\n':
                out[k] = ' '
        i = j
    return ''.join(out)


def matching(text, start, opening, closing):
    depth = 0
    for i in range(start, len(text)):
        if text[i] == opening:
            depth += 1
        elif text[i] == closing:
            depth -= 1
            if depth == 0:
                return i
    return len(text)


def top_level(expr):
    """The expression with everything inside brackets removed."""
    out, depth = [], 0
    for c in expr:
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
        elif depth == 0:
            out.append(c)
    return ''.join(out)


# A lambda's parameter list (or none) and specifiers, up to its body; or an `auto` function's head.
LAMBDA = re.compile(r'\]\s*(\((?P<params>[^;{}]*?)\))?\s*(mutable\s*|constexpr\s*|noexcept\s*)*(?P<arrow>->[^{;]*)?\{')
AUTO_FUNCTION = re.compile(r'(^|\n)\s*(static\s+|inline\s+|constexpr\s+)*auto\s+[\w:~]+\s*\([^;{}]*\)\s*(const\s*)?(noexcept\s*)?(?P<arrow>->[^{;]*)?\{')
BINARY = re.compile(r'(?<![+\-=<>!&|*/%^(,?:])\s*(\+|%)(?![+=])')
COMPARES = re.compile(r'==|!=|<=|>=|&&|\|\||(?<![<>-])[<>](?![<>=])')


def bodies(text):
    """(body start, body end, declares its return type) of each lambda and `auto` function."""
    found = []
    for pattern in (LAMBDA, AUTO_FUNCTION):
        for m in pattern.finditer(text):
            start = m.end() - 1
            found.append((start, matching(text, start, '{', '}'), m.group('arrow') is not None))
    return found


def check(path):
    text = blank_literals(open(path, encoding='utf-8', errors='replace').read())
    scopes = bodies(text)
    faults = []
    for m in re.finditer(r'\breturn\b', text):
        inner = [s for s in scopes if s[0] < m.start() < s[1]]
        if not inner:
            continue
        start, end, declared = max(inner, key=lambda s: s[0])
        if declared:
            continue
        expr = top_level(text[m.end():text.find(';', m.end())])
        expr = expr[expr.find('?') + 1:]  # of a choice, its branches give the type
        if BINARY.search(expr) and not COMPARES.search(expr):
            faults.append(text.count('\n', 0, m.start()) + 1)
    return faults


def main():
    failed = False
    for folder in FOLDERS:
        for directory, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in sorted(files):
                if name.endswith(('.cpp', '.h')):
                    path = os.path.join(directory, name)
                    for line in check(path):
                        print(f'{os.path.relpath(path, ROOT)}:{line}: give this return a declared type')
                        failed = True
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
