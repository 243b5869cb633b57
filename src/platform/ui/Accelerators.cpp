/*
 * Turns keyboard messages into WM_COMMAND by comparing them with the entries of accelerator
 * tables. A handle is simply the address of its table, whether the resources or the map of created
 * tables own it, so using one needs no lookup. TranslateAccelerator first leaves a text field its
 * own keys, then takes the entry that FindAccelerator finds through Matches.
 */
#include "platform/ui/Accelerators.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/VirtualKeys.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CtrlDefs.h"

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
    // All three modifiers must agree exactly: an entry for Ctrl+S does not match while Shift is
    // held too, because the Shift test then compares true with false.
    if (accel.fVirt & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
            return false;
        return msg.wParam == accel.key && IsDown(VK_SHIFT) == ((accel.fVirt & FSHIFT) != 0)
            && IsDown(VK_CONTROL) == ((accel.fVirt & FCONTROL) != 0) && bAlt == ((accel.fVirt & FALT) != 0);
    }
    if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR)
        return false;
    // The character code already reflects Shift, so only Alt is compared, by the kind of message.
    return msg.wParam == accel.key && (msg.message == WM_SYSCHAR) == ((accel.fVirt & FALT) != 0);
}

bool IsCharacterKey(WPARAM nKey)
{
    return nKey == VK_SPACE || (nKey >= '0' && nKey <= '9') || (nKey >= 'A' && nKey <= 'Z') ||
           (nKey >= VK_OEM_1 && nKey <= VK_OEM_3) || (nKey >= VK_OEM_4 && nKey <= VK_OEM_7);
}

} // namespace

BOOL IsTextEditingKey(const MSG* lpMsg)
{
    if (!lpMsg || lpMsg->message != WM_KEYDOWN || IsDown(VK_MENU))
        return FALSE;
    // By the window's class, so that views which are edit controls count too.
    const CWnd* pWnd = CWnd::FromHandle(static_cast<HWND>(lpMsg->hwnd));
    if (!pWnd || pWnd->GetClassName().CompareNoCase("Edit") != 0)
        return FALSE;
    const WPARAM nKey = lpMsg->wParam;
    const bool bCaretOrErase = nKey == VK_LEFT || nKey == VK_RIGHT || nKey == VK_HOME || nKey == VK_END ||
                               nKey == VK_BACK || nKey == VK_DELETE || nKey == VK_INSERT;
    // With Ctrl held, this answer comes before bLines is looked at, so Ctrl+Up goes on to the
    // table even from a multi-line field.
    if (IsDown(VK_CONTROL))
        return bCaretOrErase || nKey == 'A' || nKey == 'C' || nKey == 'X' || nKey == 'V';
    const bool bLines = (pWnd->GetStyle() & ES_MULTILINE) &&
                        (nKey == VK_UP || nKey == VK_DOWN || nKey == VK_PRIOR || nKey == VK_NEXT);
    return IsCharacterKey(nKey) || bCaretOrErase || bLines;
}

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
    // Taken before the move, which leaves pTable null; the table itself stays at this address when
    // the map takes ownership.
    const auto hAccel = reinterpret_cast<HACCEL>(pTable.get());
    CreatedTables().emplace(hAccel, std::move(pTable));
    return hAccel;
}

BOOL DestroyAcceleratorTable(HACCEL hAccel)
{
    // A loaded table is not in the map, so its handle gives FALSE and the table stays.
    return CreatedTables().erase(hAccel) ? TRUE : FALSE;
}

BOOL TranslateAccelerator(HWND hWnd, HACCEL hAccTable, MSG* lpMsg)
{
    if (!IsWindow(hWnd) || IsTextEditingKey(lpMsg))
        return FALSE;
    const ACCEL* pEntry = FindAccelerator(hAccTable, lpMsg);
    if (!pEntry)
        return FALSE;
    // Code 1 in the high word marks a command from an accelerator. The handler has run when
    // SendMessage returns, and its result is not passed on.
    SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(pEntry->cmd, 1), 0);
    return TRUE;
}

const ACCEL* FindAccelerator(HACCEL hAccTable, const MSG* lpMsg)
{
    if (!hAccTable || !lpMsg)
        return nullptr;
    for (const ACCEL& accel : *TableOf(hAccTable)) {
        if (Matches(accel, *lpMsg))
            return &accel;
    }
    return nullptr;
}
