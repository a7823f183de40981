/*
 * Compares two Oracle schemas object by object and writes what differs as rows of a memory table.
 * TCompareOracleObjects::Compare hands over to TCompareExistingObjects, which reads the object
 * lists of both owners, walks their union and fetches the DBMS_METADATA text of objects present on
 * both sides. The texts go through ComparableText before they are compared, but the table gets
 * them as the server gave them. CreateTable has to have set the table up first, since rows are
 * appended by position.
 */
#include "tools/compare/CompareObjects.h"

#include "platform/data/MemTable.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/statement/OracleSql.h"

#include <set>
#include <QRegularExpression>

namespace {

using ObjectKey = std::pair<QString, QString>; // type, name

// Reads the owner's objects as an ordered set of type and name pairs. The owner is bound, but the
// type list is put in through a macro, because one bind variable cannot stand for a list of
// values; it must arrive already quoted. Names starting with BIN$ are left out: Oracle gives them
// to dropped objects in the recycle bin.
std::set<ObjectKey> schemaObjects(OracleSession &session, const QString &owner, const QString &types)
{
    OracleQuery query(&session);
    query.setSql(QStringLiteral("select object_type, object_name from sys.all_objects where owner = :owner "
                                "and object_type in (&types) and object_name not like 'BIN$%' "
                                "order by object_type, object_name"));
    query.paramByName(QStringLiteral("owner")).value = owner;
    query.setMacro(QStringLiteral("types"), types);
    query.setFieldTextForm({true, false, false});
    query.setFetchAll(true);
    query.open();
    query.fetchAll();
    std::set<ObjectKey> objects;
    for (int row = 0; row < query.recordCount(); ++row)
        objects.insert({query.valueAt(row, 0).toString(), query.valueAt(row, 1).toString()});
    return objects;
}

// DBMS_METADATA's name of an object type: scheduler objects are PROCOBJ, queues AQ_QUEUE.
QString metadataType(const QString &objectType)
{
    if (objectType == u"JOB" || objectType == u"PROGRAM" || objectType == u"SCHEDULE")
        return QStringLiteral("PROCOBJ");
    if (objectType == u"QUEUE")
        return QStringLiteral("AQ_QUEUE");
    // The remaining types get underscores for blanks: PACKAGE BODY becomes PACKAGE_BODY.
    return QString(objectType).replace(u' ', u'_');
}

QString metadataDdl(OracleSession &session, const QString &objectType, const QString &owner, const QString &name)
{
    OracleSql block(&session);
    block.setSql(QStringLiteral("begin :r := sys.dbms_metadata.get_ddl(:t, :n, :o); end;"));
    BindValue &result = block.paramByName(QStringLiteral("r"));
    result.type = OracleType::Clob;
    result.direction = BindDirection::Out;
    block.paramByName(QStringLiteral("t")).value = metadataType(objectType);
    block.paramByName(QStringLiteral("n")).value = name;
    block.paramByName(QStringLiteral("o")).value = owner;
    block.execute();
    return block.paramByName(QStringLiteral("r")).value.toString();
}

} // namespace

namespace CompareDifferences {

void CreateTable(MemTable &table)
{
    table.close();
    table.clearFields();
    // The order of these fields must match the Field enum, whose values serve as column numbers,
    // and the order of the values in the appendRow calls.
    table.addField({QStringLiteral("ObjectType"), FieldKind::String, 30});
    table.addField({QStringLiteral("ObjectName"), FieldKind::String, 128});
    table.addField({QStringLiteral("Where"), FieldKind::String, 400});
    table.addField({QStringLiteral("Text1"), FieldKind::Memo, 0});
    table.addField({QStringLiteral("Text2"), FieldKind::Memo, 0});
    table.open();
}

QString ComparableText(const QString &text, const QString &owner, const CompareTextOptions &options)
{
    static const QString schema = QStringLiteral("\"<SCHEMA>\".");
    QString comparable = text;
    // Two passes are needed, because the pattern below wants the dot right after the name and so
    // misses the quoted form. For owner HR, "HR".EMP and hr.EMP both become "<SCHEMA>".EMP.
    comparable.replace(u'"' + owner + QStringLiteral("\"."), schema);
    comparable.replace(QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(owner) + QStringLiteral("\\."),
                                          QRegularExpression::CaseInsensitiveOption),
                       schema);
    // Runs of whitespace shrink to one blank and the ends are trimmed, so line breaks and
    // indenting do not count; a blank present on one side and absent on the other still does.
    if (options.excludeWhitespace)
        comparable = comparable.simplified();
    if (!options.caseSensitive)
        comparable = comparable.toUpper();
    return comparable;
}

} // namespace CompareDifferences

void TCompareExistingObjects::Compare()
{
    // With no types chosen the query would end up with an empty in () list, which Oracle rejects.
    if (ObjForCompare.isEmpty())
        return;
    MemTable &differences = *co.MT;
    const std::set<ObjectKey> objects1 = schemaObjects(*co.session1, co.Owner1, ObjForCompare);
    const std::set<ObjectKey> objects2 = schemaObjects(*co.session2, co.Owner2, ObjForCompare);
    std::set<ObjectKey> all = objects1;
    all.insert(objects2.cbegin(), objects2.cend());
    int done = 0;
    for (const ObjectKey &object : all) {
        // The limit counts rows already in the table, including those of earlier compares that
        // share it. With a limit of 1000, the 1000th row is still written and the next object ends
        // the loop.
        if (differences.recordCount() >= co.options.differentReaches)
            return;
        const auto &[type, name] = object;
        // Called outside the try block below, so an exception thrown by progress ends the whole
        // compare; SchemaCompareRun stops a run that way.
        if (co.progress)
            co.progress(type, name, done, int(all.size()));
        ++done;
        if (!objects2.contains(object)) {
            differences.appendRow({type, name, QString(QStringLiteral("Only in ") + co.Where1), QVariant(), QVariant()});
            continue;
        }
        if (!objects1.contains(object)) {
            differences.appendRow({type, name, QString(QStringLiteral("Only in ") + co.Where2), QVariant(), QVariant()});
            continue;
        }
        QString text1;
        QString text2;
        try {
            text1 = metadataDdl(*co.session1, type, co.Owner1, name);
            text2 = metadataDdl(*co.session2, type, co.Owner2, name);
        } catch (const OracleError &error) {
            if (error.isCancelled() || error.isConnectionLoss())
                throw;
            // One object the server cannot describe ends nothing but its own comparison.
            differences.appendRow({type, name, QString(QStringLiteral("Text not read: ") + error.message()), text1, text2});
            continue;
        }
        if (CompareDifferences::ComparableText(text1, co.Owner1, co.options)
            != CompareDifferences::ComparableText(text2, co.Owner2, co.options))
            differences.appendRow({type, name, QStringLiteral("Different"), text1, text2});
    }
}

TCompareOracleObjects::TCompareOracleObjects(const TCmpObjectsRec &pCo)
    : CompareExistingObjects(pCo)
{
}

void TCompareOracleObjects::Compare()
{
    CompareExistingObjects.Compare();
}
