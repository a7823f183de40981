#include "objects/operations/ChangeToIot.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/preferences/DisplayFormats.h"
#include "core/settings/SettingsStore.h"
#include "core/services/SqlWindowServices.h"
#include "objects/operations/DictionaryRows.h"
#include "objects/operations/GeneratedText.h"
#include "objects/operations/ObjectEditorFactory.h"
#include "shell/connections/WaitCursor.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"

#include <QApplication>
#include <QHash>
#include <QRegularExpression>
#include <memory>

namespace {

QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(GetEngName(name));
    return quoted.join(QStringLiteral(", "));
}

// The columns of each (owner, constraint), in position order, read in one query.
QHash<QString, QStringList> constraintColumns(const QList<std::pair<QString, QString>> &constraints)
{
    QStringList conditions;
    QStringList names;
    QVariantList values;
    for (qsizetype i = 0; i < constraints.size(); ++i) {
        conditions.append(QStringLiteral("(owner = :o%1 and constraint_name = :c%1)").arg(i));
        names << QStringLiteral("o%1").arg(i) << QStringLiteral("c%1").arg(i);
        values << constraints.at(i).first << constraints.at(i).second;
    }
    const DictionaryRows rows = ReadDictionaryRows(
        QStringLiteral("select owner, constraint_name, column_name from sys.all_cons_columns where ")
            + conditions.join(QStringLiteral(" or ")) + QStringLiteral(" order by owner, constraint_name, position"),
        names, values);
    QHash<QString, QStringList> columns;
    for (qsizetype row = 0; row < rows.rows.size(); ++row)
        columns[rows.text(row, QStringLiteral("OWNER")) + u'.' + rows.text(row, QStringLiteral("CONSTRAINT_NAME"))]
            .append(rows.text(row, QStringLiteral("COLUMN_NAME")));
    return columns;
}

// The table's CREATE as an index-organized table; empty when its definition cannot be read or has no
// columns, since a script that drops the table without making it again would lose its rows.
QString indexOrganizedCreateScript(const QString &owner, const QString &name)
{
    try {
        const DictionaryRows columns = ReadDictionaryRows(
            QStringLiteral("select count(*) from sys.all_tab_columns where owner = :o and table_name = :n"),
            {QStringLiteral("o"), QStringLiteral("n")}, {DeleteKavichki(owner), DeleteKavichki(name)});
        if (columns.rows.isEmpty() || columns.rows.first().value(0).toInt() == 0)
            return {};
        DdlOptions options;
        options.indexOrganized = true;
        return DdlOf(wjTable, {owner, name, {}}, options);
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

IotScript::IotScript(const QString &owner, const QString &name, const QString &ddlEnd, const QString &dmlEnd)
    : m_owner(owner), m_name(name), m_ddlEnd(ddlEnd), m_dmlEnd(dmlEnd)
{
}

QString IotScript::tempTableName(const QString &name, int identifierLimit)
{
    return GetEngName(DeleteKavichki(name).left(identifierLimit - 5) + QStringLiteral("_TEMP"));
}

QString IotScript::table() const
{
    return GetEngName2(m_owner, m_name);
}

void IotScript::addCopyAndDrop(const QString &tempName)
{
    const QString temp = GetEngName2(m_owner, tempName);
    m_lines << QStringLiteral("-- Create temp table")
            << QStringLiteral("create table ") + temp + QStringLiteral(" as select * from ") + table() + m_ddlEnd
            << QString() << QStringLiteral("-- Drop old table")
            << QStringLiteral("drop table ") + table() + QStringLiteral(" cascade constraints") + m_ddlEnd << QString();
}

void IotScript::addCreate(const QString &createScript)
{
    m_lines << createScript.split(QRegularExpression(QStringLiteral("\r\n|\n"))) << QString();
}

void IotScript::addCopyBack(const QString &tempName)
{
    m_lines << QStringLiteral("-- Copy data from temp table")
            << QStringLiteral("insert into ") + table() + QStringLiteral(" select * from ")
                   + GetEngName2(m_owner, tempName) + m_dmlEnd
            << QStringLiteral("commit") + m_dmlEnd << QString();
}

void IotScript::addForeignKeys(const QList<ReferencingForeignKey> &keys)
{
    if (keys.isEmpty())
        return;
    m_lines << QStringLiteral("-- Add foreign keys from other tables");
    for (const ReferencingForeignKey &key : keys)
        m_lines << foreignKeyStatement(key) << QString();
}

void IotScript::addDropCopy(const QString &tempName)
{
    m_lines << QStringLiteral("-- Drop temp table")
            << QStringLiteral("drop table ") + GetEngName2(m_owner, tempName) + m_ddlEnd + kCrLf;
}

QString IotScript::foreignKeyStatement(const ReferencingForeignKey &key) const
{
    QString statement = QStringLiteral("alter table ") + GetEngName2(key.owner, key.table) + kCrLf
                        + QStringLiteral("  add constraint ") + AnsiLowerCaseForObjName(key.name)
                        + QStringLiteral(" foreign key (") + quotedList(key.columns) + u')' + kCrLf
                        + QStringLiteral("  references ") + table() + QStringLiteral(" (")
                        + quotedList(key.referencedColumns) + u')';
    if (!key.deleteRule.isEmpty() && key.deleteRule != QStringLiteral("NO ACTION"))
        statement += kCrLf + QStringLiteral("  on delete ") + key.deleteRule.toLower();
    if (key.deferrable == QStringLiteral("DEFERRABLE")) {
        statement += kCrLf + QStringLiteral("  deferrable");
        if (key.deferred == QStringLiteral("DEFERRED"))
            statement += QStringLiteral(" initially deferred");
    }
    if (key.status == QStringLiteral("DISABLED"))
        statement += kCrLf + QStringLiteral("  disable");
    return statement + m_ddlEnd;
}

QString IotScript::text() const
{
    return m_lines.join(kCrLf);
}

QList<ReferencingForeignKey> ReferencingForeignKeys(const QString &owner, const QString &name)
{
    const DictionaryRows rows = ReadDictionaryRows(
        DM->TS.GetText(QStringLiteral("GetConstraintsForChangeTableType")),
        {QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("DBLink")},
        {DeleteKavichki(owner), DeleteKavichki(name), QVariant()});
    QList<ReferencingForeignKey> keys;
    QList<std::pair<QString, QString>> constraints;
    const QString tableOwner = DeleteKavichki(owner);
    for (qsizetype row = 0; row < rows.rows.size(); ++row) {
        ReferencingForeignKey key;
        key.owner = rows.text(row, QStringLiteral("OWNER"));
        key.table = rows.text(row, QStringLiteral("TABLE_NAME"));
        key.name = rows.text(row, QStringLiteral("CONSTRAINT_NAME"));
        key.status = rows.text(row, QStringLiteral("STATUS"));
        key.deferrable = rows.text(row, QStringLiteral("DEFERRABLE"));
        key.deferred = rows.text(row, QStringLiteral("DEFERRED"));
        key.deleteRule = rows.text(row, QStringLiteral("DELETE_RULE"));
        const std::pair<QString, QString> referenced{tableOwner, rows.text(row, QStringLiteral("CN"))};
        constraints << std::pair{key.owner, key.name};
        if (!constraints.contains(referenced))
            constraints << referenced;
        keys << key;
    }
    if (keys.isEmpty())
        return keys;
    const QHash<QString, QStringList> columns = constraintColumns(constraints);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        ReferencingForeignKey &key = keys[i];
        key.columns = columns.value(key.owner + u'.' + key.name);
        key.referencedColumns = columns.value(tableOwner + u'.' + rows.text(i, QStringLiteral("CN")));
    }
    return keys;
}

void ChangeToIOT(const QString &AOwner, const QString &AName)
{
    IotScript script(AOwner, AName, EndDDLChar(Preferences()), EndDMLChar(Preferences()));
    {
        const WaitCursor wait;
        QApplication::processEvents();
        const QString tempName = IotScript::tempTableName(AName, GetIdentifierLimit());
        const QString createScript = indexOrganizedCreateScript(AOwner, AName);
        if (createScript.trimmed().isEmpty()) {
            ShowErrorMsg(QStringLiteral("The definition of %1 could not be read; no script was made.")
                             .arg(GetEngName2(AOwner, AName)));
            return;
        }
        try {
            script.addCopyAndDrop(tempName);
            script.addCreate(createScript);
            script.addCopyBack(tempName);
            script.addForeignKeys(ReferencingForeignKeys(AOwner, AName));
            script.addDropCopy(tempName);
        } catch (const std::exception &error) {
            ShowErrorMsg(QString::fromUtf8(error.what()));
        }
    }
    if (!script.isEmpty())
        SqlWindows::get().NewSQLWindowWithText(script.text(),
                                               QStringLiteral("Change ") + GetEngName(AName) + QStringLiteral(" to IOT"));
}
