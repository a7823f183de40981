#pragma once

#include "platform/oracle/oci/OciEnvironment.h"

#include <memory>

// Owns one OCI handle or descriptor and frees it when it goes.
class OciHandle
{
public:
    OciHandle() = default;
    static OciHandle handle(std::shared_ptr<const OciEnvironment> env, oci::ub4 type);
    static OciHandle descriptor(std::shared_ptr<const OciEnvironment> env, oci::ub4 type);

    OciHandle(OciHandle &&other) noexcept;
    OciHandle &operator=(OciHandle &&other) noexcept;
    OciHandle(const OciHandle &) = delete;
    OciHandle &operator=(const OciHandle &) = delete;
    ~OciHandle();

    template<class T>
    T *as() const
    {
        return static_cast<T *>(m_pointer);
    }
    void *get() const { return m_pointer; }
    // The address of the pointer, for binds and defines that take a handle by reference.
    void **address() { return &m_pointer; }

private:
    void free();

    std::shared_ptr<const OciEnvironment> m_env;
    void *m_pointer = nullptr;
    oci::ub4 m_type = 0;
    bool m_descriptor = false;
};
