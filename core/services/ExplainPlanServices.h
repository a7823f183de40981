#pragma once

#include "core/services/CodeAssistServices.h"
#include "core/services/ServiceSlot.h"

#include <QString>

class QsciScintilla;

// What the shell, editors and other windows call to open explain-plan windows.
class ExplainPlanServices
{
public:
    virtual ~ExplainPlanServices() = default;

    // A new explain-plan window holding `sql`; a caret column of 0 or more (1-based) puts the caret
    // there on the first line. `fromPackageOwner` names the package whose constants the statement uses.
    virtual void NewExplainPlanWnd(const QString &sql, int selStart, const QString &fromPackageOwner) = 0;
    // A new explain-plan window explaining `text` at once, when it holds a statement that has a plan
    // (an INTO clause is commented out first); otherwise nothing.
    virtual void NewExplainPlanWndFromStr(const QString &text, const QString &fromPackageOwner) = 0;
    // The same for an editor's selection, else its whole text.
    virtual void NewExplainPlanWndFromSynMemo(const QsciScintilla &editor, const QString &fromPackageOwner) = 0;
    // The plan of a view's or materialized view's query, from the object's DDL.
    virtual void ShowExplainPlanForObject(const ResolvedObject &object) = 0;
};

class NullExplainPlanServices : public ExplainPlanServices
{
public:
    void NewExplainPlanWnd(const QString &, int, const QString &) override {}
    void NewExplainPlanWndFromStr(const QString &, const QString &) override {}
    void NewExplainPlanWndFromSynMemo(const QsciScintilla &, const QString &) override {}
    void ShowExplainPlanForObject(const ResolvedObject &) override {}
};

using ExplainPlans = ServiceSlot<ExplainPlanServices, NullExplainPlanServices>;
