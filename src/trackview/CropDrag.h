#pragma once
// The values the crop tool shows while it drags one edge of a clip's window, moves an edge
// together with the contents, or slips the contents under the window. Every result is computed
// from the clip as it was at the press, never from the previous move, so that where a drag ends
// decides the clip and not the path the mouse took. Audio clips also get their fades (a fade at
// the dragged edge keeps its length, or with hold its far end; the other fade covers the whole
// window once the window is shorter than it) and their anchor offset, the clip value, which
// follows the contents when the window start moves over them.
// Thread: user-interface thread. Borrows the clip between Begin and the end of the drag.
#include "foundation/XTime.h"
#include "platform/base/Types.h"

class CStream;

class CCropDrag
{
public:
    enum EMode
    {
        kIdle = 0,
        kCropStart = 1,
        kCropEnd = 2,
        kSlip = 3,
        kMoveStart = 4,
        kMoveEnd = 5,
    };

    // A clip's start, offset and length (the offset and length in the form of the clip's own
    // offset), its fade lengths and its clip value (samples).
    struct CValues
    {
        CXTime start;
        CXTime offset;
        CXTime length;
        LONG nFadeIn = 0;
        LONG nFadeOut = 0;
        LONG nClipValue = 0;
    };

    // Reads the clip's own values. bHold: the press was in the hold band of an edge with a fade.
    void Begin(CStream* pClip, EMode nMode, bool bHold);
    EMode GetMode() const { return m_nMode; }
    CStream* GetClip() const { return m_pClip; }
    const CValues& GetPressValues() const { return m_press; }
    // The grabbed edge in uticks: the window start for the start modes, its end for the end
    // modes (and for a slip the window start, where nothing is grabbed).
    LONGLONG GetGrabbedEdge() const;

    // The edge modes: the values with the grabbed edge at nUTicks (already snapped).
    CValues DragEdgeTo(LONGLONG nUTicks) const;
    // The slip: the contents moved by nUTicks, kept from leaving the window.
    CValues SlipBy(LONGLONG nUTicks) const;
    // Whether the values differ from those of the press, form included.
    bool Changes(const CValues& values) const;

private:
    // A tick-form position at nUTicks on the clip's time base.
    CXTime At(LONGLONG nUTicks) const;
    // The span from nFrom to nTo in the form of the clip's own offset.
    CXTime Span(LONGLONG nFrom, LONGLONG nTo) const;
    // The fades for the new window: bStartEdge when the start edge was dragged.
    void FitFades(CValues& values, bool bStartEdge) const;
    // The clip value moved by the change of the offset, when the clip has one.
    void FollowOffset(CValues& values) const;

    CStream* m_pClip = nullptr;   // borrowed
    EMode m_nMode = kIdle;
    bool m_bHold = false;
    bool m_bAudio = false;
    bool m_bTickOffset = true;
    CValues m_press;
    LONGLONG m_nStart = 0;        // uticks of the press values
    LONGLONG m_nClipStart = 0;
    LONGLONG m_nClipEnd = 0;
    LONGLONG m_nEventsEnd = 0;
};
