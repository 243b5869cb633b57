#include "platform/ui/Accelerators.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/resources/Resources.h"

namespace {

// Created tables by handle; loaded ones are the resources' own tables, which never move.
std::unordered_map<HACCEL, std::unique_ptr<CAcceleratorTable>>& CreatedTables()
{
    static auto* pTables = new std::unordered_map<HACCEL, std::unique_ptr<CAcceleratorTable>>;
    return *pTables;
}

const CAcceleratorTable* TableOf(HACCEL hAccel)
{
    return reinterpret_cast<const CAcceleratorTable*>(hAccel);
}

bool IsDown(UINT nVirtKey)
{
    return (GetKeyState(static_cast<int>(nVirtKey)) & 0x8000) != 0;
}

bool Matches(const ACCEL& accel, const MSG& msg)
{
    const bool bAlt = IsDown(VK_MENU);
    if (accel.fVirt & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
            return false;
        return msg.wParam == accel.key && IsDown(VK_SHIFT) == ((accel.fVirt & FSHIFT) != 0)
            && IsDown(VK_CONTROL) == ((accel.fVirt & FCONTROL) != 0) && bAlt == ((accel.fVirt & FALT) != 0);
    }
    if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR)
        return false;
    return msg.wParam == accel.key && (msg.message == WM_SYSCHAR) == ((accel.fVirt & FALT) != 0);
}

} // namespace

HACCEL LoadAccelerators(UINT nIDResource)
{
    const CAcceleratorTable* pTable = GetResources().FindAccelerators(nIDResource);
    return pTable ? reinterpret_cast<HACCEL>(const_cast<CAcceleratorTable*>(pTable)) : nullptr;
}

HACCEL CreateAcceleratorTable(const ACCEL* pAccel, int cAccel)
{
    if (!pAccel || cAccel <= 0)
        return nullptr;
    auto pTable = std::make_unique<CAcceleratorTable>(pAccel, pAccel + cAccel);
    const auto hAccel = reinterpret_cast<HACCEL>(pTable.get());
    CreatedTables().emplace(hAccel, std::move(pTable));
    return hAccel;
}

BOOL DestroyAcceleratorTable(HACCEL hAccel)
{
    return CreatedTables().erase(hAccel) ? TRUE : FALSE;
}

BOOL TranslateAccelerator(HWND hWnd, HACCEL hAccTable, MSG* lpMsg)
{
    if (!hAccTable || !lpMsg || !IsWindow(hWnd))
        return FALSE;
    for (const ACCEL& accel : *TableOf(hAccTable)) {
        if (Matches(accel, *lpMsg)) {
            SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(accel.cmd, 1), 0);
            return TRUE;
        }
    }
    return FALSE;
}
