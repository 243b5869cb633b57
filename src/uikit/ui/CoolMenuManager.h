#pragma once
// Pictures in the main frame's menus: each command item shows the picture the same command has
// on a tool bar. The manager hooks the frame's window procedure; as a popup opens it gives each
// command item with a picture that picture (the last tool bar loaded wins for a command on
// several bars); the hardware-mixer console entries all show one console picture. The pictures take the system colours, so a colour change makes them again
// from the same bitmaps. Given a key-text source, each command item's text then ends with the
// keys that run the command as they stand when the popup opens (the user may have bound keys
// since the menus were made).
// Thread: user-interface thread. The frame owns the manager; the manager owns its pictures,
// which the menus borrow while they show.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CGdiObject.h"
#include "uikit/ui/SubclassWnd.h"

class CFrameWnd;
class CMenu;

// The text of a menu item, named by position or by command id, whatever draws it: the menus
// keep their items' texts, pictures or not. FALSE, strText emptied, when there is no such
// item.
BOOL GetMenuItemTextAny(HMENU hMenu, UINT nItem, BOOL bByPosition, CString& strText);

class CCoolMenuManager : public CSubclassWnd
{
public:
    CCoolMenuManager() = default;
    ~CCoolMenuManager() override;

    void AttachToFrame(CFrameWnd* pFrame);
    // The pictures of tool bar nToolBarId taken from its bitmap of the same id, or from bitmap
    // nBitmapId. The first tool bar fixes the picture size; one of another size is refused.
    // FALSE when the tool bar or bitmap is missing or refused.
    BOOL AddToolBarImages(UINT nToolBarId) { return AddToolBarImagesFrom(nToolBarId, nToolBarId); }
    BOOL AddToolBarImagesFrom(UINT nToolBarId, UINT nBitmapId);
    // Gives every hardware-mixer console entry (commands 0xDF00 to 0xDFFF) the first picture of
    // the console bitmap, replacing a tool bar's. FALSE before a tool bar has fixed the picture
    // size, or when the bitmap is missing or smaller than one picture.
    BOOL AddConsoleViewImage();
    // The picture index of a command, -1 for none.
    int ImageOfCommand(UINT nCommand) const;
    // The picture of index nImage, null outside the list.
    CBitmap* GetImage(int nImage) const;
    // Forgets every picture and tool bar.
    void Reset();
    // Loads the remembered tool bars again, in their order, then the console entries' picture,
    // with the current colours.
    void ReloadImages();
    // The keys that run a command, as written after an item's tab; empty for none.
    using CKeyTextSource = std::function<std::string(UINT nCommand)>;
    void SetKeyTextSource(CKeyTextSource source) { m_keyText = std::move(source); }
    // Gives the command items of hMenu their key texts and pictures.
    void PrepareMenu(HMENU hMenu);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Cuts picture nPicture out of the strip selected into stripDC; its index.
    int AddImage(CDC& stripDC, int nPicture);
    void SetKeyText(CMenu& menu, UINT nPos, UINT nID) const;

    struct CLoadedBar
    {
        UINT nToolBarId;
        UINT nBitmapId;
    };

    std::vector<CLoadedBar> m_loaded;
    CSize m_sizeImage;
    std::vector<std::unique_ptr<CBitmap>> m_images;
    std::map<UINT, int> m_commandImages;
    CKeyTextSource m_keyText;
};
