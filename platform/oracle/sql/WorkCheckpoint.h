#pragma once

#include <functional>

// A long loop's chance to stop. A caller that can be cancelled (the emulator's call, which Break ends)
// installs a check for its thread while it runs; loops over input of any size (the lexer, the
// emulator's parsers and rewriters) pass checkpoints, and every so many of them run the check, which
// throws to cancel the work. Without a check installed a checkpoint costs a counter.
class WorkCheckpoint
{
public:
    // Installs `check` for the running thread while it lives, the one before it after; an empty check
    // lets the work it covers run to its end.
    class Installed
    {
    public:
        explicit Installed(std::function<void()> check);
        ~Installed();
        Installed(const Installed &) = delete;
        Installed &operator=(const Installed &) = delete;

    private:
        std::function<void()> m_check;
        const std::function<void()> *m_previous;
    };

    // Runs the thread's check every 4096th pass.
    static void pass()
    {
        if ((++passes & 4095) == 0)
            runCheck();
    }

private:
    static void runCheck();
    static thread_local unsigned passes;
};
