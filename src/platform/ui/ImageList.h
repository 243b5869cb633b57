#pragma once
// Image lists: equal-sized images in one strip, each with a mask made from a mask colour, drawn
// into a DC with the masked pixels left as they were (ILD_TRANSPARENT, or ILD_NORMAL when the
// list has no background colour). List, tree and tab controls draw their items' images from
// one. HIMAGELIST handles are ids looked up on use, so a handle kept past its list is refused.
// Thread: user-interface thread.
#include "platform/ui/CRect.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/GdiDefs.h"

class CBitmap;
class CDC;

class CImageList
{
public:
    CImageList();
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    // The object of a live list, or null.
    static CImageList* FromHandle(HIMAGELIST hImageList);

    // An empty list of cx x cy images; nFlags ILC_MASK keeps masks. nInitial and nGrow are
    // capacity hints.
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // From the bitmap resource nBitmapID cut into images cx wide; crMask (CLR_NONE: none)
    // marks the transparent pixels.
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL DeleteImageList();

    int GetImageCount() const;
    BOOL GetImageSize(SIZE* pSize) const;
    // Appends the images of a strip as wide as a whole number of images; the pixels of crMask
    // are transparent. Returns the index of the first, or -1.
    int Add(CBitmap* pbmImage, COLORREF crMask);
    // Replaces image nImage with the strip's first image; FALSE for an index out of range.
    BOOL Replace(int nImage, CBitmap* pbmImage, COLORREF crMask);
    BOOL Remove(int nImage);
    // The colour masked pixels take with ILD_NORMAL; CLR_NONE (the default) leaves them.
    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const;
    // Draws image nImage with its top left at pt (logical coordinates of pDC). ILD_MASK draws
    // the mask: black where the image is opaque, white where it is transparent.
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);

private:
    struct CData;
    CData* m_pData = nullptr;           // owned; null until created
};

// Win32's form, for controls holding a handle.
BOOL ImageList_Draw(HIMAGELIST hImageList, int nImage, HDC hDC, int x, int y, UINT fStyle);
BOOL ImageList_GetIconSize(HIMAGELIST hImageList, int* cx, int* cy);
