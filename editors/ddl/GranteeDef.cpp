#include "editors/ddl/GranteeDef.h"

#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "objects/operations/DictionaryRows.h"
#include "shell/datamodules/TDM.h"

#include <QHash>
#include <algorithm>

namespace {

enum PrivColumn { kPrivilege, kOwnerOrOption, kObjectOrDefault, kRowKind };

int markOf(const QString &privilege)
{
    static const QHash<QString, int> marks = [] {
        QHash<QString, int> byName;
        const auto &names = GranteeObjectRow::privileges();
        for (int i = 0; i < int(names.size()); ++i)
            byName.insert(names.at(i).toUpper(), i);
        return byName;
    }();
    return marks.value(privilege, -1);
}

QString textAt(const QVariantList &row, int column)
{
    return column < row.size() ? row.at(column).toString() : QString();
}

} // namespace

const std::array<QString, 10> &GranteeObjectRow::privileges()
{
    static const std::array<QString, 10> names{QStringLiteral("Select"),     QStringLiteral("Insert"), QStringLiteral("Update"),
                                               QStringLiteral("Delete"),     QStringLiteral("References"),
                                               QStringLiteral("Alter"),      QStringLiteral("Index"),  QStringLiteral("Execute"),
                                               QStringLiteral("Read"),       QStringLiteral("Write")};
    return names;
}

GranteeQuotaRow QuotaOfBytes(const QString &tablespace, qint64 bytes)
{
    GranteeQuotaRow quota;
    quota.tablespace = tablespace;
    if (bytes < 0) {
        quota.unlimited = true;
        return quota;
    }
    static const std::array<std::pair<int, char>, 4> units{{{40, 'T'}, {30, 'G'}, {20, 'M'}, {10, 'K'}}};
    for (const auto &[shift, unit] : units) {
        const qint64 size = qint64(1) << shift;
        if (bytes > 0 && bytes % size == 0) {
            quota.max = QString::number(bytes / size);
            quota.unit = QString(QLatin1Char(unit));
            return quota;
        }
    }
    quota.max = QString::number(bytes);
    return quota;
}

GranteeDef LoadPrivs(const QList<QVariantList> &rows, const DdlContext &context)
{
    GranteeDef def;
    // Rows come by privilege, so one object's privileges are far apart: its row is found by name.
    QHash<QString, qsizetype> objectRows;
    for (const QVariantList &row : rows) {
        const QString kind = textAt(row, kRowKind);
        if (kind == u"S" || kind == u"R") {
            GranteeGrantRow grant;
            grant.name = textAt(row, kPrivilege);
            grant.grantable = textAt(row, kOwnerOrOption);
            grant.fromDictionary = true;
            if (kind == u"R") {
                grant.isDefault = textAt(row, kObjectOrDefault);
                def.roles.append(grant);
            } else {
                def.systemPrivileges.append(grant);
            }
            continue;
        }
        if (kind == u"Q") {
            def.quotas.append(QuotaOfBytes(AnsiLowerCaseForObjName(textAt(row, kPrivilege)),
                                           textAt(row, kOwnerOrOption).toLongLong()));
            continue;
        }
        const QString owner = textAt(row, kOwnerOrOption);
        const QString name = textAt(row, kObjectOrDefault);
        const QString pair = owner + u'\n' + name;
        auto found = objectRows.constFind(pair);
        if (found == objectRows.cend()) {
            GranteeObjectRow object;
            object.object = context.fullName(AnsiUpperCaseForObjName(owner), AnsiUpperCaseForObjName(name));
            def.objects.append(object);
            found = objectRows.insert(pair, def.objects.size() - 1);
        }
        if (const int mark = markOf(textAt(row, kPrivilege)); mark >= 0)
            def.objects[*found].cells[mark] = kind == u"YES" ? QStringLiteral("GRANTABLE") : QStringLiteral("YES");
    }
    std::stable_sort(def.objects.begin(), def.objects.end(),
                     [](const GranteeObjectRow &a, const GranteeObjectRow &b) { return a.object < b.object; });
    return def;
}

QList<QVariantList> ReadGranteePrivs(OracleSession &session, GranteeKind kind, const QString &name)
{
    const bool user = kind == GranteeKind::User;
    const QStringList names{QStringLiteral("n")};
    try {
        return ReadRows(session, DM->TS.GetText(user ? QStringLiteral("UserPrivsDBA") : QStringLiteral("RolePrivsDBA")), names, {name}).rows;
    } catch (const std::exception &) {
        // Without the DBA views the ALL and USER views show what the connected user may see.
    }
    return ReadRows(session, DM->TS.GetText(user ? QStringLiteral("UserPrivsALL") : QStringLiteral("RolePrivsALL")), names, {name}).rows;
}
