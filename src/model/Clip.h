#pragma once
// The clip object of a stream: what belongs to a clip as a whole rather than to its events.
// Its id, its sample range (the clip window in samples), the fade lengths, the anchor offset,
// the loop flag and the collection of the clip's own automation targets (clip volume and clip
// pan). The streams of one clip (its MIDI or audio stream and the envelope streams drawn on
// it) hold one clip object between them, and the audio engine and the automation services
// hold it too, so it is reference counted behind the interface IClip.
// Thread: the reference count is interlocked; everything else runs on the user-interface
// thread under the edit guard that pauses playback.
#include <memory>

#include "platform/audioengine/AudClipParams.h"
#include "platform/base/Unknown.h"

#include "foundation/Collection.h"

class CAudDocument;
class CStream;
class CTrack;
struct IAudParamCollection;
template <ContainerItem K, ContainerItem V>
class CDict;

struct IClip;
inline constexpr IID IID_IClip = {0x34CF3200, 0x81B3, 0x4113,
                                  {0x80, 0x83, 0x29, 0xEC, 0xF3, 0xB5, 0x8B, 0x0A}};
template <> inline constexpr IID IidOf<IClip> = IID_IClip;

// Slot order is part of the contract: the audio engine calls it (the id first, IAudClip).
struct IClip : IAudClip
{
    // 1 without a parameter collection, 0 with one.
    virtual HRESULT LacksParams() = 0;
    // S_FALSE (*ppParams untouched) without a collection; else S_OK and the collection with a
    // reference added.
    virtual HRESULT GetParams(IAudParamCollection** ppParams) = 0;
    // Makes the clip volume and clip pan targets on pDocument once; see CClip.
    virtual HRESULT CreateParams(CAudDocument* pDocument) = 0;
    // Sample positions of the clip window.
    virtual HRESULT SetRange(LONG nStart, LONG nEnd) = 0;
    virtual HRESULT GetRange(LONG* pStart, LONG* pEnd) = 0;
    // Fade lengths in samples; two fades longer together than the range are both shortened.
    virtual HRESULT SetFades(LONG nFadeIn, LONG nFadeOut) = 0;
    // Range start + fade-in, range end - fade-out.
    virtual HRESULT GetFadePoints(LONG* pFadeInEnd, LONG* pFadeOutStart) = 0;
    virtual HRESULT GetFades(LONG* pFadeIn, LONG* pFadeOut) = 0;
    // The flag itself, not a result.
    virtual BOOL GetLoop() = 0;
    virtual HRESULT SetLoop(BOOL bLoop) = 0;
    virtual HRESULT GetAnchorOffset(LONG* pSamples) = 0;
    virtual HRESULT SetAnchorOffset(LONG nSamples) = 0;
    // Copies every stream of this clip in pSource into pDest with the copy mode of
    // CStream::Duplicate; the copies share one new clip with this clip's window, fades,
    // anchor and loop flag (not its id). pDict is emptied, then maps each source stream to its
    // copy. E_POINTER without pDict, E_FAIL when pSource holds no stream of this clip,
    // E_OUTOFMEMORY when a copy fails (the copies made stay, listed in pDict).
    virtual HRESULT CopyStreams(CTrack* pSource, CTrack* pDest, int nMode,
                                CDict<CStream*, CStream*>* pDict) = 0;
    // Exchanges everything but the reference counts with pOther (a clip of this system).
    virtual HRESULT SwapWith(IClip* pOther) = 0;

protected:
    ~IClip() = default;
};

// A new clip with a new random id and one reference: S_OK, or E_FAIL (*ppClip null) when it
// cannot be made. E_POINTER for a null ppClip.
HRESULT CreateClip(IClip** ppClip);

// Holds the reference a call such as CStream::GetClip hands over, and releases it.
struct CClipReleaser
{
    void operator()(IClip* pClip) const { pClip->Release(); }
};
using ClipPtr = std::unique_ptr<IClip, CClipReleaser>;
