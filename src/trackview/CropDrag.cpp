/*
 * Works out what a clip's start, offset, length, fades and clip value become while an edge is
 * cropped or moved, or its contents are slipped. Begin must run first: it records the values at
 * the press, and each later call computes from that record, not from the previous mouse position,
 * so rounding does not build up over a drag. The clip itself is only read; the results are
 * returned as values, and Changes tells whether they differ from the press.
 */
#include "trackview/CropDrag.h"

#include <algorithm>

#include "model/Clip.h"
#include "model/Stream.h"

void CCropDrag::Begin(CStream* pClip, EMode nMode, bool bHold)
{
    m_pClip = pClip;
    m_nMode = nMode;
    m_bHold = bHold;
    m_bAudio = pClip->GetKind() == CStream::kClassAudio;
    // Remembered so that Span can give new offsets and lengths in the form the clip's offset
    // already has.
    m_bTickOffset = pClip->GetOffset().IsTickForm();
    m_press = CValues{};
    m_press.start = pClip->GetStart();
    m_press.offset = pClip->GetOffset();
    m_press.length = pClip->GetLength();
    if (const ClipPtr pObject{pClip->GetClip()}) {
        if (m_bAudio)
            pObject->GetFades(&m_press.nFadeIn, &m_press.nFadeOut);
        pObject->GetAnchorOffset(&m_press.nClipValue);
    }
    // The visible window begins at start plus offset; m_nStart is where the contents begin.
    const CXTime clipStart = CXTime::Add(m_press.start, m_press.offset);
    m_nStart = m_press.start.GetTicks();
    m_nClipStart = clipStart.GetTicks();
    m_nClipEnd = CXTime::Add(clipStart, m_press.length).GetTicks();
    CXTime eventsEnd;
    pClip->GetEventsEndTime(eventsEnd, FALSE);
    m_nEventsEnd = eventsEnd.GetTicks();
}

LONGLONG CCropDrag::GetGrabbedEdge() const
{
    return m_nMode == kCropEnd || m_nMode == kMoveEnd ? m_nClipEnd : m_nClipStart;
}

CXTime CCropDrag::At(LONGLONG nUTicks) const
{
    CXTime time(m_press.start);
    time.SetUTicks(nUTicks);
    return time;
}

// The distance is first a tick count. For a clip whose offset is not in tick form it is converted
// at its place in the song, because the same ticks can last a different time under another tempo.
CXTime CCropDrag::Span(LONGLONG nFrom, LONGLONG nTo) const
{
    CXTime span = At(nTo - nFrom);
    if (!m_bTickOffset) {
        const CXTime from = At(nFrom);
        span.ConvertToAbsolute(&from);
    }
    return span;
}

CCropDrag::CValues CCropDrag::DragEdgeTo(LONGLONG nUTicks) const
{
    // Back at the grabbed edge the clip is its own again, without a round trip through the
    // other time form.
    if (nUTicks == GetGrabbedEdge())
        return m_press;
    CValues values = m_press;
    switch (m_nMode) {
    case kCropStart: {
        // Past the end the window keeps length 0 at its old end.
        const LONGLONG nClipStart = std::min(nUTicks, m_nClipEnd);
        values.offset = Span(m_nStart, nClipStart);
        values.length = Span(nClipStart, m_nClipEnd);
        // FitFades and FollowOffset read the new start, offset and length, so they come after
        // these are set.
        FitFades(values, true);
        FollowOffset(values);
        break;
    }
    case kCropEnd:
        values.length = Span(m_nClipStart, std::max(nUTicks, m_nClipStart));
        FitFades(values, false);
        break;
    case kMoveStart: {
        // Contents and window start move together with the offset kept, and the window end stays.
        LONGLONG nStart = m_nStart + nUTicks - m_nClipStart;
        values.start = At(nStart);
        LONGLONG nClipStart = CXTime::Add(values.start, values.offset).GetTicks();
        // The start is pulled back by the overshoot. With start 0, offset 100 and end 500, a drag
        // to 600 first gives start 500 and window start 600; taking off 100 leaves start 400 and
        // length 0.
        if (nClipStart > m_nClipEnd) {
            nStart -= nClipStart - m_nClipEnd;
            values.start = At(nStart);
            nClipStart = CXTime::Add(values.start, values.offset).GetTicks();
        }
        values.length = Span(std::min(nClipStart, m_nClipEnd), m_nClipEnd);
        FitFades(values, true);
        break;
    }
    case kMoveEnd: {
        // The window start stays; the contents move with the end, which stops at the start.
        const LONGLONG nClipEnd = std::max(nUTicks, m_nClipStart);
        // With start 200 and a window of 300 to 700, dragging the end to 650 gives start 150,
        // offset 150 and length 350.
        const LONGLONG nStart = m_nStart + nClipEnd - m_nClipEnd;
        values.start = At(nStart);
        values.offset = Span(nStart, m_nClipStart);
        values.length = Span(m_nClipStart, nClipEnd);
        FitFades(values, false);
        FollowOffset(values);
        break;
    }
    default:
        break;
    }
    return values;
}

CCropDrag::CValues CCropDrag::SlipBy(LONGLONG nUTicks) const
{
    // The contents start no later than the window end and end no earlier than its start.
    LONGLONG nDelta = std::min(nUTicks, m_nClipEnd - m_nStart);
    // With contents from 0 to 800 and a window of 100 to 500, the slip is held between -700 and
    // 500.
    nDelta = std::max(nDelta, m_nClipStart - m_nEventsEnd);
    if (nDelta == 0)
        return m_press;
    CValues values = m_press;
    const LONGLONG nStart = m_nStart + nDelta;
    values.start = At(nStart);
    values.offset = Span(nStart, m_nClipStart);
    if (m_bAudio)
        FollowOffset(values);
    return values;
}

// DragEdgeTo and SlipBy return the press values themselves when nothing moved, so that case
// compares equal here.
bool CCropDrag::Changes(const CValues& values) const
{
    return values.start.GetRawValue() != m_press.start.GetRawValue() ||
           values.offset.GetRawValue() != m_press.offset.GetRawValue() ||
           values.length.GetRawValue() != m_press.length.GetRawValue() || values.nFadeIn != m_press.nFadeIn ||
           values.nFadeOut != m_press.nFadeOut || values.nClipValue != m_press.nClipValue;
}

// Works in samples and leaves other than audio clips alone. The fade at the dragged edge is
// refitted, and the opposite one is cut only when the edge has moved into it.
void CCropDrag::FitFades(CValues& values, bool bStartEdge) const
{
    if (!m_bAudio)
        return;
    const CXTime pressStart = CXTime::Add(m_press.start, m_press.offset);
    const LONG nOldStart = pressStart.GetSamples(nullptr, 0);
    const LONG nOldEnd = CXTime::Add(pressStart, m_press.length).GetSamples(nullptr, 0);
    const CXTime clipStart = CXTime::Add(values.start, values.offset);
    const LONG nStart = clipStart.GetSamples(nullptr, 0);
    const LONG nEnd = CXTime::Add(clipStart, values.length).GetSamples(nullptr, 0);
    const LONG nWindow = std::max<LONG>(nEnd - nStart, 0);
    LONG nIn = m_press.nFadeIn;
    LONG nOut = m_press.nFadeOut;
    if (bStartEdge) {
        // With the old end at 5000 and a fade-out of 400, a start at 4800 lies inside the fade, so
        // the fade-out shrinks to the 200 samples left and the clamp leaves no fade-in.
        if (nStart > nOldEnd - m_press.nFadeOut)
            nOut = nWindow;
        // Holding keeps the fade's inner end in place: a fade-in of 300 from 1000 becomes 200 when
        // the start moves to 1100, and the clamp makes it 0 past 1300.
        if (m_bHold)
            nIn = m_press.nFadeIn + nOldStart - nStart;
        nIn = std::clamp<LONG>(nIn, 0, std::max<LONG>(nWindow - nOut, 0));
    } else {
        if (nEnd < nOldStart + m_press.nFadeIn)
            nIn = nWindow;
        if (m_bHold)
            nOut = m_press.nFadeOut + nEnd - nOldEnd;
        nOut = std::clamp<LONG>(nOut, 0, std::max<LONG>(nWindow - nIn, 0));
    }
    values.nFadeIn = nIn;
    values.nFadeOut = nOut;
}

void CCropDrag::FollowOffset(CValues& values) const
{
    if (m_press.nClipValue == 0)
        return;
    // Clip value plus offset stays constant: value 500 with an offset growing from 100 to 150
    // samples becomes 450. A value of 0 is left at 0 by the test above.
    values.nClipValue = m_press.nClipValue + m_press.offset.GetSamples(&m_press.start, 0) -
                        values.offset.GetSamples(&values.start, 0);
}
