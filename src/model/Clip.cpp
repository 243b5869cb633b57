/*
 * Implements the clip that an audio or MIDI stream shares with the envelope streams drawn on it:
 * an id, a range with fades, an anchor offset, a loop flag and, on demand, a collection of
 * automation targets. CreateClip makes the object and gives it its id, by which CopyStreams later
 * gathers the clip's streams in a track and duplicates them into another. SetFades trims against
 * the current range, so the range has to be set first. CreateParams registers the targets under
 * the id, so SwapWith exchanges id and collection together.
 */
#include "model/Clip.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

#include "foundation/Dict.h"
#include "foundation/WArray.h"
#include "model/AudParams.h"
#include "model/DocParams.h"
#include "model/Seq.h"
#include "model/ISeqAudBridge.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/Guid.h"

namespace {

// Limits a 64-bit result to what a LONG can hold: 2147483640 + 100 gives 2147483647, where 32-bit
// arithmetic would overflow.
LONG ClampToLong(LONGLONG nValue)
{
    return static_cast<LONG>(std::clamp<LONGLONG>(nValue, std::numeric_limits<LONG>::min(),
                                                  std::numeric_limits<LONG>::max()));
}

// The class and kind ids under which a clip's own automation targets are registered, with its
// owner class and index (model/DocParams.h).
constexpr GUID kParamClass = {0xB7BDD946, 0x001C, 0x11D4,
                              {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kClipParamsKind = {0xB7BDD966, 0x001C, 0x11D4,
                                  {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kClipVolumeParam = {0xB7BDD94F, 0x001C, 0x11D4,
                                   {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kClipPanParam = {0xB7BDD950, 0x001C, 0x11D4,
                                {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};

// The first stream of the list whose events are of the class, or null.
CStream* FindStreamOfKind(const CWArray<CStream*>& streams, int nClass)
{
    for (int i = 0; i < streams.GetCount(); ++i) {
        if (streams.GetAt(i)->GetKind() == nClass)
            return streams.GetAt(i);
    }
    return nullptr;
}

class CClip final : public CUnknownImpl<IClip>
{
public:
    CClip() = default;

    HRESULT Init() { return CoCreateGuid(&m_guid); }

    // The engine asks an audio event's clip for its id through its own base interface.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (riid != IID_IAudClip)
            return CUnknownImpl::QueryInterface(riid, ppvObject);
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = static_cast<IAudClip*>(this);
        AddRef();
        return S_OK;
    }

    HRESULT GetGuid(GUID* pGuid) override
    {
        if (!pGuid)
            return E_POINTER;
        *pGuid = m_guid;
        return S_OK;
    }

    // The two answers are S_OK and S_FALSE, both success codes, so a caller must compare the
    // value; SUCCEEDED cannot tell them apart.
    HRESULT LacksParams() override { return m_pParams ? 0 : 1; }

    HRESULT GetParams(IAudParamCollection** ppParams) override
    {
        if (!ppParams)
            return E_POINTER;
        // S_FALSE passes SUCCEEDED too, and *ppParams is then left unwritten, so a caller must
        // test for S_OK before using the pointer.
        if (!m_pParams)
            return S_FALSE;
        m_pParams->AddRef();
        *ppParams = m_pParams;
        return S_OK;
    }

    HRESULT CreateParams(CAudDocument* pDocument) override
    {
        if (m_pParams)
            return S_OK;
        if (!pDocument)
            return E_INVALIDARG;
        IAudParamCollection* pParams = nullptr;
        const HRESULT hrCreate = CAudParamCollectionFactory::Create(nullptr, pDocument, &pParams);
        if (FAILED(hrCreate))
            return hrCreate;
        // The one reference that Create returns is taken over without an AddRef; the destructor
        // gives it back.
        m_pParams = pParams;
        // The clip's own volume (default 101 of 127) and pan (centre).
        m_pParams->AddTarget("Clip Volume Automation Target", 101.0 / 127.0, kParamClass,
                             kClipOwnerClass, kClipOwnerIndex, m_guid, kClipParamsKind, nullptr,
                             kClipVolumeParam, 0, -1);
        return m_pParams->AddTarget("Clip Pan Automation Target", 0.5, kParamClass,
                                    kClipOwnerClass, kClipOwnerIndex, m_guid, kClipParamsKind,
                                    nullptr, kClipPanParam, 0, -1);
    }

    HRESULT SetRange(LONG nStart, LONG nEnd) override
    {
        // Fades already set stay as they are; to trim them to the new range, SetFades must follow.
        m_nRangeStart = nStart;
        m_nRangeEnd = nEnd;
        return S_OK;
    }

    HRESULT GetRange(LONG* pStart, LONG* pEnd) override
    {
        if (!pStart || !pEnd)
            return E_INVALIDARG;
        *pStart = m_nRangeStart;
        *pEnd = m_nRangeEnd;
        return S_OK;
    }

    HRESULT SetFades(LONG nFadeIn, LONG nFadeOut) override
    {
        // The overlap of the two fades is taken half from each, rounded up.
        const LONGLONG nOverlap = static_cast<LONGLONG>(nFadeIn) + nFadeOut -
                                  (static_cast<LONGLONG>(m_nRangeEnd) - m_nRangeStart);
        // With range 0 to 100 and fades 60 and 61 the overlap is 21 and the cut 11, leaving 49 and
        // 50: the fade-in ends at 49 and the fade-out starts at 50. Rounding down would cut 10
        // from each and leave them overlapping by one.
        const LONGLONG nCut = nOverlap <= 0 ? 0 : (nOverlap + 1) / 2;
        m_nFadeIn = static_cast<LONG>(nFadeIn - nCut);
        m_nFadeOut = static_cast<LONG>(nFadeOut - nCut);
        return S_OK;
    }

    HRESULT GetFadePoints(LONG* pFadeInEnd, LONG* pFadeOutStart) override
    {
        if (!pFadeInEnd || !pFadeOutStart)
            return E_INVALIDARG;
        // Ranges and fades come from files too: extreme ones saturate instead of wrapping.
        *pFadeInEnd = ClampToLong(static_cast<LONGLONG>(m_nRangeStart) + m_nFadeIn);
        *pFadeOutStart = ClampToLong(static_cast<LONGLONG>(m_nRangeEnd) - m_nFadeOut);
        return S_OK;
    }

    HRESULT GetFades(LONG* pFadeIn, LONG* pFadeOut) override
    {
        if (!pFadeIn || !pFadeOut)
            return E_INVALIDARG;
        *pFadeIn = m_nFadeIn;
        *pFadeOut = m_nFadeOut;
        return S_OK;
    }

    BOOL GetLoop() override { return m_bLoop; }

    HRESULT SetLoop(BOOL bLoop) override
    {
        m_bLoop = bLoop;
        return S_OK;
    }

    HRESULT GetAnchorOffset(LONG* pSamples) override
    {
        if (!pSamples)
            return E_POINTER;
        *pSamples = m_nAnchorOffset;
        return S_OK;
    }

    HRESULT SetAnchorOffset(LONG nSamples) override
    {
        m_nAnchorOffset = nSamples;
        return S_OK;
    }

    HRESULT CopyStreams(CTrack* pSource, CTrack* pDest, int nMode,
                        CDict<CStream*, CStream*>* pDict) override
    {
        if (!pDict)
            return E_POINTER;
        pDict->RemoveAll();
        CWArray<CStream*> streams;
        if (pSource->FindStreamsByClipGuid(m_guid, streams) == 0)
            return E_FAIL;
        // The audio or MIDI stream leads and gets a new clip; the envelope streams drawn on
        // it then share that clip.
        CStream* pLead = FindStreamOfKind(streams, CStream::kClassAudio);
        if (!pLead)
            pLead = FindStreamOfKind(streams, CStream::kClassMidi);
        IClip* pNewClip = nullptr;
        CStream* pCopy = nullptr;
        HRESULT hr = S_OK;
        if (pLead) {
            pCopy = pLead->Duplicate(pDest, nMode, nullptr);
            // No clip has been taken from GetClip yet, so this return has nothing to release.
            if (!pCopy || !pDict->Insert(pLead, pCopy))
                return E_OUTOFMEMORY;
            // Left in the list, the lead would be duplicated a second time by the loop below.
            streams.Remove(pLead);
            pNewClip = pCopy->GetClip();
        }
        for (int i = 0; i < streams.GetCount() && SUCCEEDED(hr); ++i) {
            CStream* pEnvelopeCopy = streams.GetAt(i)->Duplicate(pDest, nMode, pNewClip);
            if (!pEnvelopeCopy || !pDict->Insert(streams.GetAt(i), pEnvelopeCopy)) {
                hr = E_OUTOFMEMORY;
                // Leaves the loop without returning, so that the block below still fills in and
                // releases the new clip. Copies made so far stay entered in pDict, for the caller
                // to deal with.
                break;
            }
            pCopy = pEnvelopeCopy;
            // Without a lead, the first envelope is duplicated with a null clip, and the clip of
            // that copy is then passed on to the others.
            if (!pNewClip)
                pNewClip = pCopy->GetClip();
        }
        if (pNewClip) {
            // Range before fades, because SetFades on the new clip trims against the range that
            // clip holds at that moment.
            pNewClip->SetRange(m_nRangeStart, m_nRangeEnd);
            pNewClip->SetFades(m_nFadeIn, m_nFadeOut);
            pNewClip->SetAnchorOffset(m_nAnchorOffset);
            pNewClip->SetLoop(m_bLoop);
            CSeq* pSeq = pDest->GetSeq();
            ISeqAudBridge* pBridge = pSeq ? pSeq->GetAudBridge() : nullptr;
            if (pBridge && pCopy)
                pBridge->SortTrackOfStream(pCopy);
            // The new clip gets a collection of its own instead of a share in m_pParams, since the
            // targets are registered under one clip's id.
            if (m_pParams && pBridge)
                pNewClip->CreateParams(pBridge->GetAudDocument());
            // Pairs with the GetClip call that filled pNewClip.
            pNewClip->Release();
        }
        return hr;
    }

    HRESULT SwapWith(IClip* pOther) override
    {
        CClip* pClip = FromInterface(pOther);
        // A null pOther ends here as well, since dynamic_cast turns null into null.
        if (!pClip)
            return E_INVALIDARG;
        // The contents trade places while both objects keep their addresses and reference counts,
        // so a holder of one clip's pointer now sees the other's state through it. The collection
        // pointers need no AddRef or Release, because each reference merely changes its owner.
        std::swap(m_guid, pClip->m_guid);
        std::swap(m_pParams, pClip->m_pParams);
        std::swap(m_nRangeStart, pClip->m_nRangeStart);
        std::swap(m_nRangeEnd, pClip->m_nRangeEnd);
        std::swap(m_nFadeIn, pClip->m_nFadeIn);
        std::swap(m_nFadeOut, pClip->m_nFadeOut);
        std::swap(m_nAnchorOffset, pClip->m_nAnchorOffset);
        std::swap(m_bLoop, pClip->m_bLoop);
        return S_OK;
    }

private:
    ~CClip() override
    {
        if (m_pParams) {
            // Close comes before Release because callers of GetParams may still hold references,
            // and the collection then outlives the clip.
            m_pParams->Close();
            m_pParams->Release();
        }
    }

    // Every IClip of the system is a CClip; anything else gives null.
    static CClip* FromInterface(IClip* pClip) { return dynamic_cast<CClip*>(pClip); }

    GUID m_guid{};
    IAudParamCollection* m_pParams = nullptr;   // one reference, or null
    LONG m_nRangeStart = 0;
    LONG m_nRangeEnd = 2147483647;
    LONG m_nFadeIn = 0;
    LONG m_nFadeOut = 0;
    LONG m_nAnchorOffset = 0;
    BOOL m_bLoop = FALSE;
};

}  // namespace

HRESULT CreateClip(IClip** ppClip)
{
    if (!ppClip)
        return E_POINTER;
    *ppClip = nullptr;
    CClip* pClip = new (std::nothrow) CClip;
    if (!pClip)
        return E_FAIL;
    if (FAILED(pClip->Init())) {
        // Drops the single reference a new clip starts with, which destroys it; the private
        // destructor rules out a plain delete here.
        pClip->Release();
        return E_FAIL;
    }
    *ppClip = pClip;
    return S_OK;
}
