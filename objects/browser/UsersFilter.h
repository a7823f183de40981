#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The filter of the owner list: which owners to preselect, and the WHERE and ORDER BY texts of the
// list's query. Kept in "UsersFilter.dat" as three lines, each value made one line.
struct UsersFilter
{
    QString defaultUsers; // names separated by ";" (blanks separate too)
    QString whereClause;
    QString orderByClause;

    static QString fileName();
    // The stored filter; nothing for a missing, empty or short file.
    static std::optional<UsersFilter> load(const QString &path);
    // The filter of a fresh installation: the built-in WHERE and ORDER BY texts.
    static UsersFilter builtIn();
    void save(const QString &path) const;

    // "select username from sys.all_users" with the WHERE and ORDER BY texts that are not blank.
    QString listStatement() const;
    // The first default owner that is an entry of the list, or empty.
    QString chooseDefault(const QStringList &entries) const;
};
