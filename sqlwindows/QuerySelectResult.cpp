#include "sqlwindows/QuerySelectResult.h"

#include "core/sqltext/StatementText.h"
#include "core/text/FeedbackTexts.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/mdichild/TFrmMDIChild.h"
#include "sqlwindows/ResultPlaceholders.h"

#include <QCoreApplication>
#include <QScopeGuard>

namespace {

// Fetch-all hands the views a batch at a time, about one a refresh: a read shorter than half the
// refresh interval grows the next batch (each batch costs the views a pass over their rows).
constexpr qint64 refreshIntervalMs = 121;
constexpr qint64 shortReadMs = refreshIntervalMs / 2;
constexpr int largestBatch = 1 << 20;
constexpr int directPage = 1000;

} // namespace

int NextFetchAllBatch(int batch, qint64 readMs, int pageRows)
{
    const int page = std::max(pageRows, 1);
    if (readMs < shortReadMs)
        return std::max(std::min(batch * 2, largestBatch), page);
    if (readMs > refreshIntervalMs)
        return std::max(int(qint64(batch) * refreshIntervalMs / readMs), page);
    return std::max(batch, page);
}

qint64 ResultTickCount()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed();
}

int ResultTable::readTimed(int maxRows)
{
    QElapsedTimer timer;
    timer.start();
    const int read = readMore(maxRows);
    if (read > 0)
        Q_EMIT rowsRead(timer.elapsed());
    return read;
}

QuerySelectResult::QuerySelectResult(QObject *parent)
    : QObject(parent)
{
    ACustomSmartQuery.setUpdatable(true);
    auto driver = std::make_unique<DataSetDriver>();
    driver->setProviderDataSet(&ACustomSmartQuery);
    driver->assignFieldValue = [this](const Field &providerField, int row) {
        return assignFieldValue(providerField, row);
    };
    driver->updateRecord = [this](MemTable &table, RecordUpdate &update) { updateRecord(table, update); };
    SmartQuery.setDataDriver(std::move(driver));
    // Views read nothing while Fetch All brings every row.
    SmartQuery.setFetchGate([this] { return bCanFetchRecordsOnScroll && !sessionBusy() && !m_fetchingAll; });
    setPaging(25, false);
    connect(
        &SmartQuery, &DataSet::stateChanged, this,
        [this](DataSetState state) {
            if (state == DataSetState::Inactive)
                m_rowsPassedOn = false;
        },
        Qt::DirectConnection);
    connect(&SmartQuery, &ResultTable::rowsRead, this, [this](qint64 elapsedMs) {
        addElapsed(elapsedMs);
        if (!m_fetchingAll)
            Q_EMIT rowsFetched();
    });
}

QuerySelectResult::~QuerySelectResult()
{
    CloseAll();
}

void QuerySelectResult::setQuery(OracleQuery &query)
{
    SmartQuery.close();
    pOraQuery = &query;
    SmartQuery.dataDriver()->setProviderDataSet(&query);
}

void QuerySelectResult::setSession(OracleSession *session)
{
    pOraQuery->setSession(session);
}

void QuerySelectResult::setPaging(int recordsPerPage, bool fetchAll)
{
    if (pOraQuery->isActive())
        return;
    pOraQuery->setFetchRows(recordsPerPage);
    pOraQuery->setFetchAll(fetchAll);
    SmartQuery.setFetchSize(recordsPerPage);
    SmartQuery.setFetchAllOnOpen(fetchAll);
}

QVariant QuerySelectResult::assignFieldValue(const Field &providerField, int row) const
{
    const QList<ColumnInfo> &columns = pOraQuery->columns();
    const int index = providerField.index();
    if (index < columns.size())
        if (std::optional<QString> placeholder = ResultPlaceholder(columns.at(index)))
            return *placeholder;
    return SmartQuery.dataDriver()->defaultAssignFieldValue(providerField, row);
}

std::optional<QString> QuerySelectResult::placeholderOf(const Field &tableField) const
{
    const Field *source = pOraQuery->findField(tableField.name());
    const QList<ColumnInfo> &columns = pOraQuery->columns();
    if (!source || source->index() >= columns.size())
        return std::nullopt;
    return ResultPlaceholder(columns.at(source->index()));
}

bool QuerySelectResult::isPlaceholder(const Field &tableField, const QVariant &value) const
{
    const std::optional<QString> placeholder = placeholderOf(tableField);
    if (!placeholder || !value.isValid() || value.isNull())
        return false;
    const QString text = value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
    return text == *placeholder;
}

void QuerySelectResult::updateRecord(MemTable &table, RecordUpdate &update)
{
    if (m_rowsPassedOn) {
        writeFromTable(table, update);
        return;
    }
    // A placeholder left as it was stands for the stored value, which must not be written over:
    // its query field sits the write out, and the row keeps the placeholder afterwards.
    QList<Field *> keptFields;
    QList<int> kept;
    for (int i = 0; i < table.fieldCount() && i < update.values.size(); ++i) {
        Field *source = pOraQuery->findField(table.field(i).name());
        if (source && !source->isReadOnly() && isPlaceholder(table.field(i), update.values.at(i))) {
            source->setReadOnly(true);
            keptFields.append(source);
            kept.append(i);
        }
    }
    const QVariantList posted = update.values;
    const auto restore = qScopeGuard([&] {
        for (Field *field : std::as_const(keptFields))
            field->setReadOnly(false);
    });
    SmartQuery.dataDriver()->defaultUpdateRecord(table, update);
    for (const int i : std::as_const(kept))
        update.values[i] = posted.at(i);
}

void QuerySelectResult::writeFromTable(const MemTable &table, RecordUpdate &update)
{
    // As a post in the query would write it: read-only fields keep their old value (none when new).
    OracleQuery &query = *pOraQuery;
    const bool inserting = update.kind == RecordUpdateKind::Insert;
    QVariantList values(query.fieldCount());
    QVariantList oldValues(query.fieldCount());
    std::vector<std::pair<int, int>> mapping; // query field, table field
    for (int i = 0; i < query.fieldCount(); ++i) {
        const Field *own = table.findField(query.field(i).name());
        if (!own)
            continue;
        mapping.emplace_back(i, own->index());
        oldValues[i] = inserting ? QVariant() : update.oldValues.value(own->index());
        values[i] = query.field(i).isReadOnly() ? oldValues.at(i) : update.values.value(own->index());
    }
    switch (update.kind) {
    case RecordUpdateKind::Insert:
        query.writeInsert(values);
        break;
    case RecordUpdateKind::Modify:
        query.writeUpdate(values, oldValues);
        break;
    case RecordUpdateKind::Delete:
        query.writeDelete(oldValues);
        return;
    }
    for (const auto &[from, to] : mapping)
        update.values[to] = values.at(from);
}

std::optional<int> QuerySelectResult::queryRowOf(int tableRow) const
{
    QStringList names;
    QVariantList values;
    const auto add = [&](const Field &field) {
        names.append(field.name());
        values.append(SmartQuery.valueAt(tableRow, field.index()));
    };
    if (const Field *rowId = SmartQuery.findField(QLatin1String(OracleQuery::RowIdField)); rowId && bExistROWID) {
        add(*rowId);
    } else {
        for (int i = 0; i < SmartQuery.fieldCount(); ++i)
            if (isKeyFieldKind(SmartQuery.field(i).kind()) && !placeholderOf(SmartQuery.field(i))
                && pOraQuery->findField(SmartQuery.field(i).name()))
                add(SmartQuery.field(i));
    }
    if (names.isEmpty())
        return std::nullopt;
    return pOraQuery->findRow(names.join(u';'), values);
}

void QuerySelectResult::PrepareRun(const QString &sql, FieldTextForm textForm)
{
    Q_EMIT aboutToRun();
    SmartQuery.close();
    pOraQuery->close();
    SmartQuery.clearFields();
    SmartQuery.setIndexFieldNames({});
    pOraQuery->setSql(sql);
    pOraQuery->setFieldTextForm(textForm);
    pOraQuery->setServerFilter({});
    ErrMsg.clear();
    StatusBarText.clear();
    RowsProcessed.clear();
    pOraQuery->setKeyFields({});
    SmartQuery.dataDriver()->setKeyFields({});
    bExistROWID = false;
    bCanFetchRecordsOnScroll = false;
    TimeOfExecution = 0;
}

void QuerySelectResult::InitVisibleFields()
{
    // A field the data layer keeps hidden (the ROWID the query adds to write rows back by) shows,
    // read-only, unless "Hide ROWID column" is on: then it stays out of the grid, the row view, exports
    // and column lists, and so does a ROWID the statement selects itself. Either is read-only and the
    // write-back key. Fields the user hid stay hidden (and writable) when the rows are read again.
    for (int i = 0; i < SmartQuery.fieldCount(); ++i) {
        Field &field = SmartQuery.field(i);
        const Field *source = pOraQuery->findField(field.name());
        if (source && !source->isVisible()) {
            field.setReadOnly(true);
            if (m_hideRowId)
                field.setInternal();
            else
                field.setVisible(true);
        }
        if (field.name().compare(QLatin1String(OracleQuery::RowIdField), Qt::CaseInsensitive) == 0) {
            field.setReadOnly(true);
            if (m_hideRowId)
                field.setVisible(false);
            SmartQuery.dataDriver()->setKeyFields(field.name());
            bExistROWID = true;
        }
    }
    bCanFetchRecordsOnScroll = true;
}

bool QuerySelectResult::isQuery() const
{
    return pOraQuery->hasCursor() || cmdIsSelect(pOraQuery->sql());
}

bool QuerySelectResult::sessionBusy() const
{
    return SessionRuns::instance().isRunning(pOraQuery->session());
}

bool QuerySelectResult::CanFetchMore() const
{
    // The session first: while a run uses it, the table may be being filled on the worker.
    return !sessionBusy() && SmartQuery.isActive() && isQuery() && !AFetchedAll();
}

int QuerySelectResult::FetchNextPage()
{
    if (!CanFetchMore())
        return 0;
    return SmartQuery.fetchMore(pOraQuery->fetchRows());
}

bool QuerySelectResult::FetchAllRecords(TFrmMDIChild *hostWindow, const std::function<void()> &refresh)
{
    const QPointer<TFrmMDIChild> host(hostWindow);
    const QPointer<QuerySelectResult> self(this);
    m_fetchingAll = true;
    const auto done = qScopeGuard([self] {
        if (self) {
            self->m_fetchingAll = false;
            self->SmartQuery.squeeze(); // the direct loads kept their room for the next
        }
    });
    QElapsedTimer sinceRefresh;
    sinceRefresh.start();
    int batch = pOraQuery->fetchRows();
    while (host && host->FetchAllRecordsStarted && host->FetchAllRecordsContinue && CanFetchMore()) {
        QElapsedTimer read;
        read.start();
        if (canLoadDirectly() && !SmartQuery.isEditing())
            loadDirectly(batch);
        else
            SmartQuery.fetchPastGate(batch);
        batch = NextFetchAllBatch(batch, read.elapsed(), pOraQuery->fetchRows());
        if (sinceRefresh.elapsed() < refreshIntervalMs)
            continue;
        QCoreApplication::processEvents();
        if (!host || !self || !host->FetchAllRecordsContinue)
            return false;
        refresh();
        sinceRefresh.restart();
    }
    return host && host->FetchAllRecordsContinue;
}

bool QuerySelectResult::canLoadDirectly() const
{
    const OracleQuery &query = *pOraQuery;
    if (SmartQuery.fieldCount() != query.fieldCount() || query.columns().size() != query.fieldCount())
        return false;
    for (int i = 0; i < query.fieldCount(); ++i) {
        const Field &own = SmartQuery.field(i);
        const Field &source = query.field(i);
        if (own.kind() != source.kind() || own.name().compare(source.name(), Qt::CaseInsensitive) != 0
            || ResultPlaceholder(query.columns().at(i)))
            return false;
    }
    return true;
}

void QuerySelectResult::loadDirectly(int maxRows)
{
    // The rows the query holds go first, the usual way.
    int left = maxRows;
    if (const int held = pOraQuery->recordCount() - SmartQuery.dataDriver()->rowsRead(); held > 0)
        left -= SmartQuery.fetchPastGate(std::min(held, left));
    if (left <= 0)
        return;
    QElapsedTimer timer;
    timer.start();
    {
        MemTableLoader loader(SmartQuery, MemTableLoader::Room::Keep);
        m_rowsPassedOn = true;
        for (int page = std::min(left, directPage); left > 0 && pOraQuery->fetchInto(page, loader) == page;
             page = std::min(left, directPage))
            left -= page;
    }
    addElapsed(timer.elapsed());
}

void QuerySelectResult::Refresh()
{
    SmartQuery.checkBrowseMode();
    const int current = SmartQuery.recNo();
    Reopen();
    while (current > SmartQuery.recordCount() && SmartQuery.providerHasMore())
        SmartQuery.fetchPastGate(pOraQuery->fetchRows());
    if (current > 1 && !SmartQuery.isEmpty())
        SmartQuery.setRecNo(std::min(current, SmartQuery.recordCount()));
}

void QuerySelectResult::ApplyServerFilter(const QString &condition, const std::vector<BindValue> &binds)
{
    SmartQuery.checkBrowseMode();
    const QString previous = pOraQuery->serverFilter();
    const std::vector<BindValue> previousBinds = pOraQuery->serverFilterBinds();
    pOraQuery->setServerFilter(condition, binds);
    try {
        Reopen();
    } catch (...) {
        pOraQuery->setServerFilter(previous, previousBinds);
        try {
            Reopen();
        } catch (const std::exception &) {
            // The first error is the one to report.
        }
        throw;
    }
}

void QuerySelectResult::Reopen()
{
    TimeOfExecution = 0;
    SmartQuery.close();
    pOraQuery->close();
    SmartQuery.open();
    InitVisibleFields();
}

QString QuerySelectResult::RowsSelectedText() const
{
    return GetStrRowsSelected(SmartQuery.recordCount());
}

void QuerySelectResult::CloseAll()
{
    for (DataSet *dataSet : {static_cast<DataSet *>(&SmartQuery), static_cast<DataSet *>(pOraQuery)}) {
        try {
            dataSet->close();
        } catch (const std::exception &) {
            // Closing a form ignores what its data sets report.
        }
    }
}
