#include "platform/oracle/emulator/plsql/PlsqlCursor.h"

#include "platform/oracle/driver/NestedRows.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/driver/ResultCursor.h"
#include "platform/oracle/emulator/plsql/PlsqlRuntime.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/sqlite/RowSource.h"
#include "platform/oracle/emulator/statements/PreparedStatement.h"

#include <climits>

#include <limits>

namespace plsql {

namespace {

[[noreturn]] void invalidCursor()
{
    throw OracleError::fromCode(1001, QStringLiteral("invalid cursor"));
}

CursorHandle handleIn(const QVariant &slot)
{
    return slot.metaType() == QMetaType::fromType<CursorHandle>() ? slot.value<CursorHandle>() : nullptr;
}

} // namespace

CursorState::CursorState() = default;
CursorState::~CursorState() = default;

void CursorState::open(Runtime &runtime, const QString &query, std::vector<BindValue> binds)
{
    if (isOpen())
        throw OracleError::fromCode(6511, QStringLiteral("PL/SQL: cursor already open"));
    auto statement = std::make_unique<PreparedStatement>(runtime.session(), query);
    std::unique_ptr<RowSource> rows = statement->execute(binds, ExecuteMode::Normal);
    if (!rows)
        throw OracleError::fromCode(6504, QStringLiteral("PL/SQL: Return types of Result Set variables or query do not match"));
    m_statement = std::move(statement);
    m_rows = std::move(rows);
    m_rowCount = 0;
    m_fetched = false;
}

void CursorState::openOn(std::unique_ptr<RowSource> rows)
{
    m_statement.reset();
    m_rows = std::move(rows);
    m_rowCount = 0;
    m_fetched = false;
}

QList<DriverRow> CursorState::fetch(Runtime &runtime, int count)
{
    if (!isOpen())
        invalidCursor();
    runtime.session().checkBreak();
    QList<DriverRow> rows;
    m_rows->fetch(count, rows);
    m_rowCount += rows.size();
    m_fetched = true;
    m_lastFound = rows.size() == count;
    return rows;
}

void CursorState::close()
{
    if (!isOpen())
        invalidCursor();
    m_rows.reset();
    m_statement.reset();
}

QVariant CursorState::attribute(const QString &name) const
{
    if (name == u"ISOPEN")
        return isOpen();
    if (!isOpen())
        invalidCursor();
    if (name == u"ROWCOUNT")
        return m_rowCount;
    if (!m_fetched)
        return {};
    if (name == u"FOUND")
        return m_lastFound;
    return !m_lastFound; // NOTFOUND
}

std::unique_ptr<DriverCursor> CursorState::release(Runtime &runtime)
{
    if (!isOpen())
        invalidCursor();
    return makeOpenCursor(runtime.session(), std::move(m_statement), std::move(m_rows));
}

CursorState &cursorIn(QVariant &slot)
{
    if (const CursorHandle handle = handleIn(slot))
        return *handle;
    auto handle = std::make_shared<CursorState>();
    slot = QVariant::fromValue(handle);
    return *handle;
}

CursorState &openCursorIn(QVariant &slot)
{
    if (slot.metaType() == QMetaType::fromType<NestedRows>()) {
        const NestedRows nested = slot.value<NestedRows>();
        auto opened = std::make_shared<CursorState>();
        opened->openOn(std::make_unique<BufferedRows>(nested.columns, nested.rows));
        slot = QVariant::fromValue(opened);
        return *opened;
    }
    const CursorHandle handle = handleIn(slot);
    if (!handle || !handle->isOpen())
        invalidCursor();
    return *handle;
}

Frame *FrameLocator::locate(Runtime &runtime) const
{
    if (package)
        return package(runtime);
    Frame *frame = runtime.frame();
    for (int i = 0; i < hops; ++i)
        frame = frame->outer;
    return frame;
}

CursorState &CursorOpening::open(Runtime &runtime) const
{
    std::vector<QVariant> values;
    for (const ExpressionPtr &argument : m_arguments)
        values.push_back(argument ? argument->evaluate(runtime) : QVariant());
    Frame *frame = m_locator.locate(runtime);
    return runtime.inFrame(frame, [&]() -> CursorState & {
        for (size_t i = 0; i < m_cursor.parameters.size(); ++i) {
            const Parameter &parameter = m_cursor.parameters.at(i);
            const bool given = i < m_arguments.size() && m_arguments.at(i);
            const QVariant value = given ? values.at(i) : parameter.defaultValue ? parameter.defaultValue->evaluate(runtime) : QVariant();
            frame->slots[size_t(m_cursor.parameterSlots.at(i))] = parameter.type->converted(value, runtime.dateFormat());
        }
        CursorState &state = cursorIn(frame->slots[size_t(m_cursor.slot)]);
        state.open(runtime, m_cursor.query.text, m_cursor.query.binds(runtime));
        return state;
    });
}

Flow OpenCursor::execute(Runtime &runtime) const
{
    m_opening.open(runtime);
    return Flow::Normal;
}

Flow OpenVariableFor::execute(Runtime &runtime) const
{
    std::vector<BindValue> binds;
    QString text = m_query.text;
    if (m_dynamicText) {
        text = withUsingBinds(toText(m_dynamicText->evaluate(runtime)), m_arguments.size());
        for (size_t i = 0; i < m_arguments.size(); ++i) {
            BindValue bind;
            bind.name = QStringLiteral("U__%1").arg(i + 1);
            bind.value = m_arguments.at(i)->evaluate(runtime);
            binds.push_back(std::move(bind));
        }
    } else {
        binds = m_query.binds(runtime);
    }
    // Opening a cursor variable again leaves its former rows.
    auto handle = std::make_shared<CursorState>();
    handle->open(runtime, text, std::move(binds));
    m_variable->reference(runtime) = QVariant::fromValue(handle);
    return Flow::Normal;
}

Flow FetchCursor::execute(Runtime &runtime) const
{
    CursorState &cursor = openCursorIn(m_cursor->reference(runtime));
    if (m_bulk) {
        const qint64 limit = m_limit ? toInteger(m_limit->evaluate(runtime)) : INT_MAX;
        if (limit < 1)
            valueError({});
        collectRows(runtime, m_targets, cursor.fetch(runtime, int(std::min<qint64>(limit, INT_MAX))));
        return Flow::Normal;
    }
    const QList<DriverRow> rows = cursor.fetch(runtime, 1);
    if (!rows.isEmpty())
        assignRow(runtime, m_targets, rows.first());
    return Flow::Normal;
}

Flow CloseCursor::execute(Runtime &runtime) const
{
    openCursorIn(m_cursor->reference(runtime)).close();
    return Flow::Normal;
}

QVariant CursorAttribute::evaluate(Runtime &runtime) const
{
    const CursorHandle handle = handleIn(m_cursor->reference(runtime));
    if (!handle) {
        if (m_attribute == u"ISOPEN")
            return false;
        invalidCursor();
    }
    return handle->attribute(m_attribute);
}

Flow CursorForLoop::execute(Runtime &runtime) const
{
    CursorState &cursor = m_opening.open(runtime);
    struct Closer
    {
        CursorState &cursor;
        ~Closer()
        {
            if (cursor.isOpen())
                cursor.close();
        }
    } closer{cursor};
    const TypeRef &type = m_record->type();
    for (;;) {
        const QList<DriverRow> rows = cursor.fetch(runtime, 1);
        if (rows.isEmpty())
            return Flow::Normal;
        PlsqlRecord record;
        record.fields = type->fields;
        record.values = rows.first();
        m_record->reference(runtime) = QVariant::fromValue(record);
        if (const auto end = loopContinuation(runtime, runtime.run(m_body), m_label))
            return *end;
    }
}

std::vector<qint64> Forall::indexes(Runtime &runtime) const
{
    std::vector<qint64> result;
    // Bounds are PLS_INTEGERs.
    const qint64 first = low ? PlsqlType::plsInteger()->converted(low->evaluate(runtime), runtime.dateFormat()).toLongLong() : std::numeric_limits<qint64>::min();
    const qint64 last = high ? PlsqlType::plsInteger()->converted(high->evaluate(runtime), runtime.dateFormat()).toLongLong() : std::numeric_limits<qint64>::max();
    if (!collection) {
        if (last - first >= PlsqlCollection::MaxElements)
            throw OracleError::fromCode(4030, QStringLiteral("out of process memory when trying to allocate %1 elements").arg(last - first + 1));
        for (qint64 i = first; i <= last; ++i)
            result.push_back(i);
        return result;
    }
    const QVariant value = collection->evaluate(runtime);
    const PlsqlCollection *elements = collectionOf(value);
    if (!elements || !elements->constructed)
        uninitializedCollection();
    for (const auto &[key, element] : elements->elements) {
        const auto *number = std::get_if<qint64>(&key);
        if (!number)
            throw OracleError::fromCode(6550, QStringLiteral("PLS-00657: Implementation restriction: bulk SQL with associative arrays "
                                                             "with VARCHAR2 key is not supported."));
        if (!valuesOf) {
            if (*number >= first && *number <= last)
                result.push_back(*number);
        } else if (isNull(element)) {
            throw OracleError::fromCode(22160, QStringLiteral("element at index [%1] does not exist").arg(*number));
        } else {
            result.push_back(toInteger(element));
        }
    }
    return result;
}

Flow Forall::execute(Runtime &runtime) const
{
    const std::vector<qint64> indexes = this->indexes(runtime);
    PlsqlCollection counts;
    PlsqlCollection errors;
    qint64 total = 0;
    const auto finish = [&] {
        runtime.setRowCount(total);
        runtime.bulkRowCounts = QVariant::fromValue(counts);
        runtime.bulkExceptions = QVariant::fromValue(errors);
    };
    QVariant &current = index->reference(runtime);
    struct EndAppending
    {
        bool &append;
        ~EndAppending() { append = false; }
    } endAppending{runtime.appendBulkRows};
    for (size_t n = 0; n < indexes.size(); ++n) {
        current = indexes.at(n);
        runtime.appendBulkRows = n > 0;
        qint64 rows = 0;
        try {
            statement->execute(runtime);
            rows = runtime.sqlAttribute(QStringLiteral("ROWCOUNT")).toLongLong();
        } catch (const OracleError &error) {
            if (!saveExceptions || isUncatchable(error)) {
                finish();
                throw;
            }
            PlsqlRecord failure;
            failure.fields = bulkExceptionsType()->element->fields;
            failure.values = {qint64(n + 1), qint64(error.code())};
            errors.elements[++errors.extent] = QVariant::fromValue(failure);
        }
        counts.elements[indexes.at(n)] = rows;
        total += rows;
    }
    finish();
    if (!errors.elements.empty())
        throw OracleError::fromCode(24381, QStringLiteral("error(s) in array DML"));
    return Flow::Normal;
}

void BulkAttribute::assign(Runtime &, const QVariant &) const
{
    throw OracleError::fromCode(6550, QStringLiteral("PLS-00363: expression 'SQL%BULK' cannot be used as an assignment target"));
}

QVariant &BulkAttribute::reference(Runtime &runtime) const
{
    QVariant &value = m_exceptions ? runtime.bulkExceptions : runtime.bulkRowCounts;
    if (!collectionOf(value))
        value = QVariant::fromValue(PlsqlCollection());
    return value;
}

TypeRef bulkExceptionsType()
{
    static const TypeRef type = [] {
        auto record = std::make_shared<PlsqlType>();
        record->kind = PlsqlType::Record;
        record->fields = {QStringLiteral("ERROR_INDEX"), QStringLiteral("ERROR_CODE")};
        record->fieldTypes = {PlsqlType::scalar(PlsqlType::Integer), PlsqlType::scalar(PlsqlType::Integer)};
        auto collection = std::make_shared<PlsqlType>();
        collection->kind = PlsqlType::Collection;
        collection->element = record;
        return collection;
    }();
    return type;
}

} // namespace plsql
