#include "platform/oracle/oci/OciHandle.h"

#include <utility>

OciHandle OciHandle::handle(std::shared_ptr<const OciEnvironment> env, oci::ub4 type)
{
    OciHandle result;
    result.m_pointer = env->allocHandle(type);
    result.m_env = std::move(env);
    result.m_type = type;
    return result;
}

OciHandle OciHandle::descriptor(std::shared_ptr<const OciEnvironment> env, oci::ub4 type)
{
    OciHandle result;
    result.m_pointer = env->allocDescriptor(type);
    result.m_env = std::move(env);
    result.m_type = type;
    result.m_descriptor = true;
    return result;
}

OciHandle::OciHandle(OciHandle &&other) noexcept
    : m_env(std::move(other.m_env))
    , m_pointer(std::exchange(other.m_pointer, nullptr))
    , m_type(other.m_type)
    , m_descriptor(other.m_descriptor)
{
}

OciHandle &OciHandle::operator=(OciHandle &&other) noexcept
{
    if (this != &other) {
        free();
        m_env = std::move(other.m_env);
        m_pointer = std::exchange(other.m_pointer, nullptr);
        m_type = other.m_type;
        m_descriptor = other.m_descriptor;
    }
    return *this;
}

OciHandle::~OciHandle()
{
    free();
}

void OciHandle::free()
{
    if (!m_pointer || !m_env)
        return;
    if (m_descriptor)
        m_env->api().OCIDescriptorFree(m_pointer, m_type);
    else
        m_env->api().OCIHandleFree(m_pointer, m_type);
    m_pointer = nullptr;
}
