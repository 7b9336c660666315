#pragma once

#include <string>

namespace win {

// A signal that another process of the user's session raises by name: a named event object with
// automatic reset, created by the process that waits for it. Raises that come while nobody waits are kept
// (at most one), so none is lost between two waits.
class NamedSignal
{
public:
    NamedSignal();
    ~NamedSignal();
    NamedSignal(const NamedSignal&) = delete;
    NamedSignal& operator=(const NamedSignal&) = delete;

    // Creates the signal `name`. False when it cannot be made (an empty name, or an object of another
    // kind holds the name).
    bool create(const std::wstring& name);
    bool created() const { return m_event != nullptr; }

    // Blocks until the signal is raised (true), or until stop() is called (false, now and at every later
    // call). False at once when the signal was not created.
    bool wait();
    // Ends the wait under way and every later one. Any thread.
    void stop();

    // Raises the signal `name` that another process created: true when there was one to raise.
    static bool raise(const std::wstring& name);

private:
    void* m_event = nullptr;
    void* m_stop = nullptr; // manual reset: once stopped, stays stopped
};

} // namespace win
