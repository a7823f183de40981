#include "platform/oracle/emulator/plsql/DebugFrames.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/plsql/InterpreterEngine.h"
#include "platform/oracle/emulator/plsql/PlsqlRoutine.h"
#include "platform/oracle/emulator/plsql/PlsqlRuntime.h"
#include "platform/oracle/emulator/plsql/PlsqlUnits.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QDateTime>
#include <algorithm>
#include <optional>
#include <variant>

namespace plsql {

DebugUnit debugUnitOf(const Routine &routine)
{
    if (routine.unit.isEmpty())
        return {};
    if (routine.isTrigger)
        return {debug::NamespaceTrigger, routine.owner, routine.unit, debug::LibunitTrigger};
    if (routine.unit != routine.name)
        return {debug::NamespacePackageBody, routine.owner, routine.unit, debug::LibunitPackageBody};
    return {debug::NamespacePackageSpecOrTopLevel, routine.owner, routine.unit,
            routine.isFunction ? debug::LibunitFunction : debug::LibunitProcedure};
}

namespace debugframes {

namespace {

// A variable's name as the debugger writes it: a name, then fields and indexes.
struct VariablePath
{
    QString name;
    struct Step
    {
        QString field;  // empty for an index
        QVariant index;
    };
    std::vector<Step> steps;
};

QString debugIdentifier(const QString &text, qsizetype &pos)
{
    if (pos < text.size() && text.at(pos) == u'"') {
        const qsizetype end = text.indexOf(u'"', pos + 1);
        if (end < 0)
            return {};
        const QString quoted = text.mid(pos + 1, end - pos - 1);
        pos = end + 1;
        return quoted;
    }
    const qsizetype start = pos;
    while (pos < text.size() && (text.at(pos).isLetterOrNumber() || text.at(pos) == u'_' || text.at(pos) == u'$' || text.at(pos) == u'#'))
        ++pos;
    return text.mid(start, pos - start).toUpper();
}

std::optional<VariablePath> parseVariablePath(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype pos = 0;
    VariablePath path;
    path.name = debugIdentifier(trimmed, pos);
    if (path.name.isEmpty())
        return std::nullopt;
    while (pos < trimmed.size()) {
        if (trimmed.at(pos) == u'.') {
            ++pos;
            const QString field = debugIdentifier(trimmed, pos);
            if (field.isEmpty())
                return std::nullopt;
            path.steps.push_back({field, {}});
        } else if (trimmed.at(pos) == u'(') {
            const qsizetype close = trimmed.indexOf(u')', pos);
            if (close < 0)
                return std::nullopt;
            QString index = trimmed.mid(pos + 1, close - pos - 1).trimmed();
            pos = close + 1;
            if (index.size() >= 2 && index.startsWith(u'\'') && index.endsWith(u'\''))
                path.steps.push_back({QString(), index.mid(1, index.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"))});
            else if (bool number = false; index.toLongLong(&number), number)
                path.steps.push_back({QString(), index.toLongLong()});
            else
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return path;
}

// The variable of that name in the frame or the frames it nests in (its package's last).
QVariant *variableSlot(Frame &frame, const QString &name)
{
    for (Frame *f = &frame; f; f = f->outer) {
        if (!f->routine)
            continue;
        const qsizetype slot = f->routine->slotNames.indexOf(name);
        if (slot >= 0 && size_t(slot) < f->slots.size())
            return &f->slots[size_t(slot)];
    }
    return nullptr;
}

// Follows the path's fields and indexes from `value`; a DBMS_DEBUG code when it cannot.
std::variant<QVariant *, int> followPath(QVariant *value, const VariablePath &path)
{
    for (const VariablePath::Step &step : path.steps) {
        if (!step.field.isEmpty()) {
            PlsqlRecord *record = recordOf(*value);
            const int field = record ? record->indexOf(step.field) : -1;
            if (field < 0)
                return int(debug::NoSuchObject);
            value = &record->values[field];
            continue;
        }
        PlsqlCollection *collection = collectionOf(*value);
        if (!collection)
            return int(debug::NoSuchObject);
        if (!collection->constructed)
            return int(debug::NullCollection);
        const auto element = collection->elements.find(keyOf(*collection, step.index));
        if (element == collection->elements.end())
            return int(debug::IllegalIndex);
        value = &element->second;
    }
    return value;
}

int shownDebugValue(const QVariant &value, const QString &format, const QString &sessionFormat, QString &text)
{
    text.clear();
    if (const PlsqlCollection *collection = collectionOf(value))
        return collection->constructed ? debug::IndexedTable : debug::NullCollection;
    if (recordOf(value))
        return debug::UnknownType;
    if (isNull(value))
        return debug::NullValue;
    if (value.typeId() == QMetaType::QDateTime)
        text = formatOracleDate(value.toDateTime(), format.isEmpty() ? sessionFormat : format);
    else if (value.typeId() == QMetaType::Bool)
        text = value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    else
        text = toText(value);
    return debug::Success;
}

// The state of a package in the session, instantiated on first use; null when there is none.
Frame *packageStateFrame(EmulatorSession &session, const DebugUnit &unit)
{
    const auto compiled = sessionUnits(session).unit(unit.owner, unit.name, true);
    if (!compiled)
        return nullptr;
    std::vector<BindValue> noBinds;
    Runtime runtime(session, noBinds);
    return sessionUnits(session).packageFrame(runtime, compiled);
}

// The value a path names in the frame, or in a unit's package state when `unit` is given.
std::variant<QVariant *, int> locateVariable(EmulatorSession &session, Frame *frame, const DebugUnit *unit, const QString &name)
{
    const auto path = parseVariablePath(name);
    if (!path)
        return int(debug::NoSuchObject);
    if (unit) {
        if (!hasDebugInfo(session, *unit))
            return int(debug::NoDebugInfo);
        frame = packageStateFrame(session, *unit);
        if (!frame)
            return int(debug::NoSuchObject);
    } else if (frame->routine && !hasDebugInfo(session, debugUnitOf(*frame->routine))) {
        return int(debug::NoDebugInfo);
    }
    QVariant *slot = variableSlot(*frame, path->name);
    if (!slot)
        return int(debug::NoSuchObject);
    return followPath(slot, *path);
}

} // namespace

bool hasDebugInfo(EmulatorSession &session, const DebugUnit &unit)
{
    return unit.name.isEmpty()
        || selectSqliteValue(session.database().handle(), QStringLiteral("SELECT 1 FROM emu_debug_info WHERE OWNER = ? AND OBJECT_NAME = ?"),
                             {unit.owner, unit.name})
               .isValid();
}

Frame *frameAt(Frame *top, int number)
{
    Frame *frame = top;
    for (int i = 0; frame && i < number; ++i)
        frame = frame->caller;
    return frame;
}

int readValue(EmulatorSession &session, Frame &frame, const QString &name, const QString &format, QString &value)
{
    value.clear();
    const auto found = locateVariable(session, &frame, nullptr, name);
    if (const int *code = std::get_if<int>(&found))
        return *code;
    return shownDebugValue(*std::get<QVariant *>(found), format, session.nlsDateFormat(), value);
}

int readPackageValue(EmulatorSession &session, const DebugUnit &unit, const QString &name, const QString &format, QString &value)
{
    value.clear();
    const auto found = locateVariable(session, nullptr, &unit, name);
    if (const int *code = std::get_if<int>(&found))
        return *code;
    return shownDebugValue(*std::get<QVariant *>(found), format, session.nlsDateFormat(), value);
}

int readIndexes(EmulatorSession &session, Frame *frame, const DebugUnit *unit, const QString &name, QList<QVariant> &indexes)
{
    indexes.clear();
    const auto found = locateVariable(session, frame, unit, name);
    if (const int *code = std::get_if<int>(&found))
        return *code;
    const PlsqlCollection *collection = collectionOf(*std::get<QVariant *>(found));
    if (!collection)
        return debug::NoSuchObject;
    if (!collection->constructed)
        return debug::NullCollection;
    for (const auto &[key, element] : collection->elements)
        indexes.append(keyValue(key));
    return debug::Success;
}

int assign(EmulatorSession &session, Frame &frame, const QString &statement)
{
    const qsizetype becomes = statement.indexOf(QLatin1StringView(":="));
    if (becomes < 0)
        return debug::IllegalValue;
    const auto found = locateVariable(session, &frame, nullptr, statement.left(becomes));
    if (const int *code = std::get_if<int>(&found))
        return *code;
    QVariant &target = *std::get<QVariant *>(found);
    QString expression = statement.mid(becomes + 2).trimmed();
    if (expression.endsWith(u';'))
        expression.chop(1);
    try {
        std::vector<BindValue> noBinds;
        const QVariant value = session.selectValue(QStringLiteral("SELECT ") + expression + QStringLiteral(" FROM dual"), noBinds);
        if (isNumber(target))
            target = toNumber(value);
        else if (target.typeId() == QMetaType::QString)
            target = toText(value);
        else
            target = value;
    } catch (const OracleError &) {
        return debug::IllegalValue;
    }
    return debug::Success;
}

QString backtraceListing(const Frame &top)
{
    const auto frames = backtrace(top);
    QStringList lines;
    for (size_t depth = frames.size(); depth > 0; --depth) {
        const auto &[unit, line] = frames.at(depth - 1);
        const QString name = unit.name.isEmpty() ? QStringLiteral("<anonymous>") : unit.owner + u'.' + unit.name;
        lines.append(QStringLiteral("%1: %2 [Line %3]").arg(depth).arg(name).arg(line));
    }
    return lines.join(u'\n');
}

std::vector<std::pair<DebugUnit, int>> backtrace(const Frame &top)
{
    std::vector<std::pair<DebugUnit, int>> frames;
    for (const Frame *frame = &top; frame; frame = frame->caller) {
        if (frame->routine)
            frames.emplace_back(debugUnitOf(*frame->routine), frame->line);
    }
    std::reverse(frames.begin(), frames.end());
    return frames;
}

} // namespace debugframes

} // namespace plsql
