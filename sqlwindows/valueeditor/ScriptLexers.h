#pragma once

#include <QList>
#include <QString>
#include <functional>

class QMenu;
class QObject;
class QsciLexer;

// The highlighters the Script page offers. A name with "::" sorts the lexer into nested submenus
// ("Web::XML" is "XML" under "Web").
struct ScriptLexer
{
    QString name;
    std::function<QsciLexer *(QObject *parent)> create;
};

const QList<ScriptLexer> &ScriptLexerCatalog();

// The lexer name that suits the text: markup, JSON or else SQL.
QString ScriptLexerForText(const QString &text);

// Adds one item per lexer to `menu`, in the catalog's order, inside submenus named by the parts of
// its name before each "::" (a submenu is reused when its caption matches, letter case ignored).
// Each item carries the lexer's full name as its data.
void AddScriptLexerItems(QMenu &menu, const QList<ScriptLexer> &lexers);
