#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How a list condition is laid out: what opens a list after the names, what separates its items,
// what closes it and what joins the conditions when there are several.
struct InListLayout
{
    QString open = QStringLiteral(" in (");
    QString separator = QStringLiteral(", ");
    QString close = QStringLiteral(")");
    QString orJoin = QStringLiteral(" or ");
};

// The condition that matches rows by the values of `names` (names as written, literals as written):
// "ID in (1, 2)", "(A, B) in ((1, 'x'), (2, 'y'))". Oracle takes at most 1000 items in one list, so
// longer lists are split into lists joined by OR, the whole in parentheses. A tuple holding Null
// can never match through IN: it becomes its own condition with IS NULL for its null parts.
// Empty for no tuples.
QString InListCondition(const QStringList &names, const QList<QStringList> &tuples, const InListLayout &layout = {});

inline constexpr int MaxInListItems = 1000;
