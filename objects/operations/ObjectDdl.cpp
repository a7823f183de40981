#include "objects/operations/ObjectDdl.h"

#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "core/preferences/DisplayFormats.h"
#include "core/settings/SettingsStore.h"
#include "core/sqltext/DdlText.h"
#include "core/sqltext/StatementText.h"
#include "core/text/QuantityTexts.h"
#include "objects/operations/DbmsMetadata.h"
#include "objects/operations/DictionaryRows.h"
#include "objects/operations/GeneratedText.h"
#include "objects/operations/ObjectEditorFactory.h"
#include "objects/operations/ObjectEditorKinds.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/TDM.h"

namespace {

// Oracle's "no limit" of MAX_EXTENTS.
constexpr qint64 kUnlimitedExtents = 2147483645;

QString ddlEnd()
{
    return EndDDLChar(Preferences());
}

QVariant dbLinkMacro(const QString &dbLink)
{
    return dbLink.isEmpty() ? QVariant() : QVariant::fromValue(MacroValue::dbLink(dbLink));
}

bool isConnectedUser(const QString &owner)
{
    return owner == DM->User;
}

// Reads a dictionary text for another owner (":o", ":n") or for the connected user (":n" only).
DictionaryRows readOwnedRows(const QString &allText, const QString &userText, const QString &owner,
                             const QString &name, const QString &dbLink, bool withLink)
{
    const bool all = !isConnectedUser(owner);
    QStringList names = all ? QStringList{QStringLiteral("o"), QStringLiteral("n")} : QStringList{QStringLiteral("n")};
    QVariantList values = all ? QVariantList{owner, name} : QVariantList{name};
    if (withLink) {
        names.append(QStringLiteral("DBLink"));
        values.append(dbLinkMacro(dbLink));
    }
    return ReadDictionaryRows(DM->TS.GetText(all ? allText : userText), names, values);
}

// The dictionary's index name, quoted unless it is a plain upper-case name, behind the owner when needed.
QString indexName(const QString &owner, const QString &name)
{
    return NeedAddOwner(owner) ? GetEngName2(owner, name) : GetEngName(name);
}

QString indexColumnItem(const DictionaryRows &rows, qsizetype row)
{
    const QString column = rows.text(row, QStringLiteral("COLUMN_NAME"));
    const QString expression = rows.text(row, QStringLiteral("COLUMN_EXPRESSION"));
    QString item = column.startsWith(QStringLiteral("SYS_")) && !expression.isEmpty()
                       ? QString(expression).remove(u'"')
                       : column;
    if (rows.text(row, QStringLiteral("DESCEND")) == u"DESC")
        item += QStringLiteral(" DESC");
    return item;
}

QString indexStorage(const DictionaryRows &info)
{
    const auto text = [&info](const char *column) { return info.text(0, QString::fromLatin1(column)); };
    QString s;
    if (!text("TABLESPACE_NAME").isEmpty())
        s += QStringLiteral("  tablespace ") + text("TABLESPACE_NAME") + kCrLf;
    const std::pair<const char *, const char *> attributes[] = {
        {"PCT_FREE", "pctfree"}, {"INI_TRANS", "initrans"}, {"MAX_TRANS", "maxtrans"}};
    for (const auto &[column, word] : attributes) {
        if (!text(column).isEmpty())
            s += QStringLiteral("  ") + QLatin1String(word) + u' ' + text(column) + kCrLf;
    }
    QString storage;
    if (!text("INITIAL_EXTENT").isEmpty())
        storage += QStringLiteral("    initial ") + BytesToStr(text("INITIAL_EXTENT").toLongLong()) + kCrLf;
    if (!text("NEXT_EXTENT").isEmpty())
        storage += QStringLiteral("    next ") + BytesToStr(text("NEXT_EXTENT").toLongLong()) + kCrLf;
    if (!text("MIN_EXTENTS").isEmpty())
        storage += QStringLiteral("    minextents ") + text("MIN_EXTENTS") + kCrLf;
    if (!text("MAX_EXTENTS").isEmpty()) {
        const bool unlimited = text("MAX_EXTENTS").toLongLong() == kUnlimitedExtents;
        storage += QStringLiteral("    maxextents ") + (unlimited ? QStringLiteral("unlimited") : text("MAX_EXTENTS"))
                   + kCrLf;
    }
    if (!storage.isEmpty())
        s += QStringLiteral("  storage") + kCrLf + QStringLiteral("  (") + kCrLf + storage + QStringLiteral("  )") + kCrLf;
    return s;
}

// The stored source of one unit with its leading type word(s) removed; empty when there is none.
QString storedSource(const QString &typeText, const QString &owner, const QString &name, const QString &dbLink)
{
    const bool all = !isConnectedUser(owner) || !dbLink.isEmpty();
    const DictionaryRows rows =
        all ? ReadDictionaryRows(DM->TS.GetText(QStringLiteral("GetSourceText")),
                                 {QStringLiteral("t"), QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("DBLink")},
                                 {typeText, owner, name, dbLinkMacro(dbLink)})
            : ReadDictionaryRows(DM->TS.GetText(QStringLiteral("GetSourceTextUser")),
                                 {QStringLiteral("t"), QStringLiteral("n")}, {typeText, name});
    QString text;
    for (const QVariantList &row : rows.rows)
        text += row.value(0).toString();
    return text.isEmpty() ? text : text.mid(typeText.size());
}

// The stored texts a kind's DDL is made of: a package or type has its specification and body, while a
// package's "Head" or "Body" node, and a body's own node, stand for that part alone.
std::pair<QString, QString> unitTypeTexts(TObjectTypeWj type)
{
    switch (type) {
    case wjPackage: case wjPackageProcFunc: case wjPackageProcFuncResultTable:
        return {QStringLiteral("PACKAGE"), QStringLiteral("PACKAGE BODY")};
    case wjPackage_Header: return {QStringLiteral("PACKAGE"), {}};
    case wjPackage_Body: return {QStringLiteral("PACKAGE BODY"), {}};
    case wjType: return {QStringLiteral("TYPE"), QStringLiteral("TYPE BODY")};
    case wjType_Body: return {QStringLiteral("TYPE BODY"), {}};
    default: return {GetObjectTypeAsTextUpper(type), {}};
    }
}

// A trigger as the program-unit window shows it: its description, WHEN clause and body from the
// dictionary's trigger view.
QString triggerScript(const QString &owner, const QString &name, const QString &dbLink)
{
    const DictionaryRows trigger = readOwnedRows(QStringLiteral("GetTriggerText"), QStringLiteral("GetTriggerTextUser"),
                                                 owner, name, dbLink, false);
    if (trigger.isEmpty())
        return {};
    return EndScriptText(TriggerSourceText(NeedAddOwner(owner) ? owner : QString(),
                                           trigger.text(0, QStringLiteral("DESCRIPTION")),
                                           trigger.text(0, QStringLiteral("WHEN_CLAUSE")),
                                           trigger.text(0, QStringLiteral("TRIGGER_BODY"))));
}

// Scheduler jobs, job classes and programs have no CREATE of their own: the server writes theirs.
bool isProceduralObject(TObjectTypeWj type)
{
    return type == wjJob || type == wjJob_Class || type == wjProgram;
}

QString editorDdl(TObjectTypeWj type, const QString &owner, const QString &name, const QString &dbLink)
{
    if (!HasDdlOf(type) && isProceduralObject(type))
        return TrimmedRight(Get_DBMS_Metadata_DDL(QStringLiteral("PROCOBJ"), owner, name)) + kCrLf + kCrLf;
    return TrimmedRight(DdlOf(type, {owner, name, dbLink})) + kCrLf + kCrLf;
}

} // namespace

QString EndScriptText(const QString &text)
{
    QString s = TrimmedRight(text);
    if (!s.isEmpty() && !s.endsWith(u';') && ddlEnd() == u";")
        s += u';';
    return s + kCrLf + u'/' + kCrLf + kCrLf;
}

bool ViewFieldsWanted()
{
    return Preferences().boolean(QStringLiteral("CBAddFieldsListIntoViewScript"));
}

QString GetViewFields(const QString &FObjectOwner, const QString &FObjectName, const QString &FObjectDBLink)
{
    if (!DM || !DM->OraSessionMain.isConnected() || !ViewFieldsWanted())
        return {};
    return ReadViewFields(DM->OraSessionMain, FObjectOwner, FObjectName, FObjectDBLink);
}

QString ReadViewFields(OracleSession &session, const QString &owner, const QString &name, const QString &dbLink)
{
    const DictionaryRows rows = ReadRows(
        session,
        QStringLiteral("select column_name from sys.all_tab_columns&DBLink where owner=:o and table_name=:n "
                       "order by column_id"),
        {QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("DBLink")}, {owner, name, dbLinkMacro(dbLink)});
    QStringList names;
    for (const QVariantList &row : rows.rows)
        names.append(AnsiUpperCaseForObjName(row.value(0).toString()));
    return names.isEmpty() ? QString() : u'(' + names.join(QStringLiteral(", ")) + u')';
}

QString GetViewScript(const QString &AObjectOwner, const QString &AObjectName, const QString &AObjectDBLink)
{
    const DictionaryRows view = readOwnedRows(QStringLiteral("GetViewText"), QStringLiteral("GetViewTextUser"),
                                              AObjectOwner, AObjectName, AObjectDBLink, false);
    if (view.isEmpty())
        return {};
    const QString name = GetFullVariantObjName(AObjectOwner, AObjectName);
    const QString typeText = view.text(0, QStringLiteral("TYPE_TEXT")).trimmed();
    QString s = QStringLiteral("CREATE OR REPLACE VIEW ") + name;
    if (!typeText.isEmpty())
        s += QStringLiteral(" OF ") + typeText + QStringLiteral(" WITH OBJECT OID (")
             + view.text(0, QStringLiteral("OID_TEXT")).trimmed() + u')';
    else
        s += GetViewFields(AObjectOwner, AObjectName, AObjectDBLink);
    s += QStringLiteral(" AS") + kCrLf + view.text(0, QStringLiteral("TEXT")).trimmed() + ddlEnd() + kCrLf;

    const DictionaryRows comment = ReadDictionaryRows(
        DM->TS.GetText(QStringLiteral("all_tab_comments")),
        {QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("DBLink")},
        {AObjectOwner, AObjectName, dbLinkMacro(AObjectDBLink)});
    const QString commentText = comment.isEmpty() ? QString() : comment.rows.first().value(0).toString();
    if (!commentText.isEmpty())
        s += kCrLf + QStringLiteral("-- Add comments to the view") + kCrLf + QStringLiteral("comment on table ") + name
             + QStringLiteral(" is ") + SqlStringLiteral(commentText) + ddlEnd() + kCrLf;
    return s;
}

QString GetIndexScript(const QString &AObjectOwner, const QString &AObjectName, const QString &AObjectDBLink)
{
    const DictionaryRows columns = readOwnedRows(QStringLiteral("GetIndexColumns"), QStringLiteral("GetUserIndexColumns"),
                                                 AObjectOwner, AObjectName, AObjectDBLink, true);
    if (columns.isEmpty())
        return {};
    QStringList items;
    for (qsizetype row = 0; row < columns.rows.size(); ++row)
        items.append(indexColumnItem(columns, row));
    const DictionaryRows info = readOwnedRows(QStringLiteral("GetAllIndexInfo"), QStringLiteral("GetUserIndexInfo"),
                                              AObjectOwner, AObjectName, AObjectDBLink, false);
    if (info.isEmpty())
        return {};
    const auto text = [&info](const char *column) { return info.text(0, QString::fromLatin1(column)); };
    const QString kind = text("INDEX_TYPE") == u"BITMAP" ? QStringLiteral("bitmap ")
                         : text("UNIQUENESS") == u"UNIQUE" ? QStringLiteral("unique ")
                                                            : QString();
    QString s = QStringLiteral("create ") + kind + QStringLiteral("index ") + indexName(AObjectOwner, text("INDEX_NAME"))
                + QStringLiteral(" on ") + GetFullVariantObjName(text("TABLE_OWNER"), text("TABLE_NAME")) + QStringLiteral(" (")
                + items.join(QStringLiteral(", ")) + u')' + kCrLf;
    if (Preferences().boolean(QStringLiteral("CBIncludeStorageInformationForTableScript")))
        s += indexStorage(info);
    if (text("COMPRESSION") == u"ENABLED")
        s += QStringLiteral("  compress ") + text("PREFIX_LENGTH");
    return TrimmedRight(s) + ddlEnd() + kCrLf;
}

QString GetProgramUnitScript(TObjectTypeWj Aft, const QString &AOwner, const QString &AName, const QString &ADBLink)
{
    if (Aft == wjTrigger)
        return triggerScript(AOwner, AName, ADBLink);
    const auto [firstType, secondType] = unitTypeTexts(Aft);
    const QString owner = NeedAddOwner(AOwner) ? AOwner : QString();
    const QString first = storedSource(firstType, AOwner, AName, ADBLink);
    if (first.isEmpty())
        return {};
    QString s = EndScriptText(GetFullCreateOrReplaceScript(firstType, owner, AName, first));
    const QString second = secondType.isEmpty() ? QString() : storedSource(secondType, AOwner, AName, ADBLink);
    if (!second.trimmed().isEmpty())
        s = EndScriptText(s + GetFullCreateOrReplaceScript(secondType, owner, AName, second));
    return s;
}

QString GetDDLForObj(TObjectTypeWj Aft, const QString &AOwner, const QString &AName, const QString &ADBLink)
{
    if (Aft == wjIndex)
        return GetIndexScript(AOwner, AName, ADBLink);
    if (Aft == wjView)
        return GetViewScript(AOwner, AName, ADBLink);
    switch (GetObjectEditorType(Aft)) {
    case 1: return editorDdl(Aft, AOwner, AName, ADBLink);
    case 2: return GetProgramUnitScript(Aft, AOwner, AName, ADBLink);
    default: return {};
    }
}
