#pragma once
// Puts a device context's drawing state back when a drawing block ends: the states named in
// the mask are saved at construction and restored by the destructor (colours and modes first,
// then the selected objects).
// Thread: user-interface thread.
// Ownership: borrows the DC, which must outlive the restorer.
#include "platform/ui/WinDefs.h"

class CDC;

class CAutoDCRestorer
{
public:
    static constexpr DWORD kBkColor = 0x1;
    static constexpr DWORD kTextColor = 0x2;
    static constexpr DWORD kBkMode = 0x4;
    static constexpr DWORD kPen = 0x8;
    static constexpr DWORD kBrush = 0x10;
    static constexpr DWORD kBitmap = 0x20;
    static constexpr DWORD kFont = 0x40;
    static constexpr DWORD kRop2 = 0x100;
    static constexpr DWORD kStretchMode = 0x200;
    static constexpr DWORD kMapMode = 0x400;

    CAutoDCRestorer(CDC* pDC, DWORD dwMask);
    ~CAutoDCRestorer();
    CAutoDCRestorer(const CAutoDCRestorer&) = delete;
    CAutoDCRestorer& operator=(const CAutoDCRestorer&) = delete;

private:
    CDC* m_pDC;
    DWORD m_dwMask;
    COLORREF m_crBk = 0;
    COLORREF m_crText = 0;
    int m_nBkMode = 0;
    HGDIOBJ m_hPen = nullptr;
    HGDIOBJ m_hBrush = nullptr;
    HGDIOBJ m_hBitmap = nullptr;
    HGDIOBJ m_hFont = nullptr;
    int m_nRop2 = 0;
    int m_nStretchMode = 0;
    int m_nMapMode = 0;
};
