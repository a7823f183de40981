#pragma once

#include "platform/oracle/driver/BindValue.h"
#include "platform/oracle/oci/OciSession.h"

#include <QByteArray>

// The buffer of one `:name` bind for one execute; writes out values back afterwards.
class OciBind
{
public:
    OciBind(std::shared_ptr<OciSession> session, const BindValue &value);
    ~OciBind();
    OciBind(const OciBind &) = delete;
    OciBind &operator=(const OciBind &) = delete;

    void bind(oci::OCIStmt *stmt);
    // After the execute: the out value (and for a REF CURSOR the opened cursor) into `value`.
    void writeBack(BindValue &value);

private:
    enum class Kind { Text, LongText, Number, Date, Binary, Lob, Cursor };

    void prepareText(const BindValue &value);
    void prepareLob(const BindValue &value);

    std::shared_ptr<OciSession> m_session;
    QByteArray m_name;
    Kind m_kind = Kind::Text;
    OracleType m_type;
    bool m_out = false;
    oci::ub2 m_dataType = 0;
    QByteArray m_data;
    oci::sb2 m_indicator = 0;
    oci::ub2 m_length = 0;
    OciHandle m_handle; // a LOB locator or a statement for a REF CURSOR
    bool m_temporaryLob = false;
};
