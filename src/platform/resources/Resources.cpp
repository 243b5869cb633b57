/*
 * Turns the plain records that subsystems register into owned values and files them in one table
 * per resource kind, so equal ids of different kinds never meet. Bitmap digits are decoded on the
 * way in; cursor pixels stay as text. The Register functions drop the result of Add, so a refused
 * entry shows up only in GetConflicts. LoadString serves the process-wide set that GetResources
 * returns, while a separate CResources object has tables of its own.
 */
#include "platform/resources/Resources.h"
#include "platform/base/TextCase.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstring>
#include <utility>

void CResources::RegisterStrings(std::string_view owner, std::span<const CStringResource> strings)
{
    for (const CStringResource& string : strings) {
        assert(string.pszText);
        m_strings.Add(string.nId, string.pszText, owner);
    }
}

const std::string* CResources::FindString(UINT nId) const
{
    return m_strings.Find(nId);
}

void CResources::RegisterDialogs(std::string_view owner, std::span<const CDialogResource> dialogs)
{
    for (const CDialogResource& dialog : dialogs)
        m_dialogs.Add(dialog.nId, dialog.dlg, owner);
}

const CDialogTemplate* CResources::FindDialog(UINT nId) const
{
    return m_dialogs.Find(nId);
}

void CResources::RegisterBitmaps(std::string_view owner, std::span<const CBitmapResource> bitmaps)
{
    for (const CBitmapResource& bitmap : bitmaps) {
        // The loop below runs to the terminator, not to a pixel count, so the digits must match
        // the size: 3 x 2 needs six. The cast widens the product before it can overflow int.
        assert(bitmap.pszPixels && std::strlen(bitmap.pszPixels) == static_cast<size_t>(bitmap.nWidth) * bitmap.nHeight);
        CIndexedBitmap indexed{bitmap.nWidth, bitmap.nHeight, bitmap.colors, {}};
        for (const char* p = bitmap.pszPixels; *p; ++p) {
            assert(std::isxdigit(static_cast<unsigned char>(*p)));
            const char ch = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
            // The digits sort before 'A' in ASCII, so '7' gives 7 and 'f', raised to 'F', gives
            // 15. Either letter case yields the same indices and so compares equal.
            indexed.indices.push_back(static_cast<BYTE>(ch <= '9' ? ch - '0' : ch - 'A' + 10));
        }
        m_bitmaps.Add(bitmap.nId, std::move(indexed), owner);
    }
}

const CIndexedBitmap* CResources::FindBitmap(UINT nId) const
{
    return m_bitmaps.Find(nId);
}

void CResources::RegisterCursors(std::string_view owner, std::span<const CCursorResource> cursors)
{
    for (const CCursorResource& cursor : cursors) {
        assert(cursor.pszPixels && std::strlen(cursor.pszPixels) == static_cast<size_t>(cursor.nWidth) * cursor.nHeight);
        assert(std::strspn(cursor.pszPixels, "01.") == std::strlen(cursor.pszPixels));
        m_cursors.Add(cursor.nId, CCursorImage{cursor.nWidth, cursor.nHeight, cursor.xHotSpot, cursor.yHotSpot, cursor.pszPixels}, owner);
    }
}

const CCursorImage* CResources::FindCursor(UINT nId) const
{
    return m_cursors.Find(nId);
}

void CResources::RegisterMenu(std::string_view owner, UINT nId, CMenuTemplate menu)
{
    m_menus.Add(nId, std::move(menu), owner);
}

const CMenuTemplate* CResources::FindMenu(UINT nId) const
{
    return m_menus.Find(nId);
}

std::vector<UINT> CResources::GetDialogIds() const
{
    return m_dialogs.GetIds();
}

std::vector<UINT> CResources::GetMenuIds() const
{
    return m_menus.GetIds();
}

std::vector<UINT> CResources::GetAcceleratorIds() const
{
    return m_accelerators.GetIds();
}

void CResources::RegisterAccelerators(std::string_view owner, UINT nId, std::span<const ACCEL> table)
{
    // The entries are copied, so the caller's array need not outlive the call.
    m_accelerators.Add(nId, CAcceleratorTable(table.begin(), table.end()), owner);
}

const CAcceleratorTable* CResources::FindAccelerators(UINT nId) const
{
    return m_accelerators.Find(nId);
}

void CResources::RegisterToolBars(std::string_view owner, std::span<const CToolBarResource> toolBars)
{
    for (const CToolBarResource& toolBar : toolBars)
        m_toolBars.Add(toolBar.nId, toolBar.toolBar, owner);
}

const CToolBarTemplate* CResources::FindToolBar(UINT nId) const
{
    return m_toolBars.Find(nId);
}

std::vector<CResourceConflict> CResources::GetConflicts() const
{
    std::vector<CResourceConflict> conflicts = m_strings.GetConflicts();
    std::vector<CResourceConflict> dialogs = m_dialogs.GetConflicts();
    conflicts.insert(conflicts.end(), dialogs.begin(), dialogs.end());
    // Grouped by kind, not by time across kinds. Each table is locked on its own, so a
    // registration running meanwhile may appear for one kind and not another.
    for (auto more : {m_bitmaps.GetConflicts(), m_menus.GetConflicts(), m_accelerators.GetConflicts(),
                      m_toolBars.GetConflicts(), m_cursors.GetConflicts()})
        conflicts.insert(conflicts.end(), more.begin(), more.end());
    return conflicts;
}

CResources& GetResources()
{
    // Built on the first call, which C++ makes thread-safe, so it is ready however early a caller
    // asks.
    static CResources s_resources;
    return s_resources;
}

int LoadString(UINT uID, LPSTR lpBuffer, int cchBufferMax)
{
    if (!lpBuffer || cchBufferMax < 1)
        return 0;
    const std::string* pText = GetResources().FindString(uID);
    size_t cb = 0;
    if (pText) {
        // One byte is held back for the terminator. With a size of 6, two-byte letters stop at 4
        // bytes, as the fifth would be half a letter.
        cb = Utf8PrefixLength(*pText, static_cast<size_t>(cchBufferMax - 1));
        std::memcpy(lpBuffer, pText->data(), cb);
    }
    lpBuffer[cb] = '\0';
    return static_cast<int>(cb);
}
