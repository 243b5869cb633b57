/*
 * Converts the console groups stored in a song's bag into members of the automation document's
 * gangs. ConvertConsoleGroups parses the whole block first, then pairs records and gangs by
 * position, so the gangs must be listed in the order of the records. For each member the strip and
 * control id are mapped to a parameter target, the document is searched for it, and the parameter
 * found gets its limits and joins the gang. Facts about the song come through IConsoleGroupSong,
 * which keeps the mapping independent of CSeq. The bag is removed once the gangs have been walked.
 */
#include "automation/ConsoleGroupBlock.h"

#include <cstring>

#include "engine/VirtualBus.h"
#include "foundation/ParamFormat.h"
#include "model/Seq.h"
#include "model/SeqBag.h"
#include "model/Track.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AutomationInterfaces.h"
#include "platform/audioengine/DocParamCollection.h"

namespace {

// 20 skipped bytes, then the kind and the member count at 4 bytes each.
constexpr size_t kGroupRecordBytes = 28;
// Five LONG values of 4 bytes; the parser relies on this to read members without checking each
// one.
constexpr size_t kMemberRecordBytes = 20;

// Target types of the hardware mixer's strips.
constexpr GUID kHardwareMainType = {0x20129444, 0x5842, 0x4BA8, {0xAF, 0x37, 0x9C, 0xBC, 0x07, 0xC3, 0x23, 0x92}};
constexpr GUID kHardwareStripType = {0x449E2274, 0xA538, 0x41D9, {0xBF, 0xF2, 0x13, 0xBF, 0xA6, 0x42, 0xF5, 0x58}};

constexpr GUID kMuteParam = {0xD9549631, 0x7A75, 0x4C7A, {0x8F, 0x4B, 0xFE, 0x9F, 0xA6, 0xD5, 0x00, 0x7F}};
constexpr GUID kAuxEnableParam = {0xE86E49D7, 0x898C, 0x462F, {0x98, 0x80, 0x66, 0xDB, 0xD3, 0x95, 0xA0, 0xAD}};
constexpr GUID kAttenuatorParam = {0x76AC3E33, 0x1AFA, 0x454B, {0xB3, 0x17, 0xF8, 0xCB, 0xC7, 0xDB, 0xA1, 0x7F}};
constexpr GUID kSoloParam = {0xB7BDD952, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kArmParam = {0x0220D78D, 0x8256, 0x4502, {0x83, 0x66, 0x91, 0x73, 0x4E, 0x75, 0xFC, 0x3F}};
constexpr GUID kAuxPrePostParam = {0xE1B532A8, 0x5AB9, 0x47D5, {0x8C, 0xD8, 0x53, 0x9F, 0x68, 0x88, 0xF3, 0xD6}};
constexpr GUID kControl1213Param = {0x9325E6AD, 0x17D7, 0x4CD1, {0x90, 0x13, 0x69, 0xD3, 0x41, 0x95, 0x08, 0x60}};
constexpr GUID kPhaseParam = {0xEBE055F2, 0x439C, 0x42C2, {0x9A, 0x9F, 0x32, 0xF0, 0x0F, 0xE4, 0x9A, 0x0C}};

// Console control ids of the members.
enum : LONG {
    // Both send ranges hold 16 ids, 503 to 518 and 519 to 534, and the offset in the range is the
    // send's number.
    kAuxSendLevelFirst = 503,
    kAuxSendEnableFirst = 519,
    kAuxSendCount = 16,
    kChorus = 537,
    kReverb = 538,
    kMute = 539,
    kSolo = 540,
    kVolume = 541,
    kBalance = 542,
    kPan = 543,
    kAttenuator = 545,
    kAuxSendLevel = 600,
    kAuxReturnLevel = 700,
    kAuxSendPan = 800,
    kAuxReturnPan = 900,
    kAuxPreFader = 1100,
    kArm = 1204,
};

class CByteCursor
{
public:
    // A null pointer counts as no data, so the first read fails instead of touching it.
    CByteCursor(const BYTE* pData, size_t cbData) : m_pData(pData), m_cbLeft(pData ? cbData : 0) {}
    // On failure neither the value nor the position changes.
    bool Read(LONG& value)
    {
        if (m_cbLeft < sizeof(value))
            return false;
        // Copied bytewise because the block need not be aligned for a LONG.
        std::memcpy(&value, m_pData, sizeof(value));
        Skip(sizeof(value));
        return true;
    }
    bool Skip(size_t cb)
    {
        if (m_cbLeft < cb)
            return false;
        m_pData += cb;
        m_cbLeft -= cb;
        return true;
    }
    size_t Left() const { return m_cbLeft; }

private:
    const BYTE* m_pData;
    size_t m_cbLeft;
};

// The parameter of control id nControl on a strip of module kind nKind (0, 1, 3 to 6) whose
// default number is nNumber.
std::optional<CConsoleGroupTarget> MapControl(LONG nKind, LONG nControl, GUID type, int nIndex, int nNumber)
{
    // Strip type and index are the same for every control; only the parameter and its number vary.
    auto target = [&](REFGUID paramId, int nParamNumber) {
        return std::optional<CConsoleGroupTarget>(CConsoleGroupTarget{type, nIndex, paramId, nParamNumber});
    };
    // Id 505 on a track strip of kind 1 gives send number 505 - 503 = 2; other kinds have no such
    // control.
    if (nControl >= kAuxSendLevelFirst && nControl < kAuxSendLevelFirst + kAuxSendCount)
        return nKind == 1 ? target(PARAMKIND_AuxSendLevel, nControl - kAuxSendLevelFirst) : std::nullopt;
    if (nControl >= kAuxSendEnableFirst && nControl < kAuxSendEnableFirst + kAuxSendCount)
        return nKind == 1 ? target(kAuxEnableParam, nControl - kAuxSendEnableFirst) : std::nullopt;
    switch (nControl) {
    case kChorus:
        // 93, 91, 7 and 10 are the standard MIDI controllers for chorus, reverb, volume and pan.
        return nKind == 0 ? target(PARAMKIND_MidiController, 93) : std::nullopt;
    case kReverb:
        return nKind == 0 ? target(PARAMKIND_MidiController, 91) : std::nullopt;
    case kMute:
        // Only kind 1 numbers its mute by the output bus; the others that have one use -1.
        return nKind == 3 || nKind == 4 ? std::nullopt : target(kMuteParam, nKind == 1 ? nNumber : -1);
    case kVolume:
        if (nKind == 0)
            return target(PARAMKIND_MidiController, 7);
        return nKind == 1 || nKind == 5 || nKind == 6 ? target(PARAMKIND_AudioVolume, nNumber) : std::nullopt;
    case kBalance:
        return nKind == 6 ? target(PARAMKIND_AudioPan, -1) : std::nullopt;
    case kPan:
        if (nKind == 0)
            return target(PARAMKIND_MidiController, 10);
        if (nKind == 4)
            return target(PARAMKIND_AudioVolume, -1);
        return nKind == 1 || nKind == 5 ? target(PARAMKIND_AudioPan, nNumber) : std::nullopt;
    case kAttenuator:
        return nKind == 5 || nKind == 6 ? target(kAttenuatorParam, -1) : std::nullopt;
    case kAuxSendLevel:
        return nKind == 3 ? target(PARAMKIND_Gain, -1) : std::nullopt;
    case kAuxReturnLevel:
        return nKind == 3 ? target(PARAMKIND_AudioVolume, nNumber) : std::nullopt;
    case kAuxSendPan:
        return nKind == 3 ? target(PARAMKIND_Pan, -1) : std::nullopt;
    case kAuxReturnPan:
        return nKind == 3 ? target(PARAMKIND_AudioPan, nNumber) : std::nullopt;
    // From here on the kind is not tested: every strip kind that reaches this switch gets these
    // parameters, numbered -1.
    case kSolo:
        return target(kSoloParam, -1);
    case kArm:
        return target(kArmParam, -1);
    case 1212:
        return target(kAuxPrePostParam, -1);
    case 1213:
        return target(kControl1213Param, -1);
    case 1214:
        return target(PARAMKIND_AuxSendPan, -1);
    case 1215:
        return target(PARAMKIND_AuxSendLevel, -1);
    case 1216:
        return target(kPhaseParam, -1);
    default:
        return std::nullopt;
    }
}

// The document's first parameter of the target, with a reference; null when none.
IAutomationParam* FindTargetParam(IParamLocator* pLocator, const CConsoleGroupTarget& target)
{
    IEnumAutomationParams* pParams = nullptr;
    int nCount = 0;
    // Compared with S_OK, so S_FALSE counts as nothing found too.
    if (pLocator->FindParams(GUID_NULL, target.type, target.nIndex, GUID_NULL, GUID_NULL, GUID_NULL,
                             target.paramId, target.nNumber, 0, &pParams, &nCount) != S_OK ||
        !pParams)
        return nullptr;
    IAutomationParam* pParam = nullptr;
    if (pParams->Next(1, &pParam, nullptr) != S_OK)
        pParam = nullptr;
    pParams->Release();
    return pParam;
}

void JoinGroup(IAutomationGang* pGang, IParamLocator* pLocator, const CConsoleGroupRecord& group,
               const IConsoleGroupSong& song)
{
    pGang->SetMode(group.nKind == 0 ? 0 : group.nKind == 1 ? 1 : 2);
    // Stored values of 0 to 127 become limits of 0 to 1, so 127 gives 1.0 and 64 about 0.504.
    // Groups of kind 3 keep their values undivided.
    const double dScale = group.nKind == 3 ? 1.0 : 127.0;
    for (const CConsoleGroupMember& member : group.members) {
        const std::optional<CConsoleGroupTarget> target = MapConsoleGroupMember(member, song);
        // A member whose strip or parameter is not found is skipped, and the rest of the group
        // still joins.
        IAutomationParam* pParam = target ? FindTargetParam(pLocator, *target) : nullptr;
        if (!pParam)
            continue;
        IAutomationParamLinks* pLinks = nullptr;
        // A parameter without this interface joins the gang without limits.
        if (SUCCEEDED(pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks)))) {
            pLinks->SetLimits(member.nFirstValue / dScale, member.nSecondValue / dScale);
            pLinks->Release();
        }
        pGang->AddParam(pParam);
        pParam->Release();
    }
}

}   // namespace

// Two zero counts give an empty list, which differs from the nullopt of a malformed block. Bytes
// after the last record are ignored.
std::optional<std::vector<CConsoleGroupRecord>> ParseConsoleGroupBlock(const BYTE* pData, size_t cbData)
{
    CByteCursor cursor(pData, cbData);
    LONG nFirst = 0;
    LONG nSecond = 0;
    if (!cursor.Read(nFirst) || !cursor.Read(nSecond) || nFirst < 0 || nSecond < 0)
        return std::nullopt;
    // Counts beyond what the data can hold are refused before anything is reserved.
    const size_t nGroups = static_cast<size_t>(nFirst) + static_cast<size_t>(nSecond);
    // Dividing the bytes left avoids the overflow that multiplying the count could bring: 60 bytes
    // hold two records of 28, so a count of three is refused.
    if (nGroups > cursor.Left() / kGroupRecordBytes)
        return std::nullopt;
    std::vector<CConsoleGroupRecord> groups(nGroups);
    for (CConsoleGroupRecord& group : groups) {
        LONG nMembers = 0;
        // The check above counted bare records only. Members of earlier groups use up bytes as
        // well, so every record is checked again, and its member count is tested before the
        // resize.
        if (!cursor.Skip(20) || !cursor.Read(group.nKind) || !cursor.Read(nMembers) || nMembers < 0 ||
            static_cast<size_t>(nMembers) > cursor.Left() / kMemberRecordBytes)
            return std::nullopt;
        group.members.resize(static_cast<size_t>(nMembers));
        for (CConsoleGroupMember& m : group.members) {
            // The results can be ignored because the count check ensured 20 bytes for each member.
            // The order of the reads is the layout of the record.
            cursor.Read(m.nControlId);
            cursor.Read(m.nIndex);
            cursor.Read(m.nModuleKind);
            cursor.Read(m.nFirstValue);
            cursor.Read(m.nSecondValue);
        }
    }
    return groups;
}

std::optional<CConsoleGroupTarget> MapConsoleGroupMember(const CConsoleGroupMember& member,
                                                         const IConsoleGroupSong& song)
{
    // Kind 2 is handled as kind 3, so both name an aux bus.
    const LONG nKind = member.nModuleKind == 2 ? 3 : member.nModuleKind;
    const int i = member.nIndex;
    // Stays -1 unless a track or an aux bus supplies its output bus below.
    int nNumber = -1;
    GUID type{};
    switch (nKind) {
    case 0:
        type = kTrackOwnerClass;
        break;
    case 1:
        // Kind 1 needs an existing track, while kind 0 takes its index unchecked.
        if (!song.HasTrack(i))
            return std::nullopt;
        type = kTrackOwnerClass;
        nNumber = song.GetTrackOutputBus(i);
        break;
    case 3:
        if (!song.GetAuxBusOutput(i, &nNumber))
            return std::nullopt;
        type = kAuxBusOwnerClass;
        break;
    case 4:
        if (i < 0 || i >= song.GetMainOutputCount())
            return std::nullopt;
        type = kMainBusOwnerClass;
        break;
    case 5:
        type = kHardwareMainType;
        break;
    case 6:
        type = kHardwareStripType;
        break;
    default:
        return std::nullopt;
    }
    if (member.nControlId == kAuxPreFader)
        return std::nullopt;
    // For example, control 541 on kind 1, index 2, with output bus 4 becomes PARAMKIND_AudioVolume
    // number 4 on track 2.
    return MapControl(nKind, member.nControlId, type, i, nNumber);
}

bool CSeqConsoleGroupSong::HasTrack(int nTrack) const
{
    return m_seq.GetTrack(nTrack) != nullptr;
}

int CSeqConsoleGroupSong::GetTrackOutputBus(int nTrack) const
{
    CTrack* pTrack = m_seq.GetTrack(nTrack);
    // Without a track the answer is -1, the same value that stands for no number in the mapping.
    return pTrack ? PortToVirtualBus(pTrack->GetProps().GetPort()) : -1;
}

bool CSeqConsoleGroupSong::GetAuxBusOutput(int nBus, int* pnOutput) const
{
    IFxLoop* pLoop = nullptr;
    // The range is tested before the loop is fetched, and on failure *pnOutput is left untouched.
    if (nBus < 0 || nBus >= m_seq.GetFxLoopCount() || !m_seq.GetFxLoop(nBus, &pLoop, nullptr) || !pLoop)
        return false;
    *pnOutput = pLoop->GetOutputBus();
    pLoop->Release();
    return true;
}

int CSeqConsoleGroupSong::GetMainOutputCount() const
{
    return CAudChannels::GetOutputCount();
}

HRESULT ConvertConsoleGroups(IUnknown* pAutomationDoc, CSeqBagArray& bags, const IConsoleGroupSong& song,
                             const char* pszName)
{
    CSeqBag* pBag = nullptr;
    // Looked up before the document is tested, so a song without the bag gets S_FALSE even when
    // the document is null.
    if (!bags.FindBag(pszName ? pszName : kConsoleGroupsBag, &pBag) || !pBag)
        return S_FALSE;
    if (!pAutomationDoc)
        return E_POINTER;
    const std::optional<std::vector<CConsoleGroupRecord>> groups =
        ParseConsoleGroupBlock(pBag->GetData(), pBag->GetSize());
    // A malformed block ends here, before a gang is touched, and its bag stays in the song.
    if (!groups)
        return E_FAIL;
    IAutomationGangList* pGangList = nullptr;
    IParamLocator* pLocator = nullptr;
    IEnumAutomationGangs* pGangs = nullptr;
    HRESULT hr = pAutomationDoc->QueryInterface(IID_IAutomationGangList, reinterpret_cast<void**>(&pGangList));
    if (SUCCEEDED(hr))
        hr = pAutomationDoc->QueryInterface(IID_IParamLocator, reinterpret_cast<void**>(&pLocator));
    // Each step runs only if the one before succeeded; the releases at the end cover whatever was
    // obtained.
    if (SUCCEEDED(hr))
        hr = pGangList->EnumGangs(&pGangs);
    if (SUCCEEDED(hr)) {
        IAutomationGang* pGang = nullptr;
        for (const CConsoleGroupRecord& group : *groups) {
            // When the gangs run out, the remaining records are dropped and the call still
            // succeeds.
            if (pGangs->Next(1, &pGang, nullptr) != S_OK)
                break;
            // An empty group still uses up its gang, which keeps later records paired with the
            // right ones.
            if (!group.members.empty())
                JoinGroup(pGang, pLocator, group, song);
            pGang->Release();
        }
        pGangs->Release();
        // Removed even if some members found no parameter, so the groups are not converted again
        // at the next call.
        bags.RemoveBag(pBag, TRUE);
        hr = S_OK;
    }
    if (pLocator)
        pLocator->Release();
    if (pGangList)
        pGangList->Release();
    return hr;
}
