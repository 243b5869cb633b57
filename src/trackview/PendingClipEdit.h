#pragma once
// The values a clip tool is dragging for one clip (its start, hidden offset, shown length,
// fades and anchor offset, the clip value), shown without changing the clip: every reader of
// clip times asks through here, and the paint routine brackets its drawing with Apply and
// Restore so that routines which read the stream itself see the dragged values too.
// Thread: user-interface thread. Borrows the target stream; the pane clears it when the
// stream goes away.
#include "foundation/XTime.h"
#include "platform/base/Types.h"

class CStream;

// A stream's start and the start and end of its shown part, in uticks.
struct CShownTimes
{
    LONGLONG nStart = 0;
    LONGLONG nShownStart = 0;
    LONGLONG nShownEnd = 0;
};

class CPendingClipEdit
{
public:
    void Set(CStream* pStream, const CXTime& start, const CXTime& offset, const CXTime& length,
             LONG nFadeIn, LONG nFadeOut, LONG nClipValue);
    void Clear() { m_pTarget = nullptr; }
    CStream* GetTarget() const { return m_pTarget; }

    // The pending value for the target, the stream's own for any other stream.
    CXTime GetStart(CStream* pStream) const;
    CXTime GetOffset(CStream* pStream) const;
    CXTime GetLength(CStream* pStream) const;
    // Start plus offset, and that plus the length, in the start's (musical) form.
    CXTime GetShownStart(CStream* pStream) const;
    CXTime GetShownEnd(CStream* pStream) const;
    // Both as uticks.
    LONGLONG GetShownStartUTicks(CStream* pStream) const;
    LONGLONG GetShownEndUTicks(CStream* pStream) const;
    // All three at once, for a caller that needs them all: each time adds through the tempo map.
    CShownTimes GetShownTimes(CStream* pStream) const;
    // Fade lengths in samples; a stream without a clip gives 0 and 0.
    void GetFades(CStream* pStream, LONG& nIn, LONG& nOut) const;
    // Sample positions where the fade-in ends and the fade-out starts.
    void GetFadeEdges(CStream* pStream, LONG& nInEnd, LONG& nOutStart) const;

    // Apply writes the pending values into the target and Restore writes its own back; they
    // nest, and only the outermost pair touches the stream. A looping clip is never written:
    // writing its length would add or drop loop repetitions.
    void Apply();
    void Restore();
    int GetApplyDepth() const { return m_nApplyDepth; }

private:
    bool IsWritable() const;
    static void WriteTimes(CStream* pStream, const CXTime& start, const CXTime& offset,
                           const CXTime& length, LONG nFadeIn, LONG nFadeOut, LONG nClipValue);

    CStream* m_pTarget = nullptr;   // borrowed
    CXTime m_start;
    CXTime m_offset;
    CXTime m_length;
    LONG m_nFadeIn = 0;
    LONG m_nFadeOut = 0;
    LONG m_nClipValue = 0;
    CXTime m_savedStart;
    CXTime m_savedOffset;
    CXTime m_savedLength;
    LONG m_nSavedFadeIn = 0;
    LONG m_nSavedFadeOut = 0;
    LONG m_nSavedClipValue = 0;
    int m_nApplyDepth = 0;
};
