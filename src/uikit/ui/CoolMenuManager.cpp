/*
 * Puts pictures and key texts on a frame's menu items at the moment a menu opens. Tool bar strips
 * are cut into single bitmaps, and a map leads from a command to its bitmap's index. The hooked
 * window procedure looks each item up there when a popup is about to show. The loaded tool bars
 * are remembered so that a change of system colours can rebuild the pictures. Tool bars must be
 * added before the console picture, which takes its size from them.
 */
#include "uikit/ui/CoolMenuManager.h"

#include <algorithm>

#include "foundation/ui/MappedBitmap.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ui/resources.h"

namespace {

// Menu items below the system commands take pictures.
constexpr UINT kFirstSystemCommand = 0xF000;
// The View menu's entries that open the hardware mixer's consoles, one per system.
constexpr UINT kFirstConsoleEntry = 0xDF00;
// The range is inclusive and covers 256 commands, which all share one picture.
constexpr UINT kLastConsoleEntry = 0xDFFF;

// The grey face of the pictures becomes the menu's colour, so they need no mask.
HBITMAP LoadMenuPictures(UINT nBitmapId)
{
    return LoadMappedBitmap(nullptr, nBitmapId, FALSE, COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_MENU, COLOR_BTNHIGHLIGHT);
}

} // namespace

BOOL GetMenuItemTextAny(HMENU hMenu, UINT nItem, BOOL bByPosition, CString& strText)
{
    // Emptied first, so a failed call leaves no old text behind. An existing item without text
    // still returns TRUE, which tells it apart from a missing one.
    strText.Empty();
    CMenu* pMenu = CMenu::FromHandle(hMenu);
    const UINT nFlags = bByPosition ? MF_BYPOSITION : MF_BYCOMMAND;
    if (!pMenu || pMenu->GetMenuState(nItem, nFlags) == static_cast<UINT>(-1))
        return FALSE;
    pMenu->GetMenuString(nItem, strText, nFlags);
    return TRUE;
}

CCoolMenuManager::~CCoolMenuManager()
{
    // The window must stop calling this object before its members go.
    HookWindow(nullptr);
}

void CCoolMenuManager::AttachToFrame(CFrameWnd* pFrame)
{
    HookWindow(pFrame);
}

BOOL CCoolMenuManager::AddToolBarImagesFrom(UINT nToolBarId, UINT nBitmapId)
{
    const CToolBarTemplate* pTemplate = GetResources().FindToolBar(nToolBarId);
    if (!pTemplate)
        return FALSE;
    const CSize sizeImage(pTemplate->nImageWidth, pTemplate->nImageHeight);
    if (!m_images.empty() || !m_loaded.empty()) {
        // All pictures are cut and stored with the one m_sizeImage, so a tool bar of another size
        // is refused. The first one loaded sets the size.
        if (sizeImage != m_sizeImage)
            return FALSE;
    }
    CBitmap strip;
    strip.Attach(LoadMenuPictures(nBitmapId));
    if (!strip.GetSafeHandle())
        return FALSE;
    m_sizeImage = sizeImage;
    CDC stripDC;
    stripDC.CreateCompatibleDC(nullptr);
    CBitmap* pOldStrip = stripDC.SelectObject(&strip);
    int nPicture = 0;
    for (UINT nCommand : pTemplate->buttons) {
        // A zero command is a gap in the tool bar and has no picture in the strip, so only real
        // commands advance nPicture: buttons 10, 0, 11 take pictures 0 and 1. A command already
        // known from an earlier tool bar gets the later picture.
        if (nCommand != 0)
            m_commandImages[nCommand] = AddImage(stripDC, nPicture++);
    }
    stripDC.SelectObject(pOldStrip);
    // Recorded only after success, so ReloadImages repeats just the tool bars that gave pictures,
    // in the same order.
    m_loaded.push_back({nToolBarId, nBitmapId});
    return TRUE;
}

BOOL CCoolMenuManager::AddConsoleViewImage()
{
    // The picture size is the tool bars'.
    if (m_loaded.empty())
        return FALSE;
    CBitmap strip;
    strip.Attach(LoadMenuPictures(IDB_CONSOLE_VIEW_IMAGE));
    BITMAP info{};
    if (!strip.GetSafeHandle() || !strip.GetBitmap(&info) || info.bmWidth < m_sizeImage.cx
        || info.bmHeight < m_sizeImage.cy)
        return FALSE;
    CDC stripDC;
    stripDC.CreateCompatibleDC(nullptr);
    CBitmap* pOldStrip = stripDC.SelectObject(&strip);
    const int nImage = AddImage(stripDC, 0);
    stripDC.SelectObject(pOldStrip);
    for (UINT nCommand = kFirstConsoleEntry; nCommand <= kLastConsoleEntry; ++nCommand)
        m_commandImages[nCommand] = nImage;
    return TRUE;
}

int CCoolMenuManager::AddImage(CDC& stripDC, int nPicture)
{
    // Held by pointer because the menus borrow the bitmap's address, which must not move when
    // m_images grows.
    auto pImage = std::make_unique<CBitmap>();
    // Made compatible with stripDC, where the strip is selected, to take over its colour format. A
    // fresh memory context holds a monochrome bitmap and would give a monochrome picture.
    pImage->CreateCompatibleBitmap(&stripDC, m_sizeImage.cx, m_sizeImage.cy);
    CDC imageDC;
    imageDC.CreateCompatibleDC(nullptr);
    CBitmap* pOldImage = imageDC.SelectObject(pImage.get());
    // With pictures 16 wide, picture 3 is copied from x = 48.
    imageDC.BitBlt(0, 0, m_sizeImage.cx, m_sizeImage.cy, &stripDC, nPicture * m_sizeImage.cx, 0, SRCCOPY);
    imageDC.SelectObject(pOldImage);
    m_images.push_back(std::move(pImage));
    return static_cast<int>(m_images.size()) - 1;
}

int CCoolMenuManager::ImageOfCommand(UINT nCommand) const
{
    // The -1 for an unknown command is passed on to GetImage, which answers it with null.
    const auto found = m_commandImages.find(nCommand);
    return found == m_commandImages.end() ? -1 : found->second;
}

CBitmap* CCoolMenuManager::GetImage(int nImage) const
{
    if (nImage < 0 || nImage >= static_cast<int>(m_images.size()))
        return nullptr;
    return m_images[static_cast<size_t>(nImage)].get();
}

void CCoolMenuManager::Reset()
{
    m_loaded.clear();
    m_images.clear();
    m_commandImages.clear();
    m_sizeImage = CSize();
}

void CCoolMenuManager::ReloadImages()
{
    // A copy is needed: Reset empties m_loaded, and each successful AddToolBarImagesFrom appends
    // to it again.
    const std::vector<CLoadedBar> loaded = m_loaded;
    Reset();
    for (const CLoadedBar& bar : loaded)
        AddToolBarImagesFrom(bar.nToolBarId, bar.nBitmapId);
    AddConsoleViewImage();
}

void CCoolMenuManager::PrepareMenu(HMENU hMenu)
{
    CMenu* pMenu = CMenu::FromHandle(hMenu);
    if (!pMenu)
        return;
    const int nCount = static_cast<int>(pMenu->GetMenuItemCount());
    for (int nPos = 0; nPos < nCount; ++nPos) {
        const UINT nID = pMenu->GetMenuItemID(nPos);
        // Separators have the ID 0. An item that opens a submenu reports -1, which as an unsigned
        // number lies above the limit and is skipped too.
        if (nID == 0 || nID >= kFirstSystemCommand)
            continue;
        if (m_keyText)
            SetKeyText(*pMenu, static_cast<UINT>(nPos), nID);
        // The same picture serves the checked and the unchecked state. An item without a picture
        // of its own is left as it is.
        if (CBitmap* pImage = GetImage(ImageOfCommand(nID)))
            pMenu->SetMenuItemBitmaps(static_cast<UINT>(nPos), MF_BYPOSITION, pImage, pImage);
    }
}

void CCoolMenuManager::SetKeyText(CMenu& menu, UINT nPos, UINT nID) const
{
    CString strText;
    menu.GetMenuString(nPos, strText, MF_BYPOSITION);
    std::string text = strText.c_str();
    // Cuts off the old key text, so reopening a menu does not add it twice: "Open\tCtrl+O" becomes
    // "Open". Without a tab, find gives npos, min turns that into the text's length, and nothing
    // is erased.
    text.erase(std::min(text.size(), text.find('\t')));
    const std::string keys = m_keyText(nID);
    if (!keys.empty())
        text += "\t" + keys;
    // The state stays; only the text changes.
    const UINT nState = menu.GetMenuState(nPos, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MFT_RADIOCHECK);
    // ModifyMenu replaces the item's flags and ID as a whole, so both are handed back along with
    // the new text.
    menu.ModifyMenu(nPos, MF_BYPOSITION | MF_STRING | nState, nID, text.c_str());
}

LRESULT CCoolMenuManager::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SYSCOLORCHANGE:
        // The menus borrow the old pictures until they open again, when they get the new.
        ReloadImages();
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    case WM_INITMENUPOPUP: {
        // The frame handles the message first, so changes it makes to the menu's items are in
        // place when PrepareMenu goes through them.
        const LRESULT lResult = CSubclassWnd::WindowProc(message, wParam, lParam);
        // The system menu keeps its plain items.
        if (!HIWORD(lParam))
            PrepareMenu(reinterpret_cast<HMENU>(wParam));
        return lResult;
    }
    default:
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    }
}
