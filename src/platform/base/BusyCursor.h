#pragma once
// The wait shown by code that has no windows of its own while it works without taking input (a
// command that mixes or renders for a while). The window layer installs how a wait is shown;
// until it does, and in programs without windows, a wait shows nothing. Waits nest as the window
// layer's do.
// Thread: the user-interface thread, as the waits it shows.

struct CBusyCursorCalls
{
    void (*pfnBegin)() = nullptr;
    void (*pfnEnd)() = nullptr;
};

// Replaces the calls and returns the ones installed before.
CBusyCursorCalls SetBusyCursorCalls(const CBusyCursorCalls& calls);

class CBusyCursor
{
public:
    CBusyCursor();
    ~CBusyCursor();
    CBusyCursor(const CBusyCursor&) = delete;
    CBusyCursor& operator=(const CBusyCursor&) = delete;

private:
    CBusyCursorCalls m_calls;   // the end matches the begin even when the calls change meanwhile
};
