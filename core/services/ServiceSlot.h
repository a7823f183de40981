#pragma once

#include <memory>

// Holds the implementation that a higher layer registers for a service interface declared lower down.
// Until one is registered (or in tests that register none) the interface's null implementation answers.
template<class Interface, class NullImplementation>
class ServiceSlot
{
public:
    static Interface &get()
    {
        if (Interface *registered = slot().get())
            return *registered;
        static NullImplementation nullImplementation;
        return nullImplementation;
    }

    static void install(std::unique_ptr<Interface> implementation) { slot() = std::move(implementation); }

    // Whether a real implementation answers; commands of a subsystem that has not landed stay off.
    static bool installed() { return slot() != nullptr; }

private:
    static std::unique_ptr<Interface> &slot()
    {
        static std::unique_ptr<Interface> registered;
        return registered;
    }
};
