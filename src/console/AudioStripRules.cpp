/*
 * Works out a strip's send layout, hit areas and value steps from the arguments alone, with no
 * state kept between calls. The tiling clamps its two sizes once at construction, and its cell
 * answers derive from them. The area functions test a point against such a cell, and the step
 * functions turn a drag or key into a bounded value or a step count.
 */
#include "console/AudioStripRules.h"

#include <algorithm>

#include "platform/base/VirtualKeys.h"

CSendTiling::CSendTiling(int nSends, BOOL bTile, int nColumnSize)
    : m_nSends(std::max(0, nSends)), m_nColumnSize(bTile ? std::max(1, nColumnSize) : kUntiledColumnSize)
{
}

int CSendTiling::GetColumnCount() const
{
    // Rounds up so that a part-filled column counts: 9 sends in columns of 4 give (9 + 3) / 4 = 3.
    // The constructor keeps the divisor at 1 or more.
    return (m_nSends + m_nColumnSize - 1) / m_nColumnSize;
}

int CSendTiling::GetRowCount() const
{
    return std::min(m_nSends, m_nColumnSize);
}

RECT CSendTiling::GetCell(int nSend, int x, int y) const
{
    RECT rc;
    rc.left = x + GetColumn(nSend) * kCellWidth;
    rc.top = y + GetRow(nSend) * kCellHeight;
    rc.right = rc.left + kCellWidth;
    rc.bottom = rc.top + kCellHeight;
    return rc;
}

namespace {

bool Inside(LONG left, LONG top, LONG right, LONG bottom, int x, int y)
{
    return x >= left && x < right && y >= top && y < bottom;
}

}   // namespace

ESendArea SendAreaForPress(const RECT& rcCell, int x, int y, int cxPrePost, int cyPrePost, BOOL bHasEnable)
{
    const LONG nPreLeft = rcCell.left + 14;
    const LONG nPreTop = rcCell.top + 11;
    // Tested before the enable area, so a picture wider than 20 pixels wins where the two overlap;
    // SendAreaForMenu asks in the opposite order.
    if (Inside(nPreLeft, nPreTop, nPreLeft + cxPrePost, nPreTop + cyPrePost, x, y))
        return ESendArea::kPrePost;
    if (bHasEnable && Inside(rcCell.left + 34, rcCell.top + 13, rcCell.right, rcCell.bottom, x, y))
        return ESendArea::kEnable;
    return ESendArea::kLevel;
}

ESendArea SendAreaForMenu(const RECT& rcCell, int x, int y, const RECT& rcPrePost, BOOL bHasEnable)
{
    if (bHasEnable && Inside(rcCell.left + 38, rcCell.top + 17, rcCell.right, rcCell.bottom, x, y))
        return ESendArea::kEnable;
    if (Inside(rcPrePost.left, rcPrePost.top, rcPrePost.right, rcPrePost.bottom, x, y))
        return ESendArea::kPrePost;
    return ESendArea::kLevel;
}

RECT SendThumbRect(const RECT& rcCell, int nThumbX)
{
    RECT rc;
    rc.left = nThumbX - 5;
    rc.right = nThumbX + 5;
    rc.top = rcCell.top;
    rc.bottom = rcCell.top + 11;
    return rc;
}

float FineDragValue(float fValue, float fLow, float fHigh, int dx)
{
    if (dx == 0)
        return fValue;
    const float fLo = std::min(fLow, fHigh);
    const float fHi = std::max(fLow, fHigh);
    // Only the distance band sets the step: over 0..1, dx 5 adds 0.01 and dx 6 adds 0.1.
    const float fStep = (fHi - fLo) * (dx >= -5 && dx <= 5 ? 0.01f : 0.1f);
    return std::clamp(fValue + (dx > 0 ? fStep : -fStep), fLo, fHi);
}

int SendKeyStep(UINT nKey)
{
    switch (nKey) {
    case VK_ADD:
    case VK_OEM_PLUS: return 1;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: return -1;
    case VK_OEM_6: return 10;
    case VK_OEM_4: return -10;
    default: return 0;
    }
}

int InterleaveFromValue(float fValue)
{
    if (fValue == 0.0f)
        return 0;
    return fValue <= 0.5f ? 1 : 2;
}

float InterleaveToValue(int nPreference)
{
    switch (nPreference) {
    case 1: return 0.5f;
    case 2: return 1.0f;
    default: return 0.0f;
    }
}

int StepAudioInput(int nInput, int nInputs, BOOL bUp)
{
    if (bUp)
        return nInput >= 0 ? nInput - 1 : nInput;
    // With 2 inputs Down runs -1, 0, 1 and stays there; with none, -1 stays.
    return nInput + 1 < nInputs ? nInput + 1 : nInput;
}

int StepOutputPort(int nPort, int nBuses, BOOL bUp)
{
    if (bUp)
        return nPort < -1 ? nPort + 1 : nPort;
    return nPort > -nBuses ? nPort - 1 : nPort;
}
