#include "platform/ui/CMenu.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMenuBar>
#include <QTimer>

#include <memory>
#include <unordered_map>

#include "platform/resources/Resources.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/ColumnMenu.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/GdiData.h"
#include "platform/ui/Surface.h"
#include "platform/ui/HandleTable.h"
#include "platform/ui/MenuData.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/PopupMenuScript.h"

namespace {

// The menu loop running now: its owner hears WM_ENTERMENULOOP when the first menu opens and
// WM_EXITMENULOOP when the last one has closed. A tracked popup ends its own loop.
struct CMenuLoop
{
    HWND hOwner = nullptr;
    bool bTracked = false;
};
CMenuLoop g_menuLoop;

void EnterMenuLoop(HWND hOwner, bool bTracked)
{
    if (g_menuLoop.hOwner || !IsWindow(hOwner))
        return;
    g_menuLoop = {hOwner, bTracked};
    SendMessage(hOwner, WM_ENTERMENULOOP, bTracked ? TRUE : FALSE, 0);
}

void ExitMenuLoop(HWND hOwner, bool bTracked)
{
    if (g_menuLoop.hOwner != hOwner || g_menuLoop.bTracked != bTracked)
        return;
    g_menuLoop = {};
    if (IsWindow(hOwner))
        SendMessage(hOwner, WM_EXITMENULOOP, bTracked ? TRUE : FALSE, 0);
}

// Keeps the release of the press that opened a tracked menu from choosing the item that
// happened to be under the pointer when the menu appeared (a tall menu is moved to fit the
// screen and often lands with an item there): that release chooses only once the pointer has
// gone onto another item or off the first and back, as desktops do. A menu opened with no
// button down, or a later click in it, is left alone.
class COpeningPressGuard : public QObject
{
public:
    // Call once the menu shows, so that its items stand where they are drawn.
    explicit COpeningPressGuard(QMenu& menu) : m_menu(menu)
    {
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            return;
        m_bArmed = true;
        m_pFirstItem = ItemAt(QCursor::pos());
        menu.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pObject != &m_menu || !m_bArmed)
            return false;
        switch (pEvent->type()) {
        case QEvent::MouseMove:
            if (ItemAt(static_cast<QMouseEvent*>(pEvent)->globalPosition().toPoint()) != m_pFirstItem)
                m_bMoved = true;
            return false;
        case QEvent::MouseButtonPress:
            m_bArmed = false;
            return false;
        case QEvent::MouseButtonRelease:
            m_bArmed = false;
            return !m_bMoved;
        default:
            return false;
        }
    }

private:
    QAction* ItemAt(QPoint ptGlobal) const
    {
        const QPoint pt = m_menu.mapFromGlobal(ptGlobal);
        if (const auto* pColumns = dynamic_cast<const CColumnMenu*>(&m_menu))
            return pColumns->ItemAt(pt);
        return m_menu.rect().contains(pt) ? m_menu.actionAt(pt) : nullptr;
    }

    QMenu& m_menu;
    QAction* m_pFirstItem = nullptr;
    bool m_bArmed = false;   // the opening press has not been let go yet
    bool m_bMoved = false;   // the pointer went onto another item since the menu opened
};

// Lets Alt with a letter choose the item that letter marks in a tracked menu and its submenus,
// whatever the keyboard layout types (a Russian label's letter with a Russian layout), as on
// the desktops whose menus these are: the toolkit would close the menu as Alt goes down and
// leave the letter to the window below. Alt let go with no other key between closes it.
class CAltLetterGuard : public QObject
{
public:
    explicit CAltLetterGuard(QMenu& menu)
    {
        menu.installEventFilter(this);
        for (QMenu* pSub : menu.findChildren<QMenu*>())
            pSub->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::KeyPress && pEvent->type() != QEvent::KeyRelease)
            return false;
        const bool bAlt = static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Alt;
        if (pEvent->type() == QEvent::KeyPress) {
            m_bAltAlone = bAlt;
            return bAlt;
        }
        if (!bAlt || !m_bAltAlone)
            return false;
        m_bAltAlone = false;
        static_cast<QMenu*>(pObject)->close();
        return true;
    }

private:
    bool m_bAltAlone = false;   // Alt went down and no other key since
};

struct CMenuEntry
{
    CMenuData data;
    std::unique_ptr<CMenu> pTemporary;   // the object FromHandle answers
};

std::unordered_map<UINT_PTR, std::unique_ptr<CMenuEntry>>& Menus()
{
    static auto* pMenus = new std::unordered_map<UINT_PTR, std::unique_ptr<CMenuEntry>>;
    return *pMenus;
}

UINT_PTR g_nNextMenu = 0x20000;
unsigned g_nRevision = 0;

CMenuEntry* FindEntry(HMENU hMenu)
{
    auto it = Menus().find(HandleNumber(hMenu));
    return it == Menus().end() ? nullptr : it->second.get();
}

HMENU NewMenu()
{
    const UINT_PTR nHandle = g_nNextMenu;
    g_nNextMenu += 4;
    Menus().emplace(nHandle, std::make_unique<CMenuEntry>());
    ++g_nRevision;
    return HandleFromNumber<HMENU>(nHandle);
}

// The menu and index of the item uPosition names: by position in hMenu, or by command id in
// hMenu and then, depth first, its popups.
bool Locate(HMENU hMenu, UINT uPosition, UINT uFlags, CMenuData*& pData, size_t& nIndex)
{
    CMenuData* pMenu = FindMenuData(hMenu);
    if (!pMenu)
        return false;
    if (uFlags & MF_BYPOSITION) {
        if (uPosition >= pMenu->items.size())
            return false;
        pData = pMenu;
        nIndex = uPosition;
        return true;
    }
    for (size_t i = 0; i < pMenu->items.size(); ++i) {
        const CMenuItemData& item = pMenu->items[i];
        if (!(item.nFlags & MF_POPUP) && !(item.nFlags & MF_SEPARATOR) && item.nId == uPosition) {
            pData = pMenu;
            nIndex = i;
            return true;
        }
    }
    for (const CMenuItemData& item : pMenu->items) {
        if ((item.nFlags & MF_POPUP) && Locate(item.hSubMenu, uPosition, uFlags, pData, nIndex))
            return true;
    }
    return false;
}

bool MakeItem(UINT uFlags, UINT_PTR uIDNewItem, LPCTSTR lpNewItem, CMenuItemData& item)
{
    item.nFlags = uFlags & ~MF_BYPOSITION;
    if (uFlags & MF_POPUP) {
        if (!FindMenuData(reinterpret_cast<HMENU>(uIDNewItem)))
            return false;
        item.hSubMenu = reinterpret_cast<HMENU>(uIDNewItem);
    } else {
        item.nId = static_cast<UINT>(uIDNewItem);
    }
    if (!(uFlags & MF_SEPARATOR))
        item.strText = lpNewItem ? lpNewItem : "";
    return true;
}

HMENU BuildFromTemplate(const CMenuTemplate& items, bool bPopup)
{
    HMENU hMenu = bPopup ? CreatePopupMenu() : CreateMenu();
    for (const CMenuTemplateItem& item : items) {
        switch (item.nKind) {
        case CMenuTemplateItem::Separator:
            AppendMenu(hMenu, MF_SEPARATOR, 0, nullptr);
            break;
        case CMenuTemplateItem::Popup:
            AppendMenu(hMenu, MF_POPUP | (item.bGrayed ? MF_GRAYED : 0),
                       reinterpret_cast<UINT_PTR>(BuildFromTemplate(item.items, true)), item.strText.c_str());
            break;
        case CMenuTemplateItem::Command:
            AppendMenu(hMenu, (item.bGrayed ? MF_GRAYED : 0) | (item.bChecked ? MF_CHECKED : 0), item.nId,
                       item.strText.c_str());
            break;
        }
    }
    return hMenu;
}

void AddItems(QMenu* pMenu, HMENU hMenu, HWND hOwner, bool bPostCommands);

// The picture of a bitmap handle, null when the handle names no bitmap.
QIcon IconOfBitmap(HBITMAP hBitmap)
{
    const CGdiPtr pObject = hBitmap ? FindGdiObject(hBitmap) : nullptr;
    const auto* pBitmap = pObject ? std::get_if<CBitmapData>(&pObject->value) : nullptr;
    if (!pBitmap || !pBitmap->pSurface || pBitmap->pSurface->Image().isNull())
        return QIcon();
    return QIcon(QPixmap::fromImage(pBitmap->pSurface->Image()));
}

// One item of a menu or a bar: a QAction, or a submenu that is filled as it opens.
void AddItem(QWidget* pTo, HMENU hMenu, int nIndex, const CMenuItemData& item, HWND hOwner, bool bPostCommands)
{
    const QString text = QString::fromUtf8(item.strText.c_str());
    if (item.nFlags & MF_SEPARATOR) {
        if (auto* pMenu = qobject_cast<QMenu*>(pTo))
            pMenu->addSeparator();
        return;
    }
    if (item.nFlags & MF_POPUP) {
        auto* pSub = new QMenu(text, pTo);
        // Its window is named as its item reads (without the mnemonic marks), so that tools that
        // read the screen's windows tell the open popups apart.
        pSub->setWindowTitle(pSub->menuAction()->iconText());
        pSub->setEnabled(!(item.nFlags & (MF_GRAYED | MF_DISABLED)));
        const HMENU hSub = item.hSubMenu;
        QObject::connect(pSub, &QMenu::aboutToShow, pSub, [pSub, hSub, hOwner, nIndex, bPostCommands] {
            EnterMenuLoop(hOwner, false);
            if (IsWindow(hOwner))
                SendMessage(hOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hSub), MAKELPARAM(nIndex, 0));
            pSub->clear();
            AddItems(pSub, hSub, hOwner, bPostCommands);
        });
        // Once no popup is open any more the menu has closed: Win32 tells the owner with a
        // selection of flags 0xFFFF and no menu.
        QObject::connect(pSub, &QMenu::aboutToHide, pSub, [hOwner] {
            QTimer::singleShot(0, [hOwner] {
                if (QApplication::activePopupWidget())
                    return;
                if (g_menuLoop.bTracked)
                    return;
                if (IsWindow(hOwner))
                    SendMessage(hOwner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
                ExitMenuLoop(hOwner, false);
            });
        });
        // Filled now too, so the items exist for keyboard navigation before it first opens.
        AddItems(pSub, hSub, hOwner, bPostCommands);
        if (auto* pBar = qobject_cast<QMenuBar*>(pTo))
            pBar->addMenu(pSub);
        else
            static_cast<QMenu*>(pTo)->addMenu(pSub);
        return;
    }
    auto* pAction = new QAction(text, pTo);
    pAction->setData(item.nId);
    pAction->setEnabled(!(item.nFlags & (MF_GRAYED | MF_DISABLED)));
    if (item.nFlags & MF_CHECKED) {
        pAction->setCheckable(true);
        pAction->setChecked(true);
    }
    // A picture takes the place of the check mark, as in Win32: the style draws a checked item's
    // picture framed instead of a mark, and the item still reads as checked.
    const QIcon icon = IconOfBitmap((item.nFlags & MF_CHECKED) ? item.hbmpChecked : item.hbmpUnchecked);
    if (!icon.isNull())
        pAction->setIcon(icon);
    const UINT nId = item.nId;
    QObject::connect(pAction, &QAction::hovered, pAction, [hOwner, hMenu, nId] {
        if (IsWindow(hOwner))
            SendMessage(hOwner, WM_MENUSELECT, MAKEWPARAM(nId, 0), reinterpret_cast<LPARAM>(hMenu));
    });
    if (bPostCommands) {
        QObject::connect(pAction, &QAction::triggered, pAction, [hOwner, nId] {
            PostMessage(hOwner, WM_COMMAND, MAKEWPARAM(nId, 0), 0);
        });
    }
    pTo->addAction(pAction);
}

void AddItems(QMenu* pMenu, HMENU hMenu, HWND hOwner, bool bPostCommands)
{
    const CMenuData* pData = FindMenuData(hMenu);
    if (!pData)
        return;
    const std::vector<CMenuItemData> items = pData->items;
    for (size_t i = 0; i < items.size(); ++i)
        AddItem(pMenu, hMenu, static_cast<int>(i), items[i], hOwner, bPostCommands);
}

} // namespace

CMenuData* FindMenuData(HMENU hMenu)
{
    CMenuEntry* pEntry = FindEntry(hMenu);
    return pEntry ? &pEntry->data : nullptr;
}

unsigned MenuRevision()
{
    return g_nRevision;
}

void FillQMenu(QMenu* pMenu, HMENU hMenu, HWND hOwner, bool bPostCommands)
{
    pMenu->clear();
    AddItems(pMenu, hMenu, hOwner, bPostCommands);
}

void FillMenuBar(QMenuBar* pBar, HMENU hMenu, HWND hOwner)
{
    pBar->clear();
    // The bar does not delete what it showed; its popups and actions are its children.
    for (QMenu* pMenu : pBar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        delete pMenu;
    for (QAction* pAction : pBar->findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        delete pAction;
    const CMenuData* pData = FindMenuData(hMenu);
    if (!pData)
        return;
    const std::vector<CMenuItemData> items = pData->items;
    for (size_t i = 0; i < items.size(); ++i)
        AddItem(pBar, hMenu, static_cast<int>(i), items[i], hOwner, true);
}

HMENU CreateMenu()
{
    return NewMenu();
}

HMENU CreatePopupMenu()
{
    return NewMenu();
}

BOOL IsMenu(HMENU hMenu)
{
    return FindEntry(hMenu) ? TRUE : FALSE;
}

BOOL DestroyMenu(HMENU hMenu)
{
    auto it = Menus().find(HandleNumber(hMenu));
    if (it == Menus().end())
        return FALSE;
    std::unique_ptr<CMenuEntry> pEntry = std::move(it->second);
    Menus().erase(it);
    ++g_nRevision;
    if (pEntry->pTemporary)
        pEntry->pTemporary->m_hMenu = nullptr;
    for (const CMenuItemData& item : pEntry->data.items) {
        if (item.nFlags & MF_POPUP)
            DestroyMenu(item.hSubMenu);
    }
    return TRUE;
}

BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCTSTR lpNewItem)
{
    CMenuData* pData = FindMenuData(hMenu);
    CMenuItemData item;
    if (!pData || !MakeItem(uFlags, uIDNewItem, lpNewItem, item))
        return FALSE;
    pData->items.push_back(std::move(item));
    ++g_nRevision;
    return TRUE;
}

BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCTSTR lpNewItem)
{
    CMenuItemData item;
    if (!FindMenuData(hMenu) || !MakeItem(uFlags, uIDNewItem, lpNewItem, item))
        return FALSE;
    CMenuData* pData = nullptr;
    size_t nIndex = 0;
    if (!Locate(hMenu, uPosition, uFlags, pData, nIndex)) {
        // A position past the end appends, as on Win32; a missing command id fails.
        if (!(uFlags & MF_BYPOSITION))
            return FALSE;
        pData = FindMenuData(hMenu);
        nIndex = pData->items.size();
    }
    pData->items.insert(pData->items.begin() + static_cast<std::ptrdiff_t>(nIndex), std::move(item));
    ++g_nRevision;
    return TRUE;
}

BOOL ModifyMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCTSTR lpNewItem)
{
    CMenuData* pData = nullptr;
    size_t nIndex = 0;
    CMenuItemData item;
    if (!Locate(hMenu, uPosition, uFlags, pData, nIndex) || !MakeItem(uFlags, uIDNewItem, lpNewItem, item))
        return FALSE;
    CMenuItemData& old = pData->items[nIndex];
    // Update handlers set the same text again and again; only a change shows.
    if (old.nFlags == item.nFlags && old.nId == item.nId && old.hSubMenu == item.hSubMenu && old.strText == item.strText)
        return TRUE;
    // A popup replaced by something else is destroyed, as on Win32.
    if ((old.nFlags & MF_POPUP) && old.hSubMenu != item.hSubMenu) {
        const HMENU hOld = old.hSubMenu;
        old = std::move(item);
        DestroyMenu(hOld);
    } else {
        old = std::move(item);
    }
    ++g_nRevision;
    return TRUE;
}

BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    CMenuData* pData = nullptr;
    size_t nIndex = 0;
    if (!Locate(hMenu, uPosition, uFlags, pData, nIndex))
        return FALSE;
    pData->items.erase(pData->items.begin() + static_cast<std::ptrdiff_t>(nIndex));
    ++g_nRevision;
    return TRUE;
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    CMenuData* pData = nullptr;
    size_t nIndex = 0;
    if (!Locate(hMenu, uPosition, uFlags, pData, nIndex))
        return FALSE;
    const CMenuItemData item = pData->items[nIndex];
    pData->items.erase(pData->items.begin() + static_cast<std::ptrdiff_t>(nIndex));
    ++g_nRevision;
    if (item.nFlags & MF_POPUP)
        DestroyMenu(item.hSubMenu);
    return TRUE;
}

UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    CMenuData* pData = nullptr;
    size_t nIndex = 0;
    if (!Locate(hMenu, uIDEnableItem, uEnable, pData, nIndex))
        return static_cast<UINT>(-1);
    UINT& nFlags = pData->items[nIndex].nFlags;
    const UINT nOld = nFlags & (MF_GRAYED | MF_DISABLED);
    const UINT nNew = uEnable & (MF_GRAYED | MF_DISABLED);
    if (nOld != nNew) {
        nFlags = (nFlags & ~(MF_GRAYED | MF_DISABLED)) | nNew;
        ++g_nRevision;
    }
    return nOld;
}

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck)
{
    CMenuData* pData = nullptr;
    size_t nIndex = 0;
    if (!Locate(hMenu, uIDCheckItem, uCheck, pData, nIndex))
        return static_cast<DWORD>(-1);
    UINT& nFlags = pData->items[nIndex].nFlags;
    const UINT nOld = nFlags & MF_CHECKED;
    if (nOld != (uCheck & MF_CHECKED)) {
        nFlags = (nFlags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
        ++g_nRevision;
    }
    return nOld;
}

BOOL SetMenuItemBitmaps(HMENU hMenu, UINT uPosition, UINT uFlags, HBITMAP hBitmapUnchecked, HBITMAP hBitmapChecked)
{
    CMenuData* pData = nullptr;
    size_t nIndex = 0;
    if (!Locate(hMenu, uPosition, uFlags, pData, nIndex))
        return FALSE;
    CMenuItemData& item = pData->items[nIndex];
    if (item.hbmpUnchecked != hBitmapUnchecked || item.hbmpChecked != hBitmapChecked) {
        item.hbmpUnchecked = hBitmapUnchecked;
        item.hbmpChecked = hBitmapChecked;
        ++g_nRevision;
    }
    return TRUE;
}

BOOL CheckMenuRadioItem(HMENU hMenu, UINT idFirst, UINT idLast, UINT uIDCheckItem, UINT uFlags)
{
    CMenuData* pChecked = nullptr;
    size_t nChecked = 0;
    if (!Locate(hMenu, uIDCheckItem, uFlags, pChecked, nChecked))
        return FALSE;
    for (size_t i = 0; i < pChecked->items.size(); ++i) {
        CMenuItemData& item = pChecked->items[i];
        const UINT nKey = (uFlags & MF_BYPOSITION) ? static_cast<UINT>(i) : item.nId;
        if (nKey < idFirst || nKey > idLast || (item.nFlags & (MF_POPUP | MF_SEPARATOR)))
            continue;
        const UINT nOld = item.nFlags;
        item.nFlags &= ~(MF_CHECKED | MFT_RADIOCHECK);
        if (i == nChecked)
            item.nFlags |= MF_CHECKED | MFT_RADIOCHECK;
        if (item.nFlags != nOld)
            ++g_nRevision;
    }
    return TRUE;
}

int GetMenuItemCount(HMENU hMenu)
{
    const CMenuData* pData = FindMenuData(hMenu);
    return pData ? static_cast<int>(pData->items.size()) : -1;
}

UINT GetMenuItemID(HMENU hMenu, int nPos)
{
    const CMenuData* pData = FindMenuData(hMenu);
    if (!pData || nPos < 0 || static_cast<size_t>(nPos) >= pData->items.size())
        return static_cast<UINT>(-1);
    const CMenuItemData& item = pData->items[static_cast<size_t>(nPos)];
    return (item.nFlags & MF_POPUP) ? static_cast<UINT>(-1) : item.nId;
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags)
{
    CMenuData* pData = nullptr;
    size_t nIndex = 0;
    if (!Locate(hMenu, uId, uFlags, pData, nIndex))
        return static_cast<UINT>(-1);
    const CMenuItemData& item = pData->items[nIndex];
    if (item.nFlags & MF_POPUP)
        return (item.nFlags & 0xFF) | (static_cast<UINT>(GetMenuItemCount(item.hSubMenu)) << 8);
    return item.nFlags;
}

HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    const CMenuData* pData = FindMenuData(hMenu);
    if (!pData || nPos < 0 || static_cast<size_t>(nPos) >= pData->items.size())
        return nullptr;
    const CMenuItemData& item = pData->items[static_cast<size_t>(nPos)];
    return (item.nFlags & MF_POPUP) ? item.hSubMenu : nullptr;
}

HMENU LoadMenu(UINT nIDResource)
{
    const CMenuTemplate* pTemplate = GetResources().FindMenu(nIDResource);
    return pTemplate ? BuildFromTemplate(*pTemplate, false) : nullptr;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, LPCRECT)
{
    if (!FindMenuData(hMenu) || !IsWindow(hWnd))
        return FALSE;
    if (CPopupMenuScript* pScript = CPopupMenuScript::Active())
        return pScript->Track(hMenu, uFlags, hWnd);
    if (!(uFlags & TPM_NONOTIFY))
        SendMessage(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), 0);
    if (!FindMenuData(hMenu) || !IsWindow(hWnd))
        return FALSE;
    std::unique_ptr<QMenu> pMenu;
    if (CColumnMenu::WantsColumns(hMenu)) {
        pMenu = std::make_unique<CColumnMenu>(hMenu, hWnd, false);
    } else {
        pMenu = std::make_unique<QMenu>();
        FillQMenu(pMenu.get(), hMenu, hWnd, false);
    }
    QMenu& menu = *pMenu;
    QPoint pt(x, y);
    const QSize size = menu.sizeHint();
    if (uFlags & TPM_RIGHTALIGN)
        pt.rx() -= size.width();
    else if (uFlags & TPM_CENTERALIGN)
        pt.rx() -= size.width() / 2;
    if (uFlags & TPM_BOTTOMALIGN)
        pt.ry() -= size.height();
    else if (uFlags & TPM_VCENTERALIGN)
        pt.ry() -= size.height() / 2;
    // The menu waits in the layer's nested loop, so that its owner hears WM_ENTERIDLE (with
    // MSGF_MENU) whenever the queue runs dry while it is open.
    QAction* pChosen = nullptr;
    CModalLoop loop;
    loop.SetEnterIdle(hWnd, MSGF_MENU, nullptr);
    QObject::connect(&menu, &QMenu::triggered, &menu, [&pChosen](QAction* pAction) { pChosen = pAction; });
    QObject::connect(&menu, &QMenu::aboutToHide, &menu, [&loop] { loop.End(0); });
    const bool bLoop = !g_menuLoop.hOwner;
    if (bLoop)
        EnterMenuLoop(hWnd, true);
    menu.popup(pt);
    const COpeningPressGuard guard(menu);
    const CAltLetterGuard altLetters(menu);
    if (menu.isVisible())
        loop.Run();
    if (bLoop)
        ExitMenuLoop(hWnd, true);
    const UINT nId = pChosen && pChosen->data().isValid() ? pChosen->data().toUInt() : 0;
    if (!(uFlags & TPM_NONOTIFY) && IsWindow(hWnd))
        SendMessage(hWnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    if (uFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(nId);
    if (nId == 0)
        return FALSE;
    PostMessage(hWnd, WM_COMMAND, MAKEWPARAM(nId, 0), 0);
    return TRUE;
}

CMenu::CMenu() = default;

CMenu::~CMenu()
{
    if (!m_bTemporary)
        DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    CMenuEntry* pEntry = FindEntry(hMenu);
    if (!pEntry)
        return nullptr;
    if (!pEntry->pTemporary) {
        pEntry->pTemporary = std::make_unique<CMenu>();
        pEntry->pTemporary->m_bTemporary = true;
        pEntry->pTemporary->m_hMenu = hMenu;
    }
    return pEntry->pTemporary.get();
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return Attach(::LoadMenu(nIDResource));
}

BOOL CMenu::Attach(HMENU hMenu)
{
    if (m_hMenu || !IsMenu(hMenu))
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    const HMENU hMenu = m_hMenu;
    m_hMenu = nullptr;
    return hMenu;
}

BOOL CMenu::DestroyMenu()
{
    const HMENU hMenu = Detach();
    return hMenu ? ::DestroyMenu(hMenu) : FALSE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}

BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked)
{
    return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags,
                                pBmpUnchecked ? static_cast<HBITMAP>(pBmpUnchecked->GetSafeHandle()) : nullptr,
                                pBmpChecked ? static_cast<HBITMAP>(pBmpChecked->GetSafeHandle()) : nullptr);
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}

BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}

UINT CMenu::GetMenuItemCount() const
{
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    return ::GetMenuItemID(m_hMenu, nPos);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    return ::GetMenuState(m_hMenu, nID, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    CMenuData* pData = nullptr;
    size_t nIndex = 0;
    if (!Locate(m_hMenu, nIDItem, nFlags, pData, nIndex)) {
        rString = CString();
        return 0;
    }
    rString = CString(pData->items[nIndex].strText);
    return static_cast<int>(pData->items[nIndex].strText.size());
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}
