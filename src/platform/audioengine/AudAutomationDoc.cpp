/*
 * Holds a song's automation parameters, their gangs and the record settings in one CContent under
 * m_lock, and turns it into a byte stream and back. Transport, playback and now-time calls work on
 * a copy of the parameter list with references taken, so connections are called with the lock
 * released. Holders may queue parameters to be made later; lookups, saves and loads first have
 * them made, on the thread that queued them. Loading and clearing swap in a whole new content and
 * take the old one apart afterwards. Free functions register the class with COM and set up or
 * detach the default groups.
 */
#include "platform/audioengine/AudAutomationDoc.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEnumItems.h"
#include "platform/base/Com.h"
#include "platform/base/Guid.h"
#include "platform/base/Stream.h"

namespace {

// The class id songs from other installations name as the host of their envelope bindings.
constexpr CLSID kClsidAutomationDoc = {0x6270F4C2, 0x0FC9, 0x11D4,
                                       {0x85, 0x4B, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
// The first DWORD of the stream. Form 1 ends after the record mode, 8 bytes in all; form 2 goes on
// with the gangs and the parameters. Serialize writes form 2, Load reads both.
constexpr DWORD kFormRecordModeOnly = 1;
constexpr DWORD kFormCurrent = 2;

// Flags of a stored parameter.
constexpr BYTE kStoredDescribed = 0x01;
// The bits are part of the stored form, so their values must stay as they are. Without this one
// the value is still written, as 0.0, and the record keeps its size.
constexpr BYTE kStoredHasValue = 0x02;
constexpr BYTE kStoredActive = 0x04;

// The stored form, little-endian as the machine is.
class CStateWriter
{
public:
    explicit CStateWriter(std::vector<BYTE>& bytes) : m_bytes(bytes) {}
    // Copies the object's bytes as they lie in memory, so the type of the argument fixes the
    // stored width. T must be a plain type without padding or pointers; callers cast int and
    // size_t to LONG or DWORD for that reason.
    template <class T>
    void Put(const T& value)
    {
        const BYTE* p = reinterpret_cast<const BYTE*>(&value);
        m_bytes.insert(m_bytes.end(), p, p + sizeof(T));
    }

private:
    std::vector<BYTE>& m_bytes;
};

class CStateReader
{
public:
    explicit CStateReader(const std::vector<BYTE>& bytes) : m_bytes(bytes) {}
    template <class T>
    bool Get(T& value)
    {
        // The subtraction cannot wrap: m_nAt moves only after this test, so it stays at or below
        // the size. A failed read leaves both value and position unchanged.
        if (m_bytes.size() - m_nAt < sizeof(T))
            return false;
        std::memcpy(&value, m_bytes.data() + m_nAt, sizeof(T));
        m_nAt += sizeof(T);
        return true;
    }
    // A count of records of at least nRecordSize bytes each that the bytes left can hold.
    bool GetCount(DWORD& nCount, size_t nRecordSize)
    {
        // Get moves past the count first, so the division sees only the bytes after it. Dividing
        // avoids the overflow that multiplying a huge count could cause: with 100 bytes left and
        // records of 49, a count of 2 passes and 3 fails. Load can then size its loops and strings
        // by the count.
        return Get(nCount) && nCount <= (m_bytes.size() - m_nAt) / nRecordSize;
    }
    bool AtEnd() const { return m_nAt == m_bytes.size(); }

private:
    const std::vector<BYTE>& m_bytes;
    size_t m_nAt = 0;
};

// Takes a read shorter than the buffer as the end of the stream. A stream of exactly 4096 bytes
// therefore needs a second read, which brings 0 bytes and ends the loop.
bool ReadAll(IStream* pStm, std::vector<BYTE>& bytes)
{
    BYTE buffer[4096];
    for (;;) {
        ULONG nRead = 0;
        if (FAILED(pStm->Read(buffer, sizeof(buffer), &nRead)))
            return false;
        bytes.insert(bytes.end(), buffer, buffer + nRead);
        if (nRead < sizeof(buffer))
            return true;
    }
}

bool ValidUnit(double dValue)
{
    // A NaN fails both comparisons and is refused like a value out of range.
    return dValue >= 0.0 && dValue <= 1.0;
}

// The parameter description a collection query asks for.
CParamDescription FromQuery(const CParamQuery& query)
{
    // The instance and class id keep their defaults, as a query has no field for them. The two
    // indexes cross over: the query's nOwnerIndex becomes nIndex, with -1 standing for any, while
    // its nIndex becomes nNumber.
    CParamDescription wanted;
    wanted.type = query.ownerClass;
    wanted.nIndex = query.nOwnerIndex == -1 ? kAnyTargetIndex : query.nOwnerIndex;
    wanted.category = query.ownerKind;
    wanted.paramId = query.paramId;
    wanted.nNumber = query.nIndex;
    return wanted;
}

}   // namespace

HRESULT CAudAutomationDoc::Create(IAutomationDoc** ppDoc)
{
    if (!ppDoc)
        return E_POINTER;
    *ppDoc = new (std::nothrow) CAudAutomationDoc;
    return *ppDoc ? S_OK : E_OUTOFMEMORY;
}

namespace {

class CAutomationDocFactory final : public CUnknownImpl<IClassFactory>
{
public:
    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = nullptr;
        if (pUnkOuter)
            return CLASS_E_NOAGGREGATION;
        IAutomationDoc* pDoc = nullptr;
        const HRESULT hr = CAudAutomationDoc::Create(&pDoc);
        if (FAILED(hr))
            return hr;
        // On success the caller's reference comes from QueryInterface, and the Release below gives
        // up the one from Create. When riid is not supported, that same Release ends the new
        // document.
        const HRESULT hrQuery = pDoc->QueryInterface(riid, ppvObject);
        pDoc->Release();
        return hrQuery;
    }
    // Keeps no lock count, so locking does not hold anything in memory here.
    HRESULT LockServer(BOOL) override { return S_OK; }
};

DWORD g_dwAutomationDocCookie = 0;

}   // namespace

// A cookie of 0 means that this module has registered nothing. The cookie has no lock, so
// registering and revoking must not run at the same time.
HRESULT RegisterAutomationDocClass()
{
    if (g_dwAutomationDocCookie != 0)
        return S_FALSE;
    IClassFactory* pFactory = new (std::nothrow) CAutomationDocFactory;
    if (!pFactory)
        return E_OUTOFMEMORY;
    DWORD dwCookie = 0;
    const HRESULT hr =
        CoRegisterClassObject(CLSID_AutomationDoc, pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &dwCookie);
    // COM holds its own reference to the factory while it is registered; if registering failed,
    // this Release ends the factory.
    pFactory->Release();
    // Someone else has registered the class. The cookie stays 0, so RevokeAutomationDocClass
    // leaves that registration alone.
    if (hr == CO_E_OBJISREG)
        return S_FALSE;
    if (SUCCEEDED(hr))
        g_dwAutomationDocCookie = dwCookie;
    return hr;
}

HRESULT RevokeAutomationDocClass()
{
    if (g_dwAutomationDocCookie == 0)
        return S_FALSE;
    const HRESULT hr = CoRevokeClassObject(g_dwAutomationDocCookie);
    // Cleared even when revoking failed: a second call returns S_FALSE and does not try the same
    // cookie again.
    g_dwAutomationDocCookie = 0;
    return hr;
}

// The result carries the reference GetAutomationDocument gave, so the caller must release it. Null
// for a null document, one without automation, or one whose automation is of another class; in
// that last case the reference is released here.
CAudAutomationDoc* CAudAutomationDoc::Of(const CAudDocument* pDoc)
{
    IAutomationDoc* pAutomation = nullptr;
    if (!pDoc || FAILED(pDoc->GetAutomationDocument(&pAutomation)))
        return nullptr;
    if (auto* pOurs = dynamic_cast<CAudAutomationDoc*>(pAutomation))
        return pOurs;
    pAutomation->Release();
    return nullptr;
}

CAudAutomationDoc::~CAudAutomationDoc()
{
    Discard(m_content);
}

HRESULT CAudAutomationDoc::GetRecordMode(LONG* pnMode)
{
    if (!pnMode)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    *pnMode = m_content.nRecordMode;
    return S_OK;
}

HRESULT CAudAutomationDoc::SetRecordMode(LONG nMode)
{
    if (nMode < 0 || nMode > 2)
        return E_INVALIDARG;
    // StartTransport reads the mode once to decide about the punch window, so the mode may not
    // change under a recording.
    if (IsRecording())
        return E_FAIL;
    std::lock_guard lock(m_lock);
    // Setting the mode it already has leaves the document unchanged, and a change noted earlier is
    // kept.
    m_bDirty = m_bDirty || nMode != m_content.nRecordMode;
    m_content.nRecordMode = nMode;
    return S_OK;
}

template <class T>
HRESULT CAudAutomationDoc::ReadSetting(T CContent::*pField, T* pOut) const
{
    if (!pOut)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    *pOut = m_content.*pField;
    return S_OK;
}

// Does not mark the document dirty: the settings written through here are not part of what
// Serialize stores. A setting that becomes part of the stream needs the treatment SetRecordMode
// gives its own.
template <class T>
HRESULT CAudAutomationDoc::WriteSetting(T CContent::*pField, T value)
{
    std::lock_guard lock(m_lock);
    m_content.*pField = value;
    return S_OK;
}

HRESULT CAudAutomationDoc::GetRecordOption(LONG* pnOption)
{
    return ReadSetting(&CContent::nRecordOption, pnOption);
}

HRESULT CAudAutomationDoc::SetRecordOption(LONG nOption)
{
    return WriteSetting(&CContent::nRecordOption, nOption);
}

HRESULT CAudAutomationDoc::GetPunchIn(LONGLONG* prtTime)
{
    return ReadSetting(&CContent::rtPunchIn, prtTime);
}

HRESULT CAudAutomationDoc::SetPunchIn(LONGLONG rtTime)
{
    return WriteSetting(&CContent::rtPunchIn, rtTime);
}

HRESULT CAudAutomationDoc::GetPunchOut(LONGLONG* prtTime)
{
    return ReadSetting(&CContent::rtPunchOut, prtTime);
}

HRESULT CAudAutomationDoc::SetPunchOut(LONGLONG rtTime)
{
    return WriteSetting(&CContent::rtPunchOut, rtTime);
}

HRESULT CAudAutomationDoc::GetPlaybackState(LONG* pnState)
{
    return ReadSetting(&CContent::nPlaybackState, pnState);
}

HRESULT CAudAutomationDoc::SetPlaybackState(LONG nState)
{
    // State 2 makes PlayEnvelopes leave the parameters alone; with state 1 they follow their
    // envelopes.
    if (nState != 1 && nState != 2)
        return E_INVALIDARG;
    return WriteSetting(&CContent::nPlaybackState, nState);
}

HRESULT CAudAutomationDoc::GetFlags(LONG* pnFlags)
{
    return ReadSetting(&CContent::nRenderFlags, pnFlags);
}

HRESULT CAudAutomationDoc::SetFlags(LONG nFlags)
{
    return WriteSetting(&CContent::nRenderFlags, nFlags);
}

// Gives a copy of the list with one reference on each parameter, which the caller must hand back
// through ReleaseAll. This lets callers reach parameters and their connections without m_lock,
// even if a parameter is removed from the document meanwhile.
std::vector<CAudAutomationParam*> CAudAutomationDoc::TakeParams()
{
    MakeDeferredParams();
    std::lock_guard lock(m_lock);
    for (CAudAutomationParam* pParam : m_content.params)
        pParam->AddRef();
    // The copy is made before the lock guard goes out of scope, so the list and the references
    // taken above belong together.
    return m_content.params;
}

namespace {

void ReleaseAll(const std::vector<CAudAutomationParam*>& params)
{
    for (CAudAutomationParam* pParam : params)
        pParam->Release();
}

}   // namespace

HRESULT CAudAutomationDoc::SetAllArm(BOOL bArm)
{
    const std::vector<CAudAutomationParam*> params = TakeParams();
    for (CAudAutomationParam* pParam : params)
        pParam->SetRecordArm(bArm);
    ReleaseAll(params);
    return S_OK;
}

HRESULT CAudAutomationDoc::GetArmedCount(LONG* pnCount)
{
    if (!pnCount)
        return E_POINTER;
    const std::vector<CAudAutomationParam*> params = TakeParams();
    *pnCount = static_cast<LONG>(std::count_if(params.begin(), params.end(), [](auto* p) {
        return p->IsRecordArmed() == S_OK;
    }));
    ReleaseAll(params);
    return S_OK;
}

HRESULT CAudAutomationDoc::Snapshot(LONG)
{
    // The gesture of one instant is recorded as touch mode records a gesture, whatever the mode:
    // latch and overwrite keep nothing of a window that closes where it opened.
    constexpr LONG kTouchRecordMode = 0;
    LONG nRecordMode = kTouchRecordMode;
    {
        std::lock_guard lock(m_lock);
        if (m_bTransportRuns)
            return E_FAIL;
        // The document is in touch mode from here to the end of the gesture, while nRecordMode
        // keeps the user's mode for the restore below. A return added in between would leave the
        // document in the wrong mode.
        std::swap(nRecordMode, m_content.nRecordMode);
    }
    const LONGLONG rtNow = m_pTransport->rtNow.load();
    constexpr DWORD kGesture = CAutomationTransportState::kGesturePunch;
    const std::vector<CAudAutomationParam*> params = TakeParams();
    for (CAudAutomationParam* pParam : params) {
        // An armed parameter that never had a value has nothing to record.
        if (pParam->IsRecordArmed() != S_OK || !pParam->HasValue())
            continue;
        const double dValue = pParam->Value();
        // One gesture at the now time, recorded and ended at once.
        pParam->ForEachEnvelope([&](IParamConnection* pEnvelope) {
            // The envelope gets a whole transport run in small, in the order of a real one: start,
            // punch in, value, punch out, stop. Both punches carry the same time and the same
            // gesture kind, so the window closes exactly where it opened.
            pEnvelope->OnTransportStart();
            pEnvelope->OnPunchIn(rtNow, kGesture);
            pEnvelope->OnNotify(dValue);
            pEnvelope->OnPunchOut(rtNow, kGesture);
            pEnvelope->OnTransportStop();
        });
    }
    ReleaseAll(params);
    std::lock_guard lock(m_lock);
    m_content.nRecordMode = nRecordMode;
    return S_OK;
}

// Transport ------------------------------------------------------------------------------

void CAudAutomationDoc::TellTransport(const std::vector<CAudAutomationParam*>& params, bool bStart,
                                      bool bRecord)
{
    for (CAudAutomationParam* pParam : params) {
        const bool bRecords = bRecord && pParam->IsRecordArmed() == S_OK;
        IEnumParamConnections* pEnum = nullptr;
        if (FAILED(pParam->EnumConnections(&pEnum)))
            continue;
        IParamConnection* pConnection = nullptr;
        while (pEnum->Next(1, &pConnection, nullptr) == S_OK) {
            // Connections that are not envelopes hear of each start and stop. Envelopes hear of it
            // only when their parameter is armed and the run records, so plain playback leaves
            // them out.
            if (bRecords || !CAudAutomationParam::IsEnvelope(pConnection)) {
                if (bStart)
                    pConnection->OnTransportStart();
                else
                    pConnection->OnTransportStop();
            }
            pConnection->Release();
        }
        pEnum->Release();
    }
}

HRESULT CAudAutomationDoc::StartTransport(LONGLONG rtStart, bool bRecord)
{
    LONG nMode = 0;
    LONGLONG rtPunchIn = 0;
    LONGLONG rtPunchOut = 0;
    {
        std::lock_guard lock(m_lock);
        if (m_bTransportRuns)
            return E_UNEXPECTED;
        // Set before TakeParams below: from here on Defer turns holders away, and those still
        // queued are made by TakeParams if this is the thread that queued them. Nothing is then
        // left to be made in the middle of playback.
        m_bTransportRuns = true;
        nMode = m_content.nRecordMode;
        rtPunchIn = m_content.rtPunchIn;
        rtPunchOut = m_content.rtPunchOut;
    }
    m_pTransport->rtNow.store(rtStart);
    const std::vector<CAudAutomationParam*> params = TakeParams();
    for (CAudAutomationParam* pParam : params)
        pParam->RestartPlayback();
    // Envelopes must have had OnTransportStart before the punch calls below reach them.
    TellTransport(params, true, bRecord);
    if (bRecord) {
        constexpr DWORD kTransport = CAutomationTransportState::kTransportPunch;
        for (CAudAutomationParam* pParam : params) {
            if (pParam->IsRecordArmed() != S_OK)
                continue;
            pParam->ForEachEnvelope([&](IParamConnection* pEnvelope) {
                // Mode 2 records between fixed times: the window from rtPunchIn to rtPunchOut is
                // given in advance, with kind 0, before the transport's own punch in.
                if (nMode == 2) {
                    pEnvelope->OnPunchIn(rtPunchIn, 0);
                    pEnvelope->OnPunchOut(rtPunchOut, 0);
                }
                pEnvelope->OnPunchIn(rtStart, kTransport);
            });
        }
    }
    // Raised only after the armed envelopes have their punch in, so a reader of the flag that sees
    // a recording finds them ready.
    m_pTransport->bRecording.store(bRecord);
    ReleaseAll(params);
    return S_OK;
}

HRESULT CAudAutomationDoc::StopTransport(LONGLONG rtStop)
{
    {
        std::lock_guard lock(m_lock);
        if (!m_bTransportRuns)
            return S_FALSE;
        m_bTransportRuns = false;
    }
    // Lowered before any envelope is closed, the reverse of the start. The old value tells whether
    // StartTransport opened punches that have to be closed here.
    const bool bRecord = m_pTransport->bRecording.exchange(false);
    m_pTransport->rtNow.store(rtStop);
    const std::vector<CAudAutomationParam*> params = TakeParams();
    if (bRecord) {
        for (CAudAutomationParam* pParam : params) {
            if (pParam->IsRecordArmed() == S_OK) {
                pParam->ForEachEnvelope([&](IParamConnection* pEnvelope) {
                    pEnvelope->OnPunchOut(rtStop, CAutomationTransportState::kTransportPunch);
                });
            }
        }
    }
    // Comes after the punch out, so an envelope still has its run open when the window closes.
    TellTransport(params, false, bRecord);
    ReleaseAll(params);
    return S_OK;
}

HRESULT CAudAutomationDoc::PlayEnvelopes(LONGLONG rtTime)
{
    // The now time moves even if playback is switched off, since Snapshot and others take it from
    // here.
    m_pTransport->rtNow.store(rtTime);
    LONG nState = 1;
    GetPlaybackState(&nState);
    if (nState == 2)
        return S_FALSE;
    const std::vector<CAudAutomationParam*> params = TakeParams();
    for (CAudAutomationParam* pParam : params)
        pParam->PlayEnvelope(rtTime);
    ReleaseAll(params);
    return S_OK;
}

// Content --------------------------------------------------------------------------------

void CAudAutomationDoc::Discard(CContent& content)
{
    // Gangs and parameters are separated, and connections cut, while the content still holds a
    // reference to all of them; only then are the references given up. Releasing earlier could
    // leave a gang or a connection calling an object that is gone. The lists end empty, so
    // discarding the same content twice does no harm.
    for (CAudAutomationGang* pGang : content.gangs)
        pGang->DropMembers();
    for (CAudAutomationParam* pParam : content.params)
        pParam->UnadviseAll();
    for (CAudAutomationGang* pGang : content.gangs)
        pGang->Release();
    for (CAudAutomationParam* pParam : content.params)
        pParam->Release();
    content.gangs.clear();
    content.params.clear();
}

// Takes over the references in content. The dirty flag is left to the caller, because a new and a
// loaded document clear it at the end of their own work.
void CAudAutomationDoc::Replace(CContent content)
{
    for (CAudAutomationParam* pParam : content.params)
        pParam->SetTransportState(m_pTransport);
    {
        std::lock_guard lock(m_lock);
        std::swap(m_content, content);
        // The index was built over the old list and would give out parameters that Discard is
        // about to release.
        m_index.Invalidate();
        m_pTransport->nParamsChanged.fetch_add(1);
    }
    // After the swap this is the old content. It is taken apart without the lock, as cutting
    // connections can call back into the document.
    Discard(content);
}

HRESULT CAudAutomationDoc::InitNew()
{
    // The holders' parameters would have been there, and go with the rest.
    MakeDeferredParams();
    return InitNewKeepingDeferred();
}

// Holders in the queue stay there, and make their parameters in the emptied document when
// something next asks for them.
HRESULT CAudAutomationDoc::InitNewKeepingDeferred()
{
    Replace(CContent());
    std::lock_guard lock(m_lock);
    m_bDirty = false;
    return S_OK;
}

// Persistence ----------------------------------------------------------------------------

HRESULT CAudAutomationDoc::GetClassID(CLSID* pClassID)
{
    if (!pClassID)
        return E_POINTER;
    *pClassID = kClsidAutomationDoc;
    return S_OK;
}

HRESULT CAudAutomationDoc::IsDirty()
{
    // Adding a parameter makes the document dirty, so the queued ones must exist before the flag
    // can be trusted.
    MakeDeferredParams();
    std::lock_guard lock(m_lock);
    return m_bDirty ? S_OK : S_FALSE;
}

// Writes the form, the record mode, the gangs and then the parameters, each list after its count.
// Gangs come first because Load looks up a parameter's gang by number while it reads. Holders
// still queued are not seen here, so callers run MakeDeferredParams beforehand. Any change in
// order or width must be matched in Load, including its smallest record sizes.
std::vector<BYTE> CAudAutomationDoc::Serialize() const
{
    std::vector<BYTE> bytes;
    CStateWriter out(bytes);
    std::lock_guard lock(m_lock);
    out.Put(kFormCurrent);
    out.Put(m_content.nRecordMode);
    out.Put(static_cast<DWORD>(m_content.gangs.size()));
    for (CAudAutomationGang* pGang : m_content.gangs) {
        COLORREF color = 0;
        LONG nMode = 0;
        pGang->GetColor(&color);
        pGang->GetMode(&nMode);
        const std::u16string name = pGang->Name();
        out.Put(static_cast<LONG>(pGang->Number()));
        out.Put(color);
        out.Put(nMode);
        // Counts 16-bit units, not characters; a character outside the basic plane takes two.
        out.Put(static_cast<DWORD>(name.size()));
        for (char16_t c : name)
            out.Put(static_cast<WORD>(c));
    }
    out.Put(static_cast<DWORD>(m_content.params.size()));
    for (CAudAutomationParam* pParam : m_content.params) {
        CParamDescription d;
        const bool bDescribed = pParam->GetDescription(&d);
        double dLow = 0.0;
        double dHigh = 1.0;
        LONG nState = 0;
        pParam->GetLimits(&dLow, &dHigh);
        pParam->GetState(&nState);
        const BYTE nFlags = (bDescribed ? kStoredDescribed : 0) |
                            (pParam->HasValue() ? kStoredHasValue : 0) |
                            (pParam->IsActive() == S_OK ? kStoredActive : 0);
        out.Put(pParam->Id());
        out.Put(nFlags);
        // An undescribed parameter leaves these fields out altogether, so the flags must be read
        // before them.
        if (bDescribed) {
            out.Put(d.type);
            out.Put(static_cast<LONG>(d.nIndex));
            out.Put(d.instance);
            out.Put(d.category);
            out.Put(d.classId);
            out.Put(d.paramId);
            out.Put(static_cast<LONG>(d.nNumber));
        }
        out.Put(pParam->HasValue() ? pParam->Value() : 0.0);
        out.Put(nState);
        out.Put(dLow);
        out.Put(dHigh);
        const CAudAutomationGang* pGang = pParam->PeekGang();
        // Gang numbers start at 1, which leaves 0 free for a parameter in no gang.
        out.Put(static_cast<LONG>(pGang ? pGang->Number() : 0));
    }
    return bytes;
}

HRESULT CAudAutomationDoc::Save(IStream* pStm, BOOL fClearDirty)
{
    if (!pStm)
        return E_POINTER;
    MakeDeferredParams();
    const std::vector<BYTE> bytes = Serialize();
    ULONG nWritten = 0;
    // A short write counts as a failure even if the stream reports success, and the dirty flag
    // then stays as it was.
    if (FAILED(pStm->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &nWritten)) ||
        nWritten != bytes.size())
        return E_FAIL;
    if (fClearDirty) {
        std::lock_guard lock(m_lock);
        m_bDirty = false;
    }
    return S_OK;
}

HRESULT CAudAutomationDoc::GetSizeMax(ULARGE_INTEGER* pcbSize)
{
    if (!pcbSize)
        return E_POINTER;
    MakeDeferredParams();
    // The exact size, found by serializing in full. An empty document takes 16 bytes: form, record
    // mode and two counts of 0. With the 24 default groups it takes 448, as each has 16 bytes and
    // a name of one 2-byte unit.
    pcbSize->QuadPart = Serialize().size();
    return S_OK;
}

HRESULT CAudAutomationDoc::Load(IStream* pStm)
{
    if (!pStm)
        return E_POINTER;
    // Queued parameters join the old content and leave with it; made later, they would turn up
    // among the loaded ones.
    MakeDeferredParams();
    std::vector<BYTE> bytes;
    CContent content;
    // Whatever fails below leaves the document empty, never half filled.
    auto fail = [&] {
        // The half-read content was never part of the document, so it has to be released
        // separately from the content Replace throws out.
        Discard(content);
        Replace(CContent());
        return E_FAIL;
    };
    if (!ReadAll(pStm, bytes))
        return fail();
    CStateReader in(bytes);
    DWORD nForm = 0;
    if (!in.Get(nForm) || !in.Get(content.nRecordMode) || content.nRecordMode < 0 ||
        content.nRecordMode > 2 || (nForm != kFormRecordModeOnly && nForm != kFormCurrent))
        return fail();
    if (nForm == kFormCurrent) {
        DWORD nGangs = 0;
        // The smallest gang record: number, colour, mode and name length of 4 bytes each, with an
        // empty name.
        if (!in.GetCount(nGangs, 16))
            return fail();
        for (DWORD i = 0; i < nGangs; ++i) {
            LONG nNumber = 0;
            COLORREF color = 0;
            LONG nMode = 0;
            DWORD nLength = 0;
            if (!in.Get(nNumber) || !in.Get(color) || !in.Get(nMode) || !in.GetCount(nLength, 2))
                return fail();
            std::u16string name(nLength, u'\0');
            for (char16_t& c : name) {
                WORD nUnit = 0;
                // Needs no check, since GetCount has made sure that nLength units of 2 bytes are
                // there.
                in.Get(nUnit);
                c = static_cast<char16_t>(nUnit);
            }
            const bool bTaken = std::any_of(content.gangs.begin(), content.gangs.end(),
                                            [&](auto* p) { return p->Number() == nNumber; });
            // Parameters name their gang by number, so a repeated number would be ambiguous, and 0
            // already means no gang.
            if (nNumber < 1 || bTaken)
                return fail();
            CAudAutomationGang* pGang = CAudAutomationGang::Create(nNumber, name.c_str());
            if (!pGang)
                return fail();
            // Joins the content before anything else can fail, so that fail releases it. The
            // parameters below follow the same rule.
            content.gangs.push_back(pGang);
            if (FAILED(pGang->SetMode(nMode)))
                return fail();
            pGang->SetColor(color);
        }
        DWORD nParams = 0;
        // The smallest parameter record, one without a description: id 16, flags 1, value 8, state
        // 4, two limits of 8 each and gang 4, which makes 49 bytes.
        if (!in.GetCount(nParams, 49))
            return fail();
        for (DWORD i = 0; i < nParams; ++i) {
            GUID id{};
            BYTE nFlags = 0;
            CParamDescription d;
            LONG nIndex = 0;
            LONG nNumber = 0;
            if (!in.Get(id) || !in.Get(nFlags))
                return fail();
            if ((nFlags & kStoredDescribed) &&
                (!in.Get(d.type) || !in.Get(nIndex) || !in.Get(d.instance) ||
                 !in.Get(d.category) || !in.Get(d.classId) || !in.Get(d.paramId) ||
                 !in.Get(nNumber)))
                return fail();
            d.nIndex = nIndex;
            d.nNumber = nNumber;
            double dValue = 0.0;
            LONG nState = 0;
            double dLow = 0.0;
            double dHigh = 0.0;
            LONG nGang = 0;
            // Value and limits are fractions of the parameter's range; anything outside 0 to 1
            // makes the whole stream invalid.
            if (!in.Get(dValue) || !in.Get(nState) || !in.Get(dLow) || !in.Get(dHigh) ||
                !in.Get(nGang) || !ValidUnit(dValue) || !ValidUnit(dLow) || !ValidUnit(dHigh))
                return fail();
            CAudAutomationParam* pParam = CAudAutomationParam::Create(id);
            if (!pParam)
                return fail();
            content.params.push_back(pParam);
            if (nFlags & kStoredDescribed)
                pParam->SetDescription(d);
            pParam->Restore((nFlags & kStoredHasValue) != 0, dValue, (nFlags & kStoredActive) != 0,
                            nState, dLow, dHigh);
            if (nGang != 0) {
                const auto it = std::find_if(content.gangs.begin(), content.gangs.end(),
                                             [&](auto* p) { return p->Number() == nGang; });
                // No connection is attached yet, so joining tells no one.
                if (it == content.gangs.end() || FAILED((*it)->AddParam(pParam)))
                    return fail();
            }
        }
    }
    // Bytes left over mean that the stream was not what the form promised, and it is refused like
    // one that is too short.
    if (!in.AtEnd())
        return fail();
    Replace(std::move(content));
    std::lock_guard lock(m_lock);
    m_bDirty = false;
    return S_OK;
}

// Registrar ------------------------------------------------------------------------------

HRESULT CAudAutomationDoc::Register(IParamConnection* pConnection)
{
    if (!pConnection)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    // The flag tells whether the connection is out for editing. Registering twice returns S_FALSE
    // and leaves the flag as it stands.
    return m_registered.emplace(pConnection, false).second ? S_OK : S_FALSE;
}

HRESULT CAudAutomationDoc::Unregister(IParamConnection* pConnection)
{
    if (!pConnection)
        return E_POINTER;
    {
        std::lock_guard lock(m_lock);
        if (m_registered.erase(pConnection) == 0)
            return S_FALSE;
    }
    // The lock is already released here, because Unadvise goes through the parameter to the
    // connection. A parameter of another class gives null from From and is only released.
    IAutomationParam* pParam = nullptr;
    if (SUCCEEDED(pConnection->GetParam(&pParam)) && pParam) {
        if (CAudAutomationParam* pOurs = CAudAutomationParam::From(pParam))
            pOurs->Unadvise(pConnection);
        pParam->Release();
    }
    return S_OK;
}

HRESULT CAudAutomationDoc::RemoveForEdit(IParamConnection* pConnection)
{
    if (!pConnection)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    const auto it = m_registered.find(pConnection);
    if (it == m_registered.end())
        return S_FALSE;
    // Only one edit at a time can hold a connection; the next has to wait for ReinsertAfterEdit.
    if (it->second)
        return E_ACCESSDENIED;
    it->second = true;
    return S_OK;
}

HRESULT CAudAutomationDoc::ReinsertAfterEdit(IParamConnection* pConnection)
{
    if (!pConnection)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    // Also enters a connection that was not registered before, so this call succeeds either way.
    m_registered[pConnection] = false;
    return S_OK;
}

// Locator --------------------------------------------------------------------------------

std::vector<CAudAutomationParam*> CAudAutomationDoc::Matching(const CParamDescription& wanted) const
{
    // The index can answer only when both the type and a definite index are given; other queries
    // go through the whole list. The caller must hold m_lock, and the pointers returned carry no
    // reference of their own.
    if (wanted.type != GUID_NULL && wanted.nIndex != kAnyTargetIndex)
        return m_index.Find(m_content.params, wanted);
    // A parameter without a description has nothing to compare, so it is found only by a query
    // that leaves all fields at their defaults.
    const bool bAnything = wanted == CParamDescription();
    std::vector<CAudAutomationParam*> found;
    for (CAudAutomationParam* pParam : m_content.params) {
        CParamDescription d;
        if (pParam->GetDescription(&d) ? d.Matches(wanted) : bAnything)
            found.push_back(pParam);
    }
    return found;
}

HRESULT CAudAutomationDoc::FindParams(REFGUID id, REFGUID type, int nIndex, REFGUID instance,
                                      REFGUID category, REFGUID classId, REFGUID paramId,
                                      int nNumber, DWORD dwFlags, IEnumAutomationParams** ppEnum,
                                      int* pnCount)
{
    if (!ppEnum || !pnCount)
        return E_POINTER;
    *ppEnum = nullptr;
    *pnCount = 0;
    if (dwFlags != 0)
        return E_INVALIDARG;
    MakeDeferredParams();
    const CParamDescription wanted{type, nIndex, instance, category, classId, paramId, nNumber};
    std::vector<IAutomationParam*> found;
    {
        std::lock_guard lock(m_lock);
        for (CAudAutomationParam* pParam : Matching(wanted)) {
            // GUID_NULL as id accepts all that match the description.
            if (id == GUID_NULL || id == pParam->Id())
                found.push_back(pParam);
        }
        if (found.empty())
            return S_FALSE;
        // The enumerator references them before the lock goes.
        const int nFound = static_cast<int>(found.size());
        const HRESULT hr = CAudEnumParams::Create(std::move(found), ppEnum);
        if (SUCCEEDED(hr))
            *pnCount = nFound;
        return hr;
    }
}

HRESULT CAudAutomationDoc::CreateParam(REFGUID id, DWORD dwFlags, IAutomationParam** ppParam)
{
    if (!ppParam)
        return E_POINTER;
    *ppParam = nullptr;
    if (dwFlags != 0)
        return E_INVALIDARG;
    GUID newId = id;
    // GUID_NULL asks for a fresh id; any other id is used as given and must be new to the
    // document.
    if (newId == GUID_NULL && FAILED(CoCreateGuid(&newId)))
        return E_FAIL;
    CAudAutomationParam* pParam = CAudAutomationParam::Create(newId);
    if (!pParam)
        return E_OUTOFMEMORY;
    // Has to come before the lock, since it takes m_lock itself and calls holders that come back
    // to the document. It also comes before the id test, so that queued parameters are counted in
    // it.
    MakeDeferredParams();
    std::lock_guard lock(m_lock);
    if (m_index.HasId(m_content.params, newId)) {
        pParam->Release();
        return E_INVALIDARG;
    }
    *ppParam = Adopt(pParam);
    return S_OK;
}

// The caller must hold m_lock and passes on the reference the parameter was created with, which
// becomes the list's own. The reference added here is the caller's.
CAudAutomationParam* CAudAutomationDoc::Adopt(CAudAutomationParam* pParam)
{
    pParam->SetTransportState(m_pTransport);
    m_content.params.push_back(pParam);
    m_pTransport->nParamsChanged.fetch_add(1);
    m_bDirty = true;
    pParam->AddRef();
    return pParam;
}

// Groups ---------------------------------------------------------------------------------

HRESULT CAudAutomationDoc::EnumGangs(IEnumAutomationGangs** ppEnum)
{
    std::lock_guard lock(m_lock);
    return CAudEnumGangs::Create({m_content.gangs.begin(), m_content.gangs.end()}, ppEnum);
}

HRESULT CAudAutomationDoc::CreateGang(int nNumber, LPCWSTR pszName, IAutomationGang** ppGang)
{
    if (!ppGang || !pszName)
        return E_POINTER;
    *ppGang = nullptr;
    std::lock_guard lock(m_lock);
    const bool bTaken = std::any_of(m_content.gangs.begin(), m_content.gangs.end(),
                                    [&](auto* p) { return p->Number() == nNumber; });
    // The same rule Load applies to stored gangs, so what is created here can be read back.
    if (nNumber < 1 || bTaken)
        return E_INVALIDARG;
    CAudAutomationGang* pGang = CAudAutomationGang::Create(nNumber, pszName);
    if (!pGang)
        return E_OUTOFMEMORY;
    m_content.gangs.push_back(pGang);
    m_bDirty = true;
    // The list keeps the reference from Create; this one goes to the caller.
    pGang->AddRef();
    *ppGang = pGang;
    return S_OK;
}

// Parameter collection -------------------------------------------------------------------

HRESULT CAudAutomationDoc::CountMatches(const CParamQuery& query, int* pnCount)
{
    if (!pnCount)
        return E_POINTER;
    MakeDeferredParams();
    std::lock_guard lock(m_lock);
    *pnCount = static_cast<int>(Matching(FromQuery(query)).size());
    return S_OK;
}

HRESULT CAudAutomationDoc::GetMatch(const CParamQuery& query, int nMatch, IAutomationParam** ppParam)
{
    if (!ppParam)
        return E_POINTER;
    *ppParam = nullptr;
    MakeDeferredParams();
    std::lock_guard lock(m_lock);
    const std::vector<CAudAutomationParam*> found = Matching(FromQuery(query));
    // nMatch counts from 0 in the order Matching gives: with 3 matches, 0 to 2 are valid. The list
    // can change between CountMatches and this call, so a number that was valid may be refused
    // here.
    if (nMatch < 0 || nMatch >= static_cast<int>(found.size()))
        return E_INVALIDARG;
    *ppParam = found[nMatch];
    found[nMatch]->AddRef();
    return S_OK;
}

HRESULT CAudAutomationDoc::OnNowMoved(LONGLONG, LONGLONG rtTo)
{
    m_pTransport->rtNow.store(rtTo);
    // While the transport runs, envelope playback (PlayEnvelopes) sets the values.
    {
        std::lock_guard lock(m_lock);
        if (m_bTransportRuns)
            return S_FALSE;
    }
    MakeDeferredParams();
    std::vector<CAudAutomationParam*> params;
    {
        std::lock_guard lock(m_lock);
        params = m_content.params;
        for (CAudAutomationParam* pParam : params)
            pParam->AddRef();
    }
    for (CAudAutomationParam* pParam : params) {
        double dValue = 0.0;
        IParamConnection* pEnvelope = nullptr;
        // A parameter whose envelope gives no value here, or one outside 0 to 1, keeps what it
        // has. The envelope is passed along as the source of the change.
        if (pParam->GetEnvelopeValue(rtTo, &dValue, &pEnvelope) && ValidUnit(dValue))
            pParam->SetValueFrom(pEnvelope, dValue);
        pParam->Release();
    }
    return S_OK;
}

HRESULT CAudAutomationDoc::RemoveBusConnections(REFGUID ownerKind, REFGUID paramId,
                                                int nBusLimit, DWORD nReferenceLimit)
{
    MakeDeferredParams();
    std::vector<CAudAutomationParam*> removed;
    {
        std::lock_guard lock(m_lock);
        auto& params = m_content.params;
        // The predicate is true for parameters that stay, including those without a description or
        // of another owner. A partition is used rather than std::remove_if because the pointers
        // behind the split must remain intact: they are copied out and detached below.
        const auto firstRemoved = std::stable_partition(params.begin(), params.end(), [&](auto* p) {
            CParamDescription d;
            if (!p->GetDescription(&d) || d.type != ownerKind ||
                (paramId != GUID_NULL && d.paramId != paramId))
                return true;
            // The limit is the first number that is gone: with nBusLimit 4, index 3 stays and
            // index 4 goes. A parameter for any index belongs to no single bus and is spared.
            const bool bBusGone = d.nIndex != kAnyTargetIndex && d.nIndex >= nBusLimit;
            // A limit of 0xFFFFFFFF switches this test off. A number of -1 means none and must be
            // left out first, because as a DWORD it would lie above any limit.
            const bool bReferenceGone = nReferenceLimit != 0xFFFFFFFFu && d.nNumber != -1 &&
                                        static_cast<DWORD>(d.nNumber) >= nReferenceLimit;
            return !(bBusGone || bReferenceGone);
        });
        removed.assign(firstRemoved, params.end());
        params.erase(firstRemoved, params.end());
        m_index.Invalidate();
        m_pTransport->nParamsChanged.fetch_add(1);
        m_bDirty = m_bDirty || !removed.empty();
    }
    Detach(removed);
    return removed.empty() ? S_FALSE : S_OK;
}

// Called without m_lock, with parameters already taken out of the list, and uses up the reference
// the list had on each. Gang and connections are cut first because the last Release may end the
// parameter.
void CAudAutomationDoc::Detach(const std::vector<CAudAutomationParam*>& removed)
{
    for (CAudAutomationParam* pParam : removed) {
        if (CAudAutomationGang* pGang = pParam->PeekGang())
            pGang->RemoveParam(pParam);
        pParam->UnadviseAll();
        pParam->Release();
    }
}

// Returns the first parameter matching wanted, or makes one with description and dInitial; an
// existing one keeps its value. The description should itself match wanted, or the next call would
// make another. Search and creation share one lock, so two threads cannot both add it. The caller
// gets a reference, or null on failure.
CAudAutomationParam* CAudAutomationDoc::ProvideParam(const CParamDescription& wanted,
                                                     const CParamDescription& description,
                                                     double dInitial)
{
    MakeDeferredParams();
    std::lock_guard lock(m_lock);
    const std::vector<CAudAutomationParam*> found = Matching(wanted);
    if (!found.empty()) {
        found.front()->AddRef();
        return found.front();
    }
    GUID id{};
    if (FAILED(CoCreateGuid(&id)))
        return nullptr;
    CAudAutomationParam* pParam = CAudAutomationParam::Create(id);
    if (!pParam)
        return nullptr;
    // Nothing is attached to the new parameter yet, so setting it calls no one under the lock.
    pParam->SetValueFrom(nullptr, dInitial);
    pParam->SetDescription(description);
    return Adopt(pParam);
}

HRESULT CAudAutomationDoc::RemoveParam(CAudAutomationParam* pParam)
{
    MakeDeferredParams();
    {
        std::lock_guard lock(m_lock);
        auto& params = m_content.params;
        // Compares pointers only, so one that is not in this document is never followed and gives
        // S_FALSE.
        const auto it = std::find(params.begin(), params.end(), pParam);
        if (it == params.end())
            return S_FALSE;
        params.erase(it);
        m_index.Invalidate();
        m_pTransport->nParamsChanged.fetch_add(1);
        m_bDirty = true;
    }
    Detach({pParam});
    return S_OK;
}

// Deferred parameters ---------------------------------------------------------------------

HRESULT CAudAutomationDoc::Defer(IDeferredParams* pHolder)
{
    std::lock_guard lock(m_lock);
    // While the transport runs, the play thread may want them at any moment.
    if (m_bTransportRuns)
        return S_FALSE;
    // A bare pointer without a reference: the holder must call Undefer before it goes, unless its
    // parameters have been made or dropped by then. On S_FALSE above it was not queued and has to
    // make its parameters itself.
    m_deferred.push_back(pHolder);
    // Only one thread is remembered, the latest, so holders are expected to defer from the same
    // one.
    m_deferringThread.store(std::this_thread::get_id());
    m_bAnyDeferred.store(true);
    return S_OK;
}

void CAudAutomationDoc::Undefer(IDeferredParams* pHolder)
{
    std::lock_guard lock(m_lock);
    // The holder that goes is most often the latest.
    const auto it = std::find(m_deferred.rbegin(), m_deferred.rend(), pHolder);
    // A reverse iterator's base is the element after it, hence the extra step. In A, B, C with B
    // found, it.base() is C and next(it).base() is B, the one to erase. A holder no longer queued
    // is ignored.
    if (it != m_deferred.rend())
        m_deferred.erase(std::next(it).base());
    m_bAnyDeferred.store(!m_deferred.empty());
}

void CAudAutomationDoc::MakeDeferredParams()
{
    // A holder making its parameters asks the document for them: those calls find only what
    // is made so far, as they would have when every holder made its own at once.
    if (!m_bAnyDeferred.load() || m_deferringThread.load() != std::this_thread::get_id() ||
        m_bMakingDeferred)
        return;
    // Read and written only on the deferring thread, because the test above checks the thread
    // first; that is why it needs no lock.
    m_bMakingDeferred = true;
    // Takes one holder at a time, oldest first, instead of the whole queue at once. A holder that
    // goes while another is being served can still leave through Undefer, and one queued meanwhile
    // is served too.
    for (;;) {
        IDeferredParams* pHolder = nullptr;
        {
            std::lock_guard lock(m_lock);
            if (m_deferred.empty()) {
                m_bAnyDeferred.store(false);
                break;
            }
            pHolder = m_deferred.front();
            m_deferred.pop_front();
        }
        // Called without the lock, since the holder calls back into the document to find or add
        // its parameters.
        pHolder->MakeDeferredParams();
    }
    m_bMakingDeferred = false;
}

// Looks only at parameters already made and does not make queued ones, so true does not mean that
// none are waiting.
bool CAudAutomationDoc::HoldsNoParams() const
{
    std::lock_guard lock(m_lock);
    return m_content.params.empty();
}

void CAudAutomationDoc::DropDeferredParams()
{
    std::deque<IDeferredParams*> dropped;
    {
        std::lock_guard lock(m_lock);
        dropped.swap(m_deferred);
        m_bAnyDeferred.store(false);
    }
    // Outside the lock: a holder takes its own lock, and holds it while it calls Undefer.
    for (IDeferredParams* pHolder : dropped)
        pHolder->DropDeferredParams();
}

// Does nothing if the document has no automation of this class.
void CAudAutomationDoc::DropDeferredParamsOf(const CAudDocument* pDoc)
{
    if (CAudAutomationDoc* pAutomation = Of(pDoc)) {
        pAutomation->DropDeferredParams();
        pAutomation->Release();
    }
}

// Default groups ---------------------------------------------------------------------------

namespace {

// The colours of groups "A" to "X", red, green, blue.
constexpr BYTE kDefaultGangColors[24][3] = {
    {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {0, 255, 255},   {0, 0, 0},
    {255, 255, 0},   {255, 0, 255},   {255, 128, 0},   {255, 0, 128},   {128, 64, 0},
    {128, 0, 255},   {128, 128, 0},   {128, 0, 0},     {0, 128, 0},     {0, 0, 128},
    {0, 128, 128},   {128, 128, 128}, {100, 100, 0},   {128, 0, 128},   {128, 64, 0},
    {128, 0, 64},    {64, 64, 0},     {64, 0, 128},    {64, 64, 64},
};
// The flag that the Windows PALETTERGB macro sets in the high byte of a colour. Red comes out as
// 0x020000FF, since RGB puts red in the lowest byte.
constexpr COLORREF kPaletteRelative = 0x02000000;

// Returns the interface with a reference the caller must release, or null for a null object or one
// that does not support it.
template <class I>
I* Ask(IUnknown* pObject)
{
    I* pInterface = nullptr;
    if (!pObject || FAILED(pObject->QueryInterface(IidOf<I>, reinterpret_cast<void**>(&pInterface))))
        return nullptr;
    return pInterface;
}

}   // namespace

HRESULT InitNewAutomationDocument(IUnknown* pAutomationDoc, bool bKeepDeferred)
{
    IPersistStreamInit* pPersist = Ask<IPersistStreamInit>(pAutomationDoc);
    if (!pPersist)
        return E_NOINTERFACE;
    // Only a document of this class can keep its queue. The cast gives null for any other, which
    // then goes through the ordinary InitNew.
    auto* pOurs = bKeepDeferred ? dynamic_cast<CAudAutomationDoc*>(pPersist) : nullptr;
    HRESULT hr = pOurs ? pOurs->InitNewKeepingDeferred() : pPersist->InitNew();
    pPersist->Release();
    if (SUCCEEDED(hr))
        hr = EnsureDefaultAutomationGroups(pAutomationDoc);
    return hr;
}

HRESULT EnsureDefaultAutomationGroups(IUnknown* pAutomationDoc)
{
    IAutomationGangList* pList = Ask<IAutomationGangList>(pAutomationDoc);
    if (!pList)
        return E_NOINTERFACE;
    IEnumAutomationGangs* pEnum = nullptr;
    HRESULT hr = pList->EnumGangs(&pEnum);
    if (SUCCEEDED(hr)) {
        IAutomationGang* pFirst = nullptr;
        // One gang is enough to count as having groups. S_FALSE then skips the loop below and is
        // returned, so the caller can tell that nothing was added.
        hr = pEnum->Next(1, &pFirst, nullptr) == S_OK ? S_FALSE : S_OK;
        if (pFirst)
            pFirst->Release();
        pEnum->Release();
    }
    // Gang numbers run from 1 and names from A: i = 0 makes number 1, "A", and i = 23 makes number
    // 24, "X". The first failure ends the loop and is returned, with the groups made so far left
    // in place.
    for (int i = 0; hr == S_OK && i < 24; ++i) {
        const char16_t name[2] = {static_cast<char16_t>(u'A' + i), u'\0'};
        IAutomationGang* pGang = nullptr;
        hr = pList->CreateGang(i + 1, name, &pGang);
        if (SUCCEEDED(hr)) {
            const BYTE* rgb = kDefaultGangColors[i];
            hr = pGang->SetColor(kPaletteRelative | RGB(rgb[0], rgb[1], rgb[2]));
            pGang->Release();
        }
    }
    pList->Release();
    return hr;
}

HRESULT DetachAutomationGroups(IUnknown* pAutomationDoc)
{
    IAutomationGangList* pList = Ask<IAutomationGangList>(pAutomationDoc);
    if (!pList)
        return E_NOINTERFACE;
    IEnumAutomationGangs* pGangs = nullptr;
    HRESULT hr = pList->EnumGangs(&pGangs);
    pList->Release();
    IAutomationGang* pGang = nullptr;
    while (SUCCEEDED(hr) && pGangs->Next(1, &pGang, nullptr) == S_OK) {
        IEnumAutomationParams* pMembers = nullptr;
        hr = pGang->EnumParams(&pMembers);
        IAutomationParam* pParam = nullptr;
        while (SUCCEEDED(hr) && pMembers->Next(1, &pParam, nullptr) == S_OK) {
            // Removes members while walking them, which needs an enumerator that keeps its own
            // list. A failure ends both loops, after the parameter, the enumerators and the gang
            // have been released.
            hr = pGang->RemoveParam(pParam);
            pParam->Release();
        }
        if (pMembers)
            pMembers->Release();
        pGang->Release();
    }
    if (pGangs)
        pGangs->Release();
    // Other success codes, such as an S_FALSE from the last removal, are reported as S_OK.
    return FAILED(hr) ? hr : S_OK;
}
