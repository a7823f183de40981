#pragma once

#include "editors/ddl/DdlScript.h"

#include <QString>
#include <QStringList>

struct DdlContext;
struct ViewDef;

// What the view's CREATE line is written from: the owner and name boxes' texts, Force, the column-list
// box, the column names in written form and a typed view's type and object identifier.
struct ViewHeadParts
{
    QString owner;
    QString name;
    bool force = false;
    bool columnList = false;
    QStringList columns;
    QString typeText;
    QString oidText;
};

// The CREATE line: "CREATE OR REPLACE [FORCE] VIEW name", the column list or a typed view's
// "OF ... WITH OBJECT OID (...)" line, and "  AS".
QString ViewHead(const ViewHeadParts &parts, const DdlContext &context);

// The view's text as a change is judged by: the head without FORCE, a line break and the query.
// Force alone changes nothing the server keeps.
QString ViewCompareText(const QString &head, const QString &query);

// A query as a CREATE writes it: its trailing blanks and one final ";" or "/" removed, which would
// otherwise end up inside the statement.
QString QueryForCreate(const QString &query);

// The CREATE script of a new or unchanged view: its CREATE OR REPLACE, the comments, the view
// constraints and the grants.
QList<DdlBlock> CreateViewScript(const ViewDef &view, const DdlContext &context);

// The script that turns the view as loaded into the view as edited: triggers (when `withTriggers`),
// the view text when it changed, privileges, column comments and the view comment. Empty when nothing
// changed.
QList<DdlBlock> ViewChangeScript(const ViewDef &loaded, const ViewDef &edited, bool withTriggers, const DdlContext &context);
