#include "sqlwindows/ResultEditing.h"

#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "platform/data/DataSetDriver.h"
#include "platform/oracle/session/OracleSession.h"
#include "sqlwindows/QuerySelectResult.h"
#include "sqlwindows/ResultPlaceholders.h"

namespace {

const QString noKeyMessage = QStringLiteral("Please select ROWID for edit record.");

bool isRowId(const QString &name)
{
    return name.compare(QLatin1String(OracleQuery::RowIdField), Qt::CaseInsensitive) == 0;
}

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

} // namespace

ResultEditing::ResultEditing(QuerySelectResult &result, QObject *parent)
    : QObject(parent)
    , m_result(result)
{
    DataSet &table = m_result.SmartQuery;
    const auto requireWritable = [this](DataSet &) {
        if (m_result.pOraQuery->isActive())
            RequireWritable();
    };
    for (const DataSetEvent event : {DataSetEvent::BeforeEdit, DataSetEvent::BeforeInsert, DataSetEvent::BeforeDelete})
        table.setHandler(event, requireWritable);
    const auto written = [this](DataSet &) {
        if (m_result.pOraQuery->isActive())
            Q_EMIT rowWritten();
    };
    table.setHandler(DataSetEvent::AfterPost, written);
    table.setHandler(DataSetEvent::AfterDelete, written);
    connect(&table, &DataSet::stateChanged, this, [this](DataSetState state) {
        if (state == DataSetState::Inactive)
            m_writableKnown = false;
    });
}

ResultEditing::~ResultEditing()
{
    for (const DataSetEvent event : {DataSetEvent::BeforeEdit, DataSetEvent::BeforeInsert, DataSetEvent::BeforeDelete,
                                     DataSetEvent::AfterPost, DataSetEvent::AfterDelete})
        m_result.SmartQuery.setHandler(event, {});
}

bool ResultEditing::CheckCommand(bool needsRows) const
{
    const OracleSession *session = m_result.pOraQuery->session();
    if (!session || !session->isConnected())
        ShowError(QStringLiteral("You haven't connected to database"));
    const DataSet &table = m_result.SmartQuery;
    if (!table.isActive() || (needsRows && table.isEmpty()))
        return false;
    if (!m_result.pOraQuery->isActive() && !m_result.pOraQuery->sql().trimmed().isEmpty())
        ShowError(QStringLiteral("Please refresh query."));
    return true;
}

QStringList ResultEditing::TableColumns() const
{
    OracleQuery describe(m_result.pOraQuery->session());
    describe.setDescribeOnly(true);
    describe.setSql(QStringLiteral("select * from ") + m_result.pOraQuery->writeTable());
    describe.open();
    QStringList names;
    for (const ColumnInfo &column : describe.columns())
        names.append(column.name);
    return names;
}

void ResultEditing::RequireWritable()
{
    OracleQuery &query = *m_result.pOraQuery;
    if (!query.isUpdatable())
        throw Error(QStringLiteral("This result is read-only."));
    if (query.writeTable().isEmpty())
        throw Error(QStringLiteral("This result cannot be edited: its rows do not come from exactly one table "
                                   "(a join, a set operation, grouping, an aggregate or DISTINCT)."));
    if (m_writableKnown)
        return;

    const QStringList columns = TableColumns();
    MemTable &table = m_result.SmartQuery;
    QStringList keys;
    bool anyWritable = false;
    for (int i = 0; i < table.fieldCount(); ++i) {
        Field &field = table.field(i);
        if (isRowId(field.name()))
            continue;
        // An expression or an alias has no column of that name to be written to.
        const bool column = columns.contains(field.name());
        if (!column) {
            field.setReadOnly(true);
            if (Field *source = query.findField(field.name()))
                source->setReadOnly(true);
        }
        anyWritable = anyWritable || (column && !field.isReadOnly());
        if (column && isKeyFieldKind(field.kind()) && !ResultPlaceholder(query.columns().value(i)))
            keys.append(field.name());
    }
    if (!anyWritable)
        throw Error(QStringLiteral("This result cannot be edited: none of its columns is a column of %1.")
                        .arg(query.writeTable()));
    if (!query.hasRowId()) {
        if (keys.isEmpty())
            throw Error(noKeyMessage);
        // Rows are then found by all these values; the write-back refuses a change that would
        // touch more than one row.
        query.setKeyFields(keys.join(u';'));
        table.dataDriver()->setKeyFields(keys.join(u';'));
    }
    m_writableKnown = true;
}

void ResultEditing::InsertCopy(const FieldValues &values)
{
    MemTable &table = m_result.SmartQuery;
    table.insert();
    for (const auto &[name, value] : values)
        if (Field *field = table.findField(name); field && !isNull(value) && !isRowId(name))
            table.setValue(field->index(), value);
}
