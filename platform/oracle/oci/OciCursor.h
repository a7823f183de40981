#pragma once

#include <functional>

#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/oci/OciSession.h"

#include "platform/oracle/driver/OracleError.h"

#include <QByteArray>
#include <memory>
#include <vector>

class OciBind;
class OciDefine;

// A statement of a connection through the client library.
class OciCursor : public DriverCursor
{
public:
    explicit OciCursor(std::shared_ptr<OciSession> session);
    // The cursor a REF CURSOR bind returned: already executed, described here.
    OciCursor(std::shared_ptr<OciSession> session, OciHandle executedStatement);
    ~OciCursor() override;

    void prepare(const QString &sql) override;
    bool isQuery() const override;
    void execute(std::vector<BindValue> &binds, ExecuteMode mode = ExecuteMode::Normal) override;
    ArrayExecuteResult executeArray(const std::vector<ArrayBind> &binds) override;
    QList<ColumnInfo> columns() const override;
    int fetch(int maxRows, QList<DriverRow> &rows) override;
    int fetchInto(int maxRows, RowSink &sink) override;
    std::optional<OracleError> warning() const override;
    int sqlFunctionCode() const override;
    qint64 rowsProcessed() const override;
    void close() override;

private:
    oci::OCIStmt *statement() const;
    void releasePrepared();
    void describe();
    // Binds every value and runs the prepared statement `iterations` times.
    template<class Binds>
    oci::sword run(const Binds &binds, std::vector<std::unique_ptr<OciBind>> &buffers, oci::ub4 iterations, oci::ub4 mode);
    std::vector<ArrayRowError> batchErrors() const;
    // Defines the columns for batches of up to `rows` rows, unless they already take as many.
    void defineBatch(int rows);
    // One fetch call, handing piecewise columns their pieces as the library asks for them.
    oci::sword fetchBatch(int rows);
    // Fetches up to maxRows rows batch by batch, handing each batch's row count to `deliver`.
    int fetchRows(int maxRows, const std::function<void(int fetched)> &deliver);
    void supplyPiece();
    // A too-long XMLType error says how to read the value instead.
    OracleError withXmlHint(const OracleError &error) const;
    // Throws the error of a failed statement call, with its offset in characters of the text.
    void checkStatement(oci::sword status) const;
    template<class T>
    T attribute(oci::ub4 attribute) const;

    std::shared_ptr<OciSession> m_session;
    oci::OCIStmt *m_prepared = nullptr; // from OCIStmtPrepare2, given back with OCIStmtRelease
    OciHandle m_refCursor;              // a REF CURSOR's statement
    QByteArray m_sql;
    QList<ColumnInfo> m_columns;
    std::vector<std::unique_ptr<OciDefine>> m_defines;
    std::optional<OracleError> m_warning;
    int m_batchRows = 0;
    bool m_open = false;
    bool m_exhausted = false;
};
