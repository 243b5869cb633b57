/*
 * Holds the process-wide pair of calls that show a wait; CBusyCursor copies the pair at
 * construction and skips null ones.
 */
#include "platform/base/BusyCursor.h"

namespace {

CBusyCursorCalls g_calls;

} // namespace

CBusyCursorCalls SetBusyCursorCalls(const CBusyCursorCalls& calls)
{
    const CBusyCursorCalls before = g_calls;
    g_calls = calls;
    return before;
}

CBusyCursor::CBusyCursor() : m_calls(g_calls)
{
    if (m_calls.pfnBegin)
        m_calls.pfnBegin();
}

CBusyCursor::~CBusyCursor()
{
    if (m_calls.pfnEnd)
        m_calls.pfnEnd();
}
