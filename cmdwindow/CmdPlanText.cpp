/*
 * Renders an explained plan as a fixed-pitch table in two passes over the nodes: the first finds
 * how wide the columns must be, the second pads the cells to those widths. The heading words set
 * the smallest widths, so a short plan still lines up under them. Figures are set to the right,
 * texts to the left.
 */
#include "cmdwindow/CmdPlanText.h"

#include "sqlwindows/explain/PlanTree.h"

#include <algorithm>

namespace {

// NULL gives an empty cell, not 0. The way through double and qint64 drops decimals and keeps
// large figures out of exponent form: 1234.7 shows as 1234.
QString number(const QVariant &value)
{
    return value.isNull() ? QString() : QString::number(qint64(value.toDouble()));
}

QString duration(const QVariant &value)
{
    if (value.isNull())
        return {};
    // 3725 seconds give 01:02:05: 3725 / 3600 is 1, 62 % 60 is 2 and 3725 % 60 is 5.
    const qint64 seconds = qint64(value.toDouble());
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QStringList AutotracePlanLines(const PlanTree &plan)
{
    const QList<PlanTree::Node> &nodes = plan.nodes();
    const auto text = [](const PlanTree::Node &node, const char *field) {
        return node.values.value(QString::fromLatin1(field)).toString();
    };
    const auto depth = [](const PlanTree::Node &node) { return node.values.value(QStringLiteral("DEPTH")).toInt(); };
    // Taken from the count of nodes, not from the ids themselves: 120 nodes give three digits.
    int idWidth = std::max(2, int(QString::number(nodes.size()).size()));
    int operationWidth = 9, nameWidth = 4, rowsWidth = 11, bytesWidth = 5, costWidth = 4;
    for (const PlanTree::Node &node : nodes) {
        operationWidth = std::max(operationWidth, int(text(node, "DESCRIPTION").size()) + depth(node));
        nameWidth = std::max(nameWidth, int(text(node, "OBJECT_NAME").size()));
        rowsWidth = std::max(rowsWidth, int(number(node.values.value(QStringLiteral("CARDINALITY"))).size()));
        bytesWidth = std::max(bytesWidth, int(number(node.values.value(QStringLiteral("BYTES"))).size()));
        costWidth = std::max(costWidth, int(number(node.values.value(QStringLiteral("COST"))).size()));
    }
    // The 30 is what surrounds the six measured columns: 2 for the opening bar, 6 times 3 for the
    // separators, 8 for the time and 2 for the closing bar. The heading reaches the same length
    // with 6 times 3, 11 and 1.
    const QString rule(idWidth + operationWidth + nameWidth + rowsWidth + bytesWidth + costWidth + 30, u'-');
    const QString heading = QStringLiteral("| Id ").leftJustified(idWidth + 3) + QStringLiteral("| Operation ").leftJustified(operationWidth + 3)
        + QStringLiteral("| Name ").leftJustified(nameWidth + 3) + QStringLiteral("| Cardinality ").leftJustified(rowsWidth + 3)
        + QStringLiteral("| Bytes ").leftJustified(bytesWidth + 3) + QStringLiteral("| Cost ").leftJustified(costWidth + 3)
        + QStringLiteral("| Time ").leftJustified(11) + u'|';
    QStringList lines{QString(), QStringLiteral("Execution Plan"), rule, heading, rule};
    for (const PlanTree::Node &node : nodes) {
        lines << QStringLiteral("| ") + number(node.values.value(QStringLiteral("ID"))).rightJustified(idWidth) + QStringLiteral(" | ")
                + QString(QString(2 * depth(node), u' ') + text(node, "DESCRIPTION")).leftJustified(operationWidth) + QStringLiteral(" | ")
                + text(node, "OBJECT_NAME").leftJustified(nameWidth) + QStringLiteral(" | ")
                + number(node.values.value(QStringLiteral("CARDINALITY"))).rightJustified(rowsWidth) + QStringLiteral(" | ")
                + number(node.values.value(QStringLiteral("BYTES"))).rightJustified(bytesWidth) + QStringLiteral(" | ")
                + number(node.values.value(QStringLiteral("COST"))).rightJustified(costWidth) + QStringLiteral(" | ")
                + duration(node.values.value(QStringLiteral("TIME"))).rightJustified(8) + QStringLiteral(" |");
    }
    lines << rule << QString();
    return lines;
}
