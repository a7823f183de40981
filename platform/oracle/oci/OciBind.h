#pragma once

#include "platform/oracle/driver/ArrayBind.h"
#include "platform/oracle/driver/BindValue.h"
#include "platform/oracle/oci/OciBindBuffer.h"
#include "platform/oracle/oci/OciSession.h"
#include "platform/oracle/oci/OracleTimestamp.h"

#include <QByteArray>
#include <optional>
#include <vector>

// The buffers of one `:name` bind for one execute: one value (in, out or both), or a column of in
// values for an array execute. Writes out values back afterwards.
class OciBind
{
public:
    OciBind(std::shared_ptr<OciSession> session, const BindValue &value);
    OciBind(std::shared_ptr<OciSession> session, const ArrayBind &column);
    ~OciBind();
    OciBind(const OciBind &) = delete;
    OciBind &operator=(const OciBind &) = delete;

    void bind(oci::OCIStmt *stmt);
    // After the execute: the out value (and for a REF CURSOR the opened cursor) into `value`.
    void writeBack(BindValue &value);

private:
    enum class Kind { Buffer, DateTime, Lob, Cursor };

    void prepareValues(const QVariantList &values, qsizetype outRoom);
    void prepareDateTimes(const QVariantList &values, DateTimeForm form);
    void prepareLob(const BindValue &value);
    void prepareCursor();

    std::shared_ptr<OciSession> m_session;
    QByteArray m_name;
    Kind m_kind = Kind::Buffer;
    OracleType m_type;
    bool m_national;
    bool m_out = false;
    std::optional<OciBindBuffer> m_buffer;
    oci::ub2 m_dataType = 0;
    oci::ub4 m_descriptorType = 0;
    // Datetime descriptors (one per row), a LOB locator or a REF CURSOR's statement, and the
    // addresses the library reads them from.
    std::vector<OciHandle> m_handles;
    std::vector<void *> m_pointers;
    std::vector<oci::sb2> m_indicators;
    bool m_temporaryLob = false;
};
