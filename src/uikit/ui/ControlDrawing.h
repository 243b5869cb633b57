#pragma once
// Drawing shared by the custom controls: the double buffer every control paints through, and the
// value range of the faders and sliders.
// Thread: user-interface thread.
#include <algorithm>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"

class CWnd;

// Everything a paint draws is composed in an off-screen bitmap of the client size, filled with
// crFill first, and copied to the window once, when the object goes. Use inside WM_PAINT.
class CBufferedPaint
{
public:
    CBufferedPaint(CWnd* pWnd, COLORREF crFill);
    ~CBufferedPaint();
    CBufferedPaint(const CBufferedPaint&) = delete;
    CBufferedPaint& operator=(const CBufferedPaint&) = delete;

    CDC& DC() { return m_dcBuffer; }
    const CRect& Client() const { return m_rcClient; }
    // pBitmap at (x, y) with dwRop, at its own size or cx by cy; nothing for a bitmap without a
    // handle.
    void Draw(CBitmap* pBitmap, int x, int y, DWORD dwRop, int cx = -1, int cy = -1);

private:
    CPaintDC m_dc;
    CRect m_rcClient;
    CDC m_dcBuffer;
    CDC m_dcSource;
    CBitmap m_buffer;
    CBitmap* m_pOldBuffer = nullptr;
};

// fValue between a and b, whichever is larger.
inline float ClampBetween(float fValue, float a, float b)
{
    return std::clamp(fValue, std::min(a, b), std::max(a, b));
}

// The value of a fader or slider between its minimum and maximum, and the limits that the
// mouse and keys keep it in unless Ctrl is held.
class CFaderRange
{
public:
    float GetValue() const { return m_fValue; }
    float GetMin() const { return m_fMin; }
    float GetMax() const { return m_fMax; }
    float GetLower() const { return m_fLower; }
    float GetUpper() const { return m_fUpper; }
    // At or below the minimum the maximum becomes minimum + 1; a value above it goes to the
    // middle of the range.
    void SetMax(float fMax);
    // A value below the new minimum goes to the middle of the range.
    void SetMin(float fMin);

protected:
    float ClampToLimits(float fValue) const { return ClampBetween(fValue, m_fLower, m_fUpper); }
    float ClampToRange(float fValue) const { return ClampBetween(fValue, m_fMin, m_fMax); }

    float m_fMin = 0.0f;
    float m_fMax = 1.0f;
    float m_fLower = 0.0f;
    float m_fUpper = 1.0f;
    float m_fValue = 0.5f;
};
