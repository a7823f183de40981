#include "plsql/profiler/ProfilerRunData.h"

#include "platform/oracle/query/OracleQuery.h"
#include "plsql/profiler/ProfilerTexts.h"
#include "shell/datamodules/TUseDBAViews.h"

#include <cmath>

namespace {

// Hands the query's rows to the table, the three times converted on the way and the largest
// total time noted, so that the rows are written once; a source line loses the line break it ends in.
class ProfilerRowSink final : public RowSink
{
public:
    ProfilerRowSink(RowSink &target, qint64 divisor, double &maxTotal)
        : m_target(target)
        , m_divisor(divisor)
        , m_maxTotal(maxTotal)
    {
    }

    void putNull(int field) override { m_target.putNull(field); }
    void putInteger(int field, qint64 value) override
    {
        if (isTime(field))
            putTime(field, double(ProfilerTexts::ConvertTime(value, m_divisor)));
        else
            m_target.putInteger(field, value);
    }
    void putReal(int field, double value) override
    {
        if (isTime(field))
            putTime(field, ProfilerTexts::ConvertTime(value, m_divisor));
        else
            m_target.putReal(field, value);
    }
    void putScaled(int field, qint64 mantissa, int scale) override
    {
        if (isTime(field) && scale == 0)
            putInteger(field, mantissa);
        else if (isTime(field))
            putReal(field, double(mantissa) / std::pow(10.0, scale));
        else
            m_target.putScaled(field, mantissa, scale);
    }
    void putDateTime(int field, qint64 julianDay, int msecsOfDay) override { m_target.putDateTime(field, julianDay, msecsOfDay); }
    void putText(int field, QStringView text) override
    {
        m_target.putText(field, field == ProfilerRunData::Text ? withoutLineEnd(text) : text);
    }
    void putUtf8(int field, QByteArrayView text) override
    {
        if (field == ProfilerRunData::Text)
            putText(field, QString::fromUtf8(text));
        else
            m_target.putUtf8(field, text);
    }
    void putValue(int field, const QVariant &value) override
    {
        if (isTime(field) && !value.isNull())
            putReal(field, value.toDouble());
        else if (field == ProfilerRunData::Text && !value.isNull())
            putText(field, value.toString());
        else
            m_target.putValue(field, value);
    }
    void endRow() override { m_target.endRow(); }

private:
    static QStringView withoutLineEnd(QStringView text)
    {
        while (text.endsWith(u'\n') || text.endsWith(u'\r'))
            text.chop(1);
        return text;
    }
    static bool isTime(int field)
    {
        return field == ProfilerRunData::TotalTime || field == ProfilerRunData::MinTime || field == ProfilerRunData::MaxTime;
    }
    void putTime(int field, double units)
    {
        if (field == ProfilerRunData::TotalTime)
            m_maxTotal = std::max(m_maxTotal, units);
        m_target.putReal(field, units);
    }

    RowSink &m_target;
    const qint64 m_divisor;
    double &m_maxTotal;
};

} // namespace

ProfilerRunData::ProfilerRunData()
{
    MT_Profiler.setObjectName(QStringLiteral("MT_Profiler"));
    const auto text = [](const char *name, int size) { return FieldDef{QLatin1String(name), FieldKind::String, size}; };
    const auto number = [](const char *name) { return FieldDef{QLatin1String(name), FieldKind::Float}; };
    for (const FieldDef &def : {text("Unit_type", 32), text("Unit_owner", 32), text("Unit_name", 32), number("Line#"),
                                number("total_time"), number("total_occur"), number("min_time"), number("max_time"),
                                text("Text", 4000)})
        MT_Profiler.addField(def);
    MT_Profiler.open();
}

void ProfilerRunData::clear()
{
    MT_Profiler.emptyTable();
    ProfilerMaxValue = 0;
}

void ProfilerRunData::showRowsOf(ProfilerRunData &loaded)
{
    clear();
    MT_Profiler.takeRowsOf(loaded.MT_Profiler);
    ProfilerMaxValue = loaded.ProfilerMaxValue;
}

void ProfilerRunData::load(OracleSession &session, qint64 runId, const ProfilerDataOptions &options)
{
    clear();
    if (options.tryDbaSource) {
        try {
            read(session, runId, options, QStringLiteral("dba_source"));
            return;
        } catch (const std::exception &) {
            UseDBAViews.markUnavailable(DBAView::Source);
            clear();
        }
    }
    try {
        read(session, runId, options, QStringLiteral("all_source"));
    } catch (...) {
        clear();
        throw;
    }
}

void ProfilerRunData::read(OracleSession &session, qint64 runId, const ProfilerDataOptions &options,
                           const QString &sourceTable)
{
    OracleQuery query(&session);
    query.setSql(ProfilerTexts::RunData);
    query.setFetchRows(1000);
    BindValue &run = query.paramByName(QStringLiteral("r"));
    run.type = OracleType::Integer;
    run.value = runId;
    query.setMacro(QStringLiteral("total_occur"),
                   options.showZeroOccurrences ? QString() : ProfilerTexts::SkipZeroOccurrences);
    query.setMacro(QStringLiteral("source_table"), sourceTable);
    query.open();
    MemTableLoader loader(MT_Profiler);
    ProfilerRowSink converting(loader, ProfilerTexts::TimeDivisor(options.timeUnits), ProfilerMaxValue);
    query.fetchAllInto(converting);
}
