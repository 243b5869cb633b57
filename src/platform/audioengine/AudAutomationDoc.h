#pragma once
// The automation document of an audio document: where the parameter connections of a song
// (track, clip, bus and effect parameters) are registered, and the record mode that automation
// recording follows. A copy of a song's audio document shares the original's. It saves its
// state into a stream (IPersistStream), which the work file keeps.
// Thread: document thread. Reference counted; the audio documents that share it hold one each.
#include "platform/base/Persist.h"
#include "platform/base/Unknown.h"

struct IAutomationDoc;
inline constexpr IID IID_IAutomationDoc = {0x6270F4C3, 0x0FC9, 0x11D4,
                                           {0x85, 0x4B, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
template <> inline constexpr IID IidOf<IAutomationDoc> = IID_IAutomationDoc;

struct IAutomationDoc : IUnknown
{
    // Record modes: 0 punch, 1 write from the first touch, 2 keep the last punch window.
    virtual HRESULT GetRecordMode(LONG* pnMode) = 0;
    // E_INVALIDARG, and the mode unchanged, for a mode other than 0, 1 or 2.
    virtual HRESULT SetRecordMode(LONG nMode) = 0;

protected:
    ~IAutomationDoc() = default;
};

class CAudAutomationDoc final : public CUnknownImpl<IAutomationDoc, IPersistStream>
{
public:
    // *ppDoc gets a new document with the caller's reference: S_OK, E_POINTER or E_OUTOFMEMORY.
    static HRESULT Create(IAutomationDoc** ppDoc);

    HRESULT GetRecordMode(LONG* pnMode) override;
    HRESULT SetRecordMode(LONG nMode) override;

    // The stored state: u32 form 1, i32 record mode. Load gives E_FAIL, the state unchanged,
    // for a short stream, another form or a mode out of range.
    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* pStm) override;
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) override;

private:
    CAudAutomationDoc() = default;
    ~CAudAutomationDoc() override = default;

    LONG m_nRecordMode = 0;
    bool m_bDirty = false;
};
