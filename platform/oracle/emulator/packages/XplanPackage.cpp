#include "platform/oracle/emulator/packages/XplanPackage.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/statements/PreparedStatement.h"

namespace {

struct PlanLine
{
    int id = 0;
    int depth = 0;
    QString operation;
    QString name;
    QVariant rows;
    QVariant bytes;
    QVariant cost;
    QString access;
    QString filter;
};

QString scaled(const QVariant &value)
{
    if (value.isNull())
        return {};
    const double number = value.toDouble();
    if (number >= 10000000)
        return QString::number(qint64(number / 1000000)) + u'M';
    if (number >= 100000)
        return QString::number(qint64(number / 1000)) + u'K';
    return QString::number(qint64(number));
}

QString display(RoutineContext &c)
{
    const QString table = c.argument(0).isNull() ? QStringLiteral("PLAN_TABLE") : c.argument(0).toString();
    const QVariant statementId = c.argument(1);
    const QString format = c.argument(2).isNull() ? QStringLiteral("TYPICAL") : c.argument(2).toString().toUpper();
    const bool basic = format.startsWith(QLatin1StringView("BASIC"));

    // The statement's latest plan; without an id, the latest plan of all.
    std::vector<BindValue> binds(1);
    binds.front().name = QStringLiteral("s");
    binds.front().value = statementId;
    const QString latest = QStringLiteral("(SELECT MAX(PLAN_ID) FROM %1 WHERE :s IS NULL OR STATEMENT_ID = :s)").arg(table);
    PreparedStatement statement(c.session(), QStringLiteral("SELECT ID, DEPTH, OPERATION, OPTIONS, OBJECT_NAME, CARDINALITY, BYTES, COST, "
                                                            "ACCESS_PREDICATES, FILTER_PREDICATES, OPTIMIZER FROM %1 WHERE PLAN_ID = %2 "
                                                            "ORDER BY ID")
                                                 .arg(table, latest));
    const std::unique_ptr<RowSource> source = statement.execute(binds, ExecuteMode::Normal);
    QList<DriverRow> rows;
    while (source->fetch(100, rows) == 100) {
    }
    if (rows.isEmpty())
        return QStringLiteral("Error: cannot fetch last explain plan from %1").arg(table.toUpper());

    QList<PlanLine> lines;
    for (const DriverRow &row : std::as_const(rows)) {
        PlanLine line;
        line.id = row.value(0).toInt();
        line.depth = row.value(1).toInt();
        line.operation = QString(line.depth, u' ') + row.value(2).toString()
            + (row.value(3).toString().isEmpty() ? QString() : u' ' + row.value(3).toString());
        line.name = row.value(4).toString();
        line.rows = row.value(5);
        line.bytes = row.value(6);
        line.cost = row.value(7);
        line.access = row.value(8).toString();
        line.filter = row.value(9).toString();
        lines.append(line);
    }
    int operationWidth = 9;
    int nameWidth = 4;
    for (const PlanLine &line : std::as_const(lines)) {
        operationWidth = std::max(operationWidth, int(line.operation.size()));
        nameWidth = std::max(nameWidth, int(line.name.size()));
    }
    const auto cell = [](const QString &text, int width, bool right) -> QString {
        return u' ' + (right ? text.rightJustified(width) : text.leftJustified(width)) + QStringLiteral(" |");
    };
    QString header = QStringLiteral("| Id  |") + cell(QStringLiteral("Operation"), operationWidth, false) + cell(QStringLiteral("Name"), nameWidth, false);
    if (!basic)
        header += cell(QStringLiteral("Rows"), 5, true) + cell(QStringLiteral("Bytes"), 5, true) + cell(QStringLiteral("Cost (%CPU)"), 11, true)
            + cell(QStringLiteral("Time"), 8, false);
    const QString rule = QString(header.size(), u'-');
    QStringList out{QStringLiteral("Plan hash value: %1").arg(qHash(rows.first().value(2).toString() + QString::number(rows.size())) % 4000000000u),
                    QString(), rule, header, rule};
    QStringList predicates;
    for (const PlanLine &line : std::as_const(lines)) {
        const bool marked = !line.access.isEmpty() || !line.filter.isEmpty();
        QString text = QStringLiteral("|%1%2 |").arg(marked ? QStringLiteral("*") : QStringLiteral(" ")).arg(line.id, 3) + cell(line.operation, operationWidth, false)
            + cell(line.name, nameWidth, false);
        if (!basic)
            text += cell(scaled(line.rows), 5, true) + cell(scaled(line.bytes), 5, true)
                + cell(line.cost.isNull() ? QString() : QStringLiteral("%1   (0)").arg(scaled(line.cost)), 11, true)
                + cell(QStringLiteral("00:00:01"), 8, false);
        out.append(text);
        if (!line.access.isEmpty())
            predicates.append(QStringLiteral("%1 - access(%2)").arg(line.id, 3).arg(line.access));
        if (!line.filter.isEmpty())
            predicates.append(QStringLiteral("%1 - filter(%2)").arg(line.id, 3).arg(line.filter));
    }
    out.append(rule);
    if (!basic && !predicates.isEmpty())
        out << QString() << QStringLiteral("Predicate Information (identified by operation id):")
            << QStringLiteral("---------------------------------------------------") << QString() << predicates;
    return out.join(u'\n');
}

} // namespace

void registerXplanPackage(EmulatorDatabase &database)
{
    database.registerRoutine(QStringLiteral("DBMS_XPLAN.DISPLAY"),
                             {{QStringLiteral("TABLE_NAME"), QStringLiteral("STATEMENT_ID"), QStringLiteral("FORMAT"),
                               QStringLiteral("FILTER_PREDS")},
                              {false, false, false, false},
                              true,
                              [](RoutineContext &c) -> QVariant { return display(c); }});
}
