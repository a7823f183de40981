#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QList>
#include <functional>
#include <QString>

class OracleSession;

// One entry of the find-usage tree: an object or one of its source lines.
struct TfuData
{
    QString Caption;
    int ImageIndex = -1;
    TObjectTypeWj ObjectType = wjUnknown;
    QString ObjectTypeStr; // as the dictionary gives it, e.g. "PACKAGE BODY"
    QString ObjectOwner;
    QString ObjectName;
    bool SourceFlag = false;
    int SourceLine = 0;
    QString SourceText;
};

struct UsageEntry
{
    TfuData data;
    QList<UsageEntry> children;
};

// The search behind "Find usage": the objects that depend on an object, the objects that use it through
// a synonym that depends on it, and their source lines that name it. The dependency and source views are
// the DBA ones while the user may read them, else the ALL ones. Errors reach the caller.
class UsageSearch
{
public:
    // `connectedUser` is left out of the captions of its own objects.
    UsageSearch(OracleSession &session, QString connectedUser);

    // The dependents in (owner, name, type) order; a synonym among them holds the objects that use it.
    QList<UsageEntry> dependents(TObjectTypeWj type, const QString &owner, const QString &name);

    // Puts under each object entry (not a synonym) its source lines that name `name`, in line order. The
    // server sends only the lines that contain the name; the whole-word test is made here.
    void addSourceLines(QList<UsageEntry> &entries, const QString &name);

    // The users of a package's member: the package's dependents with their lines that name
    // "package.member" (or "synonym.member" under a synonym of it), and the package's own lines that call
    // the member by its bare name. Dependents that never name the member are left out.
    QList<UsageEntry> memberUsers(const QString &owner, const QString &package, const QString &member);

    // "(Package body) SCOTT.PKG_A": the type in initial capitals, the owner unless it is the connected user.
    static QString objectCaption(const QString &typeText, const QString &owner, const QString &name,
                                 const QString &connectedUser);

private:
    // Which source line of an object names what is looked for; `synonym` is the synonym the object uses
    // it through, or null.
    using LineTest = std::function<bool(const TfuData &object, const TfuData *synonym, const QString &text)>;
    void addMatchingLines(QList<UsageEntry> &entries, const QString &word, const LineTest &names);

    UsageEntry objectEntry(const QString &owner, const QString &name, const QString &typeText) const;

    OracleSession &m_session;
    QString m_user;
    QString m_dependencies; // the view the dependents were read from
};
