#include "foundation/ThreadMsg.h"

#include <memory>
#include <new>

#include "foundation/Dict.h"
#include "platform/base/MessageQueue.h"
#include "platform/base/Thread.h"

namespace {

using CMessageTable = CDict<UINT, CThreadMsg*>;

// Registered objects by message number, and how many objects are registered. The table exists
// only while that count is above 0. User-interface thread only.
std::unique_ptr<CMessageTable> g_pTable;
int g_nRegistered = 0;

void DropTableWhenUnused()
{
    if (g_nRegistered == 0)
        g_pTable.reset();
}

// Removes the entry of nMessage when it still names pMsg: an object that was replaced under
// its number must not take the entry of the object that replaced it.
void RemoveEntryOf(UINT nMessage, CThreadMsg* pMsg)
{
    CThreadMsg* pEntered = nullptr;
    if (g_pTable->Lookup(nMessage, &pEntered) && pEntered == pMsg)
        g_pTable->RemoveKey(nMessage);
}

} // namespace

CThreadMsg::CThreadMsg(LPCSTR szName)
{
    if (szName)
        Register(szName);
}

CThreadMsg::~CThreadMsg()
{
    if (!m_bRegistered)
        return;
    RemoveEntryOf(m_nMessage, this);
    --g_nRegistered;
    DropTableWhenUnused();
}

BOOL CThreadMsg::Register(LPCSTR szName)
{
    const UINT nMessage = RegisterWindowMessage(szName);
    if (nMessage == 0)
        return FALSE;
    if (!g_pTable) {
        g_pTable.reset(new (std::nothrow) CMessageTable(16));
        if (!g_pTable)
            return FALSE;
    }
    if (!g_pTable->SetAt(nMessage, this)) {
        DropTableWhenUnused();
        return FALSE;
    }
    if (!m_bRegistered)
        ++g_nRegistered;
    else if (m_nMessage != nMessage)
        RemoveEntryOf(m_nMessage, this);
    m_dwOwnerThreadId = GetCurrentThreadId();
    m_nMessage = nMessage;
    m_bRegistered = TRUE;
    return TRUE;
}

BOOL CThreadMsg::Post(WPARAM wParam, LPARAM lParam)
{
    if (!m_bRegistered)
        return FALSE;
    return PostThreadMessage(m_dwOwnerThreadId, m_nMessage, wParam, lParam);
}

BOOL CThreadMsg::Dispatch(const MSG& msg)
{
    if (msg.hwnd || !g_pTable)
        return FALSE;
    CThreadMsg* pMsg = nullptr;
    if (!g_pTable->Lookup(msg.message, &pMsg))
        return FALSE;
    pMsg->OnMessage(msg.wParam, msg.lParam);
    return TRUE;
}
