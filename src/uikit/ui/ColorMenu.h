#pragma once
// A popup menu of colour swatches or small bitmaps with captions, measured and drawn by its
// owner through MeasureItem and DrawItem: every item is the widest caption + 4 + 32 pixels
// wide (the width only grows; a fixed-width menu keeps its caption width of 10) and 16 high,
// with a check mark in front and the swatch or bitmap behind the caption. Where the window layer
// draws the popup itself, each item shows its swatch or bitmap as the item's picture instead,
// framed while checked.
// The menu owns its item records; its destruction frees them and leaves the menu handle alone.
// Thread: user-interface thread.
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CtrlDefs.h"

class CColorMenu : public CMenu
{
public:
    struct CItem
    {
        UINT nCommand = 0;
        COLORREF crColor = 0;
        CString strCaption;
        HBITMAP hBitmap = nullptr;   // null for a swatch
        int nOwnerValue = 0;
    };

    explicit CColorMenu(BOOL bFixedWidth);
    ~CColorMenu();

    // Each appends a checked or unchecked item; FALSE, and no record kept, when the menu
    // refuses it. The caller keeps the bitmap.
    BOOL AppendColorItem(UINT nCommand, COLORREF crColor, LPCTSTR pszCaption, BOOL bChecked, int nOwnerValue);
    BOOL AppendBitmapItem(UINT nCommand, HBITMAP hBitmap, LPCTSTR pszCaption, BOOL bChecked, int nOwnerValue);
    // The record of an item, or null.
    const CItem* FindItem(UINT nCommand) const;

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    int GetCaptionWidth() const { return m_nCaptionWidth; }

private:
    BOOL AppendItem(CItem item, BOOL bChecked);
    void GivePictures(UINT nPosition, const CItem& item);
    CFont& MenuFont();

    std::vector<std::unique_ptr<CItem>> m_items;
    // Each item's pictures, unchecked and checked; the menu shows them while this object lives.
    std::vector<std::unique_ptr<CBitmap[]>> m_pictures;
    CFont m_font;
    BOOL m_bFixedWidth;
    int m_nCaptionWidth = 10;
};
