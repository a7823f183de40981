/*
 * Reads a sequence from the dictionary and writes the SQL that creates or changes it. ReadSequence
 * fills a SequenceDef, from which SequenceCreateScript writes a full statement, while
 * SequenceAlterScript compares two of them and writes only the differences. Attributes are
 * compared as texts, and only the next number goes through decimal arithmetic. SequenceDdl chains
 * reading, scripting and rendering on the main session.
 */
#include "editors/sequence/SequenceDef.h"

#include "core/errors/Error.h"
#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "objects/operations/DictionaryRows.h"
#include "platform/data/Decimal.h"
#include "shell/datamodules/TDM.h"

#include <QRegularExpression>

namespace {

// Blank and "0" both become "nocache"; " 20 " becomes "cache 20".
QString cacheClause(const QString &cacheSize)
{
    const QString size = cacheSize.trimmed();
    return size.isEmpty() || size == u"0" ? QStringLiteral("nocache") : QStringLiteral("cache ") + size;
}

Decimal integerOf(const QString &text)
{
    // Allows one sign and surrounding blanks but needs at least one digit, so an empty text and
    // "1E3" both raise. The dereference below relies on this check.
    static const QRegularExpression integer(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    if (!integer.match(text).hasMatch())
        throw Error(u'\'' + text + QStringLiteral("' is not a valid integer value"));
    return *Decimal::parse(text);
}

QString literal(const QString &text)
{
    // Doubles each apostrophe, because whole statements are embedded as PL/SQL string literals.
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Steps the sequence to the new next number: one block, so that a failing NEXTVAL (past a bound)
// does not leave it stepping by the delta.
DdlBlock lastNumberChange(const SequenceDef &loaded, const SequenceDef &edited, const QString &name)
{
    // From 21 to 100 the delta is 79; from 100 back to 21 it is -79. Either text raises if it is
    // not an integer.
    const Decimal delta = integerOf(edited.lastNumber) - integerOf(loaded.lastNumber);
    // Texts such as "+5" and "5" differ but give zero, and Oracle rejects an increment of 0.
    if (delta.isZero())
        return {};
    // A blank field keeps the loaded increment, just as changedClauses writes no clause for it.
    const QString increment = edited.incrementBy.trimmed().isEmpty() ? loaded.incrementBy : edited.incrementBy.trimmed();
    // For a delta of 79 this reads "increment by 79 nocache". Without nocache, NEXTVAL could
    // reserve a whole cache of numbers that are 79 apart.
    const QString step = literal(QStringLiteral("alter sequence ") + name + QStringLiteral(" increment by ")
                                 + delta.toString() + QStringLiteral(" nocache"));
    // Restores the edited increment and cache, not the loaded ones: the ALTER of the other
    // attributes runs earlier in the script and must not be undone here.
    const QString restore = literal(QStringLiteral("alter sequence ") + name + QStringLiteral(" increment by ") + increment
                                    + u' ' + cacheClause(edited.cacheSize));
    const QString next = literal(QStringLiteral("select ") + name + QStringLiteral(".nextval from dual"));
    // The DDL needs EXECUTE IMMEDIATE, since PL/SQL has no static ALTER. The inner block covers
    // NEXTVAL only: if that fails, the increment is restored and the error raised again. If the
    // first ALTER fails, nothing has changed and nothing needs restoring.
    DdlStatement block{{QStringLiteral("declare"),
                        QStringLiteral("  n number;"),
                        QStringLiteral("begin"),
                        QStringLiteral("  execute immediate ") + step + u';',
                        QStringLiteral("  begin"),
                        QStringLiteral("    execute immediate ") + next + QStringLiteral(" into n;"),
                        QStringLiteral("  exception"),
                        QStringLiteral("    when others then"),
                        QStringLiteral("      execute immediate ") + restore + u';',
                        QStringLiteral("      raise;"),
                        QStringLiteral("  end;"),
                        QStringLiteral("  execute immediate ") + restore + u';',
                        QStringLiteral("end;")},
                       DdlStatement::End::PlsqlBlock};
    return {QStringLiteral("Modify the last number"), {block}};
}

QStringList changedClauses(const SequenceDef &loaded, const SequenceDef &edited, const DdlContext &context)
{
    QStringList lines;
    // Plain text comparison: "020" against "20" counts as a change. An emptied field turns into
    // the clause that removes the bound.
    if (edited.minValue != loaded.minValue)
        lines << (edited.minValue.trimmed().isEmpty() ? QStringLiteral("nominvalue") : QStringLiteral("minvalue ") + edited.minValue);
    // Written whenever the flag is set, without comparison, because ReadSequence never sets it in
    // the loaded definition.
    if (edited.noMaxValue)
        lines << QStringLiteral("NoMaxValue");
    else if (edited.maxValue != loaded.maxValue)
        lines << (edited.maxValue.trimmed().isEmpty() ? QStringLiteral("NoMaxValue") : QStringLiteral("maxvalue ") + edited.maxValue);
    // An emptied increment is skipped, as there is no clause for having none.
    if (edited.incrementBy != loaded.incrementBy && !edited.incrementBy.trimmed().isEmpty())
        lines << QStringLiteral("increment by ") + edited.incrementBy;
    if (edited.cacheSize != loaded.cacheSize)
        lines << cacheClause(edited.cacheSize);
    if (edited.cycle != loaded.cycle)
        lines << (edited.cycle ? QStringLiteral("cycle") : QStringLiteral("nocycle"));
    if (edited.order != loaded.order)
        lines << (edited.order ? QStringLiteral("order") : QStringLiteral("noorder"));
    if (SequenceSessionShown(context) && edited.session != loaded.session)
        lines << (edited.session ? QStringLiteral("session") : QStringLiteral("global"));
    return lines;
}

} // namespace

bool SequenceSessionShown(const DdlContext &context)
{
    return context.serverMajorVersion > 11;
}

QString SequenceQueryText(const QString &owner, const DdlContext &context)
{
    // The USER_ view has no owner column, so for the connected user both the owner condition and
    // its bind drop out.
    const bool own = DeleteKavichki(owner) == context.user;
    // ReadSequence takes these first seven columns by position, so a new column must not be put
    // between them.
    return QStringLiteral("select\r\n  to_char(min_value),\r\n  to_char(max_value),\r\n  to_char(last_number),\r\n"
                          "  to_char(increment_by),\r\n  to_char(cache_size),\r\n  cycle_flag,\r\n  order_flag\r\n")
           + (SequenceSessionShown(context) ? QStringLiteral("  , SESSION_FLAG\r\n") : QString())
           + QStringLiteral("from\r\n  sys.") + (own ? QStringLiteral("user_sequences") : QStringLiteral("all_sequences"))
           + QStringLiteral("\r\nwhere\r\n  ") + (own ? QString() : QStringLiteral("SEQUENCE_OWNER = :o and "))
           + QStringLiteral("SEQUENCE_NAME = :n");
}

std::optional<SequenceDef> ReadSequence(OracleSession &session, const QString &owner, const QString &name,
                                        const DdlContext &context)
{
    // Must stay the same test as in SequenceQueryText, or the binds would not fit the query's
    // text.
    const bool own = DeleteKavichki(owner) == context.user;
    const DictionaryRows rows =
        own ? ReadRows(session, SequenceQueryText(owner, context), {QStringLiteral("n")}, {DeleteKavichki(name)})
            : ReadRows(session, SequenceQueryText(owner, context), {QStringLiteral("o"), QStringLiteral("n")},
                       {DeleteKavichki(owner), DeleteKavichki(name)});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList &row = rows.rows.first();
    SequenceDef def;
    def.owner = owner;
    def.name = name;
    def.minValue = row.value(0).toString();
    def.maxValue = row.value(1).toString();
    def.lastNumber = row.value(2).toString();
    def.incrementBy = row.value(3).toString();
    def.cacheSize = row.value(4).toString();
    def.cycle = row.value(5).toString() == u"Y";
    def.order = row.value(6).toString() == u"Y";
    // The version test comes first, so the column is not asked for where the query did not select
    // it.
    def.session = SequenceSessionShown(context) && rows.text(0, QStringLiteral("SESSION_FLAG")) == u"Y";
    return def;
}

QList<DdlBlock> SequenceCreateScript(const SequenceDef &def, const DdlContext &context)
{
    QStringList lines{QStringLiteral("create sequence ") + context.fullName(def.owner, def.name)};
    if (!def.minValue.isEmpty())
        lines << QStringLiteral("minvalue ") + def.minValue;
    // The flag wins over a maximum that is still filled in.
    if (def.noMaxValue)
        lines << QStringLiteral("NoMaxValue");
    else if (!def.maxValue.isEmpty())
        lines << QStringLiteral("maxvalue ") + def.maxValue;
    // A sequence read with a last number of 21 is written as "start with 21".
    if (!def.lastNumber.isEmpty())
        lines << QStringLiteral("start with ") + def.lastNumber;
    if (!def.incrementBy.isEmpty())
        lines << QStringLiteral("increment by ") + def.incrementBy;
    if (!def.cacheSize.isEmpty())
        lines << cacheClause(def.cacheSize);
    // Only the set flags are written; NOCYCLE and NOORDER are Oracle's defaults.
    if (def.cycle)
        lines << QStringLiteral("cycle");
    if (def.order)
        lines << QStringLiteral("order");
    if (def.session && SequenceSessionShown(context))
        lines << QStringLiteral("session");
    return {{QStringLiteral("Create sequence"), {{lines, DdlStatement::End::Ddl}}}};
}

QList<DdlBlock> SequenceAlterScript(const SequenceDef &loaded, const SequenceDef &edited, const DdlContext &context)
{
    const QString name = context.fullName(edited.owner, edited.name);
    QList<DdlBlock> script;
    const QStringList clauses = changedClauses(loaded, edited, context);
    if (!clauses.isEmpty())
        script.append({QStringLiteral("Alter sequence"),
                       {{QStringList{QStringLiteral("alter sequence ") + name} + clauses, DdlStatement::End::Ddl}}});
    // Comparing the texts first means that an untouched next number is never parsed and so cannot
    // raise.
    if (edited.lastNumber != loaded.lastNumber) {
        DdlBlock change = lastNumberChange(loaded, edited, name);
        if (!change.statements.isEmpty())
            script.append(change);
    }
    return script;
}

QString SequenceDdl(const QString &owner, const QString &name)
{
    const DdlContext context = DdlContext::current();
    const std::optional<SequenceDef> def = ReadSequence(DM->OraSessionMain, owner, name, context);
    return def ? RenderDdl(SequenceCreateScript(*def, context), context) : QString();
}
