#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The owner box's items that stand for no single owner.
inline constexpr QStringView kExportAllUsers = u"<ALL USERS>";
inline constexpr QStringView kExportCurrentUser = u"<CURRENT USER>";

// The statement that lists the tables the export window offers, and the owner it is bound to.
struct ExportTablesListQuery
{
    QString sql;
    // Bound as :owner; none lists every owner's tables.
    std::optional<QString> owner;
};

// The list for the owner box's text: every owner for "<ALL USERS>", the connected user for
// "<CURRENT USER>", else the typed name as the dictionary stores it. Tables in the recycle bin,
// secondary and temporary tables and overflow segments of index-organized tables are left out:
// exporting them means nothing.
ExportTablesListQuery ExportTablesList(const QString &ownerText, const QString &connectedUser);

// The NLS_LANG values the Export Dump tab offers, in the order shown.
const QStringList &NlsLangItems();

// One row of an NLS parameters view.
struct NlsParameter
{
    QString parameter;
    QVariant value;
};

// language_territory[.character set] from the rows of an NLS parameters view, the parameter names
// compared without regard to case; nullopt when the language or the territory is missing.
std::optional<QString> NlsLangFromParameters(const QList<NlsParameter> &rows);

// The NLS parameters views the "Set from DB server" items read.
inline constexpr QStringView kNlsDatabaseView = u"NLS_DATABASE_PARAMETERS";
inline constexpr QStringView kNlsInstanceView = u"NLS_INSTANCE_PARAMETERS";
inline constexpr QStringView kNlsSessionView = u"NLS_SESSION_PARAMETERS";
