#include "sqlwindows/valueeditor/ScriptLexers.h"

#include "core/json/FormatJson.h"
#include "core/services/LexerServices.h"
#include "platform/editor/PlsqlSciLexer.h"
#include "platform/editor/Scintilla.h"

// Stock lexers; their headers use the Qt keywords the project switches off.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qscilexeryaml.h>
#undef signals
#undef slots
#include <QAction>
#include <QMenu>

namespace {

template<class Lexer>
ScriptLexer stock(const char *name)
{
    return {QString::fromLatin1(name), [](QObject *parent) -> QsciLexer * { return new Lexer(parent); }};
}

QsciLexer *plsqlLexer(QObject *parent)
{
    if (PlsqlLexerDefinition *definition = SharedLexersSlot::get().SyntAnalyzerPLSQL())
        return new PlsqlSciLexer(*definition, parent);
    return new QsciLexerSQL(parent);
}

} // namespace

const QList<ScriptLexer> &ScriptLexerCatalog()
{
    static const QList<ScriptLexer> catalog{
        {QStringLiteral("SQL"), plsqlLexer},
        stock<QsciLexerXML>("Web::XML"),
        stock<QsciLexerHTML>("Web::HTML"),
        stock<QsciLexerJSON>("Web::JSON"),
        stock<QsciLexerCSS>("Web::CSS"),
        stock<QsciLexerJavaScript>("Web::JavaScript"),
        stock<QsciLexerJava>("Programming::Java"),
        stock<QsciLexerCPP>("Programming::C++"),
        stock<QsciLexerPython>("Programming::Python"),
        stock<QsciLexerBash>("Programming::Shell"),
        stock<QsciLexerProperties>("Config::INI"),
        stock<QsciLexerYAML>("Config::YAML"),
    };
    return catalog;
}

QString ScriptLexerForText(const QString &text)
{
    const QString start = text.left(4096).trimmed();
    if (start.startsWith(u'<')) {
        if (start.contains(QLatin1String("<html"), Qt::CaseInsensitive)
            || start.startsWith(QLatin1String("<!doctype html"), Qt::CaseInsensitive))
            return QStringLiteral("Web::HTML");
        return QStringLiteral("Web::XML");
    }
    QString formatted;
    if ((start.startsWith(u'{') || start.startsWith(u'[')) && FormatJson(text, formatted))
        return QStringLiteral("Web::JSON");
    return QStringLiteral("SQL");
}

void AddScriptLexerItems(QMenu &menu, const QList<ScriptLexer> &lexers)
{
    for (const ScriptLexer &lexer : lexers) {
        const QStringList parts = lexer.name.split(QStringLiteral("::"));
        QMenu *parent = &menu;
        for (int i = 0; i + 1 < parts.size(); ++i) {
            QMenu *sub = nullptr;
            for (QAction *action : parent->actions())
                if (action->menu() && action->text().compare(parts.at(i), Qt::CaseInsensitive) == 0)
                    sub = action->menu();
            if (!sub)
                sub = parent->addMenu(parts.at(i));
            parent = sub;
        }
        QAction *item = parent->addAction(parts.last());
        item->setCheckable(true);
        item->setData(lexer.name);
    }
}
