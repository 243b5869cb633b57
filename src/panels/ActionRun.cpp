// The run-time side of an action: executing it, building its MIDI events, and the feedback
// that sets its variables from events and track properties.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/MidiPort.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "panels/Action.h"
#include "panels/Panel.h"
#include "panels/PanelSystemHooks.h"
#include "panels/PanelorixHost.h"
#include "panels/Variable.h"
#include "panels/Widget.h"
#include "panels/WidgetCtl.h"
#include "platform/audioengine/AudChannels.h"

namespace {

// Track properties a kind-260 action sets and reads (its parameter 2).
enum ETrackProperty : int
{
    // Parameter 2 is compared with these numbers, 0 to 10 in this order; a new property belongs at
    // the end, or existing actions would change meaning.
    kPropMute = 0,
    kPropArchive,
    kPropSolo,
    kPropArm,
    kPropPort,
    kPropChannel,
    kPropVolume,
    kPropPan,
    kPropTimeOffset,
    kPropKeyOffset,
    kPropVelocityOffset,
};

// The clock source that follows the audio engine, taken when a track is armed on an
// internally clocked song.
constexpr int kClockInternal = 0;
constexpr int kClockAudio = 3;

// The most bytes a system-exclusive event and an MCI line carry.
constexpr int kMaxMessageBytes = 255;

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// A node accepts an event's field: any value for a variable, its own value otherwise.
bool Accepts(CDependent* pNode, int nField)
{
    // A missing node accepts nothing, so an action with an empty number text does not match events
    // that carry that number.
    return pNode && (pNode->IsVariable() || pNode->GetValue() == nField);
}

// Constants, formulas and expressions are left alone: a received value cannot be stored in them.
void SetIfVariable(CDependent* pNode, int nValue)
{
    if (pNode && pNode->IsVariable())
        pNode->SetValue(nValue, FALSE, nullptr, FALSE);
}

}   // namespace

// Null when there is no widget or when it targets a port, so a caller that gets a track also knows
// m_pWidget is set.
CTrack* CAction::GetWidgetTrack() const
{
    return m_pWidget && m_pWidget->GetTargetMode() == CWidget::kTargetTrack
               ? m_pWidget->GetTargetTrack()
               : nullptr;
}

// Dispatches on this action's kind. Each kind handles its own missing host, text or track by doing
// nothing.
void CAction::Execute(int nNowTicks)
{
    CPanel* pPanel = GetOwner();
    if (!pPanel || !pPanel->AreActionsEnabled())
        return;
    IPanelorixHostApp* pHost = pPanel->GetHost();
    switch (m_nKind) {
    case kActionNone:
    case kActionSameAsAbove:
        return;
    case kActionCommand:
        if (m_nParam1 != 0 && pHost)
            pHost->RunCommand(static_cast<UINT>(m_nParam1));
        return;
    case kActionScript:
        RunScript();
        return;
    case kActionTrackParam:
        SetTrackProperty();
        return;
    case kActionKeystrokes:
        if (pHost && !m_strData1.empty())
            SendKeystrokes(pHost, m_strData1.c_str());
        return;
    case kActionHardware:
        if (pHost && !m_strData1.empty()) {
            // The command carries the value of the widget's source variable, or 0 when there is
            // none.
            CVariable* pSource = m_pWidget ? m_pWidget->GetSourceVariable() : nullptr;
            pHost->SendHardwareCommand(m_strData1.c_str(), pSource ? pSource->GetValue() : 0);
        }
        return;
    default:
        // Kinds below 256 are event kinds. Text and lyric kinds come this way too, but BuildEvent
        // builds nothing for them, so nothing is sent.
        if (m_nKind < 256)
            SendMidi(nNowTicks);
        return;
    }
}

// Relies on Execute having checked the owner, which is used here without a test.
void CAction::RunScript()
{
    IPanelorixHostApp* pHost = GetOwner()->GetHost();
    if (!pHost || m_strData1.empty())
        return;
    CVariable* pSource = m_pWidget ? m_pWidget->GetSourceVariable() : nullptr;
    if (!pSource) {
        pHost->RunScript(m_strData1.c_str(), nullptr, nullptr);
        return;
    }
    const std::string strName(pSource->GetName());
    // The script gets the address of a copy, not of the variable, and may change it; the result is
    // compared with the variable afterwards.
    int nValue = pSource->GetValue();
    pHost->RunScript(m_strData1.c_str(), strName.c_str(), &nValue);
    // Written back only on a difference, so a script that leaves the value alone does not set the
    // variable again.
    if (nValue != pSource->GetValue())
        pSource->SetValue(nValue, TRUE, nullptr, FALSE);
}

// Sends one event per turn until BuildEvent reports no continuation. A template "240 1 247 240 2
// 247" takes two turns: the first stops after entry 2 and leaves 3, the second reaches the end and
// leaves 0. A "continue" here jumps to the loop test, so a part that cannot be delivered does not
// stop the ones after it.
void CAction::SendMidi(int nNowTicks)
{
    std::unique_ptr<CEvent> pEvent;
    int nContinuation = 0;
    do {
        // A fresh event, unless the last one was not given to a recording.
        if (!pEvent)
            pEvent = std::make_unique<CEvent>();
        // The widget's current action supplies the content, and it may be another action than this
        // one; nContinuation is therefore a place in the builder's text or template.
        CAction& builder = m_pWidget ? m_pWidget->GetCurrentAction() : *this;
        if (!builder.BuildEvent(*pEvent, nContinuation))
            continue;
        pEvent->SetTimeFromTickValue(nNowTicks);
        // Events for a port go straight out and never reach the recording step below. Without a
        // widget the port is -1.
        if (!m_pWidget || m_pWidget->GetTargetMode() == CWidget::kTargetPort) {
            SendEventToPort(m_pWidget ? m_pWidget->GetPort() : -1, -1, *pEvent, 0, 0);
            continue;
        }
        // Looked up on each turn; with no track the event is dropped but the remaining parts are
        // still stepped through.
        CTrack* pTrack = m_pWidget->GetTargetTrack();
        if (!pTrack)
            continue;
        SendEventToTrackOutput(pTrack, *pEvent, 0, 0);
        if (pTrack->GetProps().GetPort() < 0 && pTrack->GetAudTrack() &&
            pEvent->GetKind() == CEvent::Control) {
            // An audio track has no MIDI volume or pan: its own properties take them.
            if (pEvent->GetControlNum() == 7)
                pTrack->GetProps().SetVolume(pEvent->GetControlValue() / 127.0);
            else if (pEvent->GetControlNum() == 10)
                pTrack->SetPanMidi(pEvent->GetControlValue());
        }
        // Once the recording has taken the event, the pointer is emptied and the next turn
        // allocates a new one. Otherwise the same object is filled again, which is why BuildEvent
        // frees its payload first.
        if (m_pWidget->RecordEvent(this, m_pWidget->GetTrackIndex(), pEvent))
            pEvent.reset();
    } while (nContinuation > 0);
}

// Texts count channels from 1, events from 0: 10 becomes 9, and values outside 1..16 are held at
// the nearest end. Without a channel text the track's own channel is used, or 0 when the track has
// none set.
int CAction::BuildChannel()
{
    if (m_pChannel)
        return std::clamp(m_pChannel->GetValue() - 1, 0, 15);
    CTrack* pTrack = GetWidgetTrack();
    return pTrack && pTrack->GetProps().GetChannel() >= 0 ? pTrack->GetProps().GetChannel() : 0;
}

// Numbers are clamped to the range of their field, so an expression that runs too far sends the
// nearest legal value instead of wrapping. A number without a node leaves its field as SetKind
// left it.
int CAction::BuildEvent(CEvent& event, int& nContinuation)
{
    if (m_nKind <= 0 || m_nKind >= 256) {
        nContinuation = 0;
        return 0;
    }
    const int nChannel = BuildChannel();
    // The event may be left over from the previous turn of SendMidi and still hold that turn's
    // text or data.
    event.FreePayload();
    event.SetKind(m_nKind, 0);
    // MCI text and system-exclusive data are not addressed to a channel.
    if (m_nKind != kActionMci && m_nKind != kActionSysxData)
        event.SetChannel(nChannel);
    const auto value = [](CDependent* pNode, int nLow, int nHigh) {
        return std::clamp(pNode->GetValue(), nLow, nHigh);
    };
    switch (m_nKind) {
    case kActionNote:
    case kActionKeyAftertouch:
        if (m_pData1)
            event.SetKey(value(m_pData1, 0, 127));
        if (m_pData2 && m_nKind == kActionNote)
            event.SetVelocity(value(m_pData2, 0, 127));
        else if (m_pData2)
            event.SetPressure(value(m_pData2, 0, 127));
        break;
    case kActionController:
        if (m_pData1)
            event.SetControlNum(value(m_pData1, 0, 127));
        if (m_pData2)
            event.SetControlValue(value(m_pData2, 0, 127), FALSE);
        break;
    case kActionRpn:
    case kActionNrpn:
        // RPN and NRPN numbers and values, like banks, have 14 bits, so they end at 127 * 128 +
        // 127 = 16383.
        if (m_pData1)
            event.SetControlNum(value(m_pData1, 0, 16383));
        if (m_pData2)
            event.SetControlValue(value(m_pData2, 0, 16383), FALSE);
        break;
    case kActionPatch:
        if (m_pData1)
            event.SetBank(value(m_pData1, 0, 16383));
        if (m_pData2)
            event.SetPatch(value(m_pData2, 0, 127));
        break;
    case kActionChannelAftertouch:
        if (m_pData1)
            event.SetPressure(value(m_pData1, 0, 127));
        break;
    case kActionPitchWheel:
        // Panels count the wheel from its centre: -8192 becomes 0, 0 becomes 8192 and 8191 becomes
        // 16383. Matches and ApplyEvent use the same offset.
        if (m_pData1)
            event.SetWheelValue(std::clamp(m_pData1->GetValue() + 8192, 0, 16383));
        break;
    case kActionSysxBank:
        // The bank numbers run to 8192 inclusive.
        if (m_pData1)
            event.InitValueEvent(CEvent::SysxBank, value(m_pData1, 0, 8192));
        // Set once more because InitValueEvent has filled the event since the channel was first
        // set.
        event.SetChannel(nChannel);
        break;
    case kActionMci:
        return BuildMciText(event, nContinuation);
    case kActionSysxData:
        return BuildSysx(event, nContinuation);
    default:
        // Text and lyric events name a track but build nothing.
        nContinuation = 0;
        return 0;
    }
    // These kinds are complete in one event; the 0 ends the loop in SendMidi.
    nContinuation = 0;
    return 1;
}

// Takes one line of the text per call, with nContinuation as a byte offset into m_strData1. For
// "play\r\nstop" the first call builds "play" and leaves 4; the second skips both line breaks,
// builds "stop" and leaves 0. Empty lines are skipped the same way.
int CAction::BuildMciText(CEvent& event, int& nContinuation)
{
    CVariable* pSource = m_pWidget ? m_pWidget->GetSourceVariable() : nullptr;
    const int nValue = pSource ? pSource->GetValue() : 0;
    const std::string& text = m_strData1;
    size_t nAt = static_cast<size_t>(std::max(nContinuation, 0));
    while (nAt < text.size() && IsLineBreak(text[nAt]))
        ++nAt;
    size_t nEnd = nAt;
    while (nEnd < text.size() && !IsLineBreak(text[nEnd]))
        ++nEnd;
    // Measured before the formats are replaced, so it speaks of the text as entered.
    const bool bCut = nEnd - nAt > kMaxMessageBytes;
    const std::string strLine = text.substr(nAt, std::min<size_t>(nEnd - nAt, kMaxMessageBytes));
    // Only "%d" and "%%" are formats; nothing else of the text is interpreted.
    std::string strOut;
    // With a value of 5, "vol %d%%" becomes "vol 5%". The index steps over the second character of
    // a format, so the characters put in are not looked at again.
    for (size_t i = 0; i < strLine.size(); ++i) {
        if (strLine[i] == '%' && i + 1 < strLine.size() && strLine[i + 1] == 'd') {
            strOut += std::to_string(nValue);
            ++i;
        } else if (strLine[i] == '%' && i + 1 < strLine.size() && strLine[i + 1] == '%') {
            strOut += '%';
            ++i;
        } else {
            strOut += strLine[i];
        }
    }
    // The value can be longer than the "%d" it replaces, so the limit is applied a second time.
    if (strOut.size() > kMaxMessageBytes)
        strOut.resize(kMaxMessageBytes);
    // A line that was cut also ends the run; otherwise the next call would start in the middle of
    // it.
    nContinuation = bCut || nEnd >= text.size() ? 0 : static_cast<int>(nEnd);
    // Reached with an empty line when only line breaks were left, as after a final line break;
    // nothing is sent then.
    if (strOut.empty())
        return 0;
    event.SetText(strOut.c_str());
    return 1;
}

// Builds one message per call from the template, starting at entry nContinuation. The limit on the
// whole template also bounds the local buffer, since each entry adds exactly one byte.
int CAction::BuildSysx(CEvent& event, int& nContinuation)
{
    const int nCount = static_cast<int>(m_template.size());
    if (nCount > kMaxMessageBytes || nContinuation >= nCount) {
        nContinuation = 0;
        return 0;
    }
    BYTE bytes[kMaxMessageBytes];
    int nLength = 0;
    int nChecksumAt = -1;
    int nSumFrom = 0;
    int i = std::max(nContinuation, 0);
    nContinuation = 0;
    for (; i < nCount; ++i) {
        const CTemplateByte& entry = m_template[static_cast<size_t>(i)];
        BYTE nByte = entry.value;
        if (entry.mask != 255) {
            EDependencyType type = kRemoved;
            CDependent* pNode = GetLink(entry.nLink, &type);
            // Only a link made purely for output can be a checksum; an ordinary variable is linked
            // in both directions and is read instead.
            const int nSumStart =
                pNode && type == kOutput ? ParseChecksumName(pNode->GetName()) : -1;
            if (nSumStart >= 0) {
                // A placeholder until the loop is done. The position is counted within this
                // message, so in a later message of the same template it starts from 0 again.
                nByte = 0;
                nChecksumAt = nLength;
                nSumFrom = nSumStart;
            } else if (pNode && (type & kInput)) {
                // Eight bits are kept, so an expression may also supply a framing byte.
                nByte = static_cast<BYTE>(pNode->GetValue() & 0xFF);
            }
        }
        bytes[nLength++] = nByte;
        // 0xF7 ends a system-exclusive message whether it was fixed or came from a node. With
        // entries left the next call goes on behind it; as the last entry it leaves the
        // continuation at 0.
        if (nByte == 0xF7 && i + 1 < nCount) {
            nContinuation = i + 1;
            break;
        }
    }
    if (nChecksumAt >= 0) {
        int nSum = 0;
        // Sums from the position named by the checksum variable up to, but not including, the
        // checksum byte. A start at or beyond the checksum sums nothing and gives 0.
        for (int j = nSumFrom; j < nChecksumAt; ++j)
            nSum += bytes[j];
        // Brings the sum up to a multiple of 128: a sum of 200 leaves 72, so the byte is 56 and
        // the total 256. The outer remainder turns 128 into 0 when the sum is already a multiple,
        // keeping the byte within seven bits.
        bytes[nChecksumAt] = static_cast<BYTE>((128 - nSum % 128) % 128);
    }
    event.SetSysxData(bytes, nLength);
    return 1;
}

// nChannel counts from 0, so a channel text of 10 matches 9. A variable takes any channel, because
// ApplyEvent can store it. Without a channel text, channel 0 matches whatever the track is set to,
// and other channels must equal the track's.
int CAction::MatchesChannel(int nChannel)
{
    if (m_pChannel)
        return m_pChannel->IsVariable() ||
               nChannel == std::clamp(m_pChannel->GetValue() - 1, 0, 15);
    if (nChannel == 0)
        return 1;
    CTrack* pTrack = GetWidgetTrack();
    return pTrack && pTrack->GetProps().GetChannel() == nChannel;
}

// Tests the kind first, then the channel, then the numbers. An event that belongs to no channel
// skips the channel test when nChannel is -1.
int CAction::Matches(const CEvent& event, int nChannel)
{
    if (m_nKind <= 0 || m_nKind >= 256 || event.GetKind() != m_nKind)
        return 0;
    if (nChannel == -1 && event.IsChannelEvent())
        nChannel = event.GetChannel();
    if (nChannel != -1 && !MatchesChannel(nChannel))
        return 0;
    switch (m_nKind) {
    case kActionController:
    case kActionRpn:
    case kActionNrpn:
        return Accepts(m_pData1, event.GetControlNum()) &&
               Accepts(m_pData2, event.GetControlValue());
    case kActionNote:
        return Accepts(m_pData1, event.GetKey()) && Accepts(m_pData2, event.GetVelocity());
    case kActionKeyAftertouch:
        return Accepts(m_pData1, event.GetKey()) && Accepts(m_pData2, event.GetPressure());
    case kActionPatch:
        return Accepts(m_pData1, event.GetBank()) && Accepts(m_pData2, event.GetPatch());
    case kActionChannelAftertouch:
        return Accepts(m_pData1, event.GetPressure());
    case kActionPitchWheel:
        // The node holds the wheel relative to its centre and the event holds it from 0, so a node
        // value of 0 matches 8192.
        return m_pData1 && (m_pData1->IsVariable() ||
                            m_pData1->GetValue() + 8192 == event.GetWheelValue());
    case kActionSysxBank:
        return Accepts(m_pData1, event.GetSysxBank());
    case kActionSysxData:
        return MatchesSysx(event);
    default:
        return 0;
    }
}

// The lengths must be equal, then each byte is compared with its entry. Variables, checksum
// variables among them, accept any byte; formulas and expressions must yield it in their low eight
// bits.
int CAction::MatchesSysx(const CEvent& event)
{
    const BYTE* pBytes = event.GetSysxBytes();
    if (!pBytes || event.GetSysxLength() != static_cast<int>(m_template.size()))
        return 0;
    for (size_t i = 0; i < m_template.size(); ++i) {
        const CTemplateByte& entry = m_template[i];
        if (entry.mask == 255) {
            if (entry.value != pBytes[i])
                return 0;
            continue;
        }
        CDependent* pNode = GetLink(entry.nLink);
        if (pNode && !pNode->IsVariable() && (pNode->GetValue() & 0xFF) != pBytes[i])
            return 0;
    }
    return 1;
}

// Does not test whether the event fits the action, so callers should ask Matches first. The flags
// mark the action as already updating while its variables are set and the pass runs, and are
// cleared afterwards so that the next change finds it idle.
void CAction::ApplyEvent(const CEvent& event)
{
    SetPendingFlag(FALSE);
    SetUpdatingFlag(TRUE);
    // For the kinds with two numbers the channel is stored only when both have nodes.
    const bool bTwoNodes = m_pData1 && m_pData2;
    switch (m_nKind) {
    case kActionController:
    case kActionRpn:
    case kActionNrpn:
    case kActionNote:
    case kActionKeyAftertouch:
    case kActionPatch:
        // Events count channels from 0 and variables from 1, the reverse of BuildChannel: channel
        // 9 is stored as 10.
        if (bTwoNodes)
            SetIfVariable(m_pChannel, event.GetChannel() + 1);
        break;
    case kActionChannelAftertouch:
    case kActionPitchWheel:
        if (m_pData1)
            SetIfVariable(m_pChannel, event.GetChannel() + 1);
        break;
    default:
        break;
    }
    switch (m_nKind) {
    case kActionController:
    case kActionRpn:
    case kActionNrpn:
        SetIfVariable(m_pData1, event.GetControlNum());
        SetIfVariable(m_pData2, event.GetControlValue());
        break;
    case kActionNote:
        SetIfVariable(m_pData1, event.GetKey());
        SetIfVariable(m_pData2, event.GetVelocity());
        break;
    case kActionKeyAftertouch:
        SetIfVariable(m_pData1, event.GetKey());
        SetIfVariable(m_pData2, event.GetPressure());
        break;
    case kActionPatch:
        SetIfVariable(m_pData1, event.GetBank());
        SetIfVariable(m_pData2, event.GetPatch());
        break;
    case kActionChannelAftertouch:
        SetIfVariable(m_pData1, event.GetPressure());
        break;
    case kActionPitchWheel:
        // The reverse of the offset in BuildEvent: a wheel at 8192 stores 0.
        SetIfVariable(m_pData1, event.GetWheelValue() - 8192);
        break;
    case kActionSysxBank:
        SetIfVariable(m_pData1, event.GetSysxBank());
        break;
    case kActionSysxData:
        ApplySysx(event);
        break;
    default:
        break;
    }
    // Runs after all the variables are set, so whatever depends on several of them sees the whole
    // event at once.
    ProcessUpdates(GetOwner(), nullptr);
    SetPendingFlag(FALSE);
    SetUpdatingFlag(FALSE);
}

// Walks template and event side by side and stops at the shorter one. Entries linked for output
// take their byte, which includes checksum variables; fixed entries and expressions are passed
// over.
void CAction::ApplySysx(const CEvent& event)
{
    const BYTE* pBytes = event.GetSysxBytes();
    const int nLength = event.GetSysxLength();
    for (size_t i = 0; i < m_template.size() && static_cast<int>(i) < nLength && pBytes; ++i) {
        EDependencyType type = kRemoved;
        CDependent* pNode = GetLink(m_template[i].nLink, &type);
        if (m_template[i].mask != 255 && pNode && (type & kOutput) && pNode->IsVariable()) {
            pNode->SetValue(pBytes[i], FALSE, nullptr, FALSE);
            pNode->MarkOutputsPending();
        }
    }
}

int CAction::IsTrackPropertyFor(int nTrackIndex)
{
    return m_nKind == kActionTrackParam &&
           (nTrackIndex == -1 || (m_pWidget && m_pWidget->GetTrackIndex() == nTrackIndex));
}

// Gives values in the units SetTrackProperty accepts, so reading a property and setting it again
// keeps it. An unknown property reads as 0.
int CAction::ReadTrackProperty(CTrack* pTrack)
{
    CTrackProps& props = pTrack->GetProps();
    switch (m_nParam2) {
    case kPropMute:
        return props.GetFlags() & CTrackProps::kMute ? 1 : 0;
    case kPropArchive:
        return props.IsArchived() ? 1 : 0;
    case kPropSolo:
        return props.IsSolo() ? 1 : 0;
    case kPropArm:
        // Unarmed is -1, not 0, because 0 is the number of an audio input for ArmTrack.
        return props.GetRecordArm() ? 1 : -1;
    case kPropPort:
        return props.GetPort();
    case kPropChannel:
        return props.GetChannel();
    case kPropVolume:
        // The cast cuts off the fraction, so 0.5 is added to round: a volume of 0.5 gives 63.5 +
        // 0.5 = 64, and 1.0 gives 127.
        return static_cast<int>(props.GetVolume() * 127 + 0.5);
    case kPropPan:
        return static_cast<int>(props.GetPan() * 127 + 0.501);
    case kPropTimeOffset:
        return props.GetTimeOffset();
    case kPropKeyOffset:
        return props.GetKeyOffset();
    case kPropVelocityOffset:
        return props.GetVelocityOffset();
    default:
        return 0;
    }
}

// Marks an idle action as updating before it touches the variable, as ApplyEvent does; one that is
// already pending or updating keeps its state until the pass has run.
void CAction::UpdateFromTrack()
{
    if (!IsPending() && !IsUpdating())
        SetUpdatingFlag(TRUE);
    CTrack* pTrack = GetWidgetTrack();
    if (pTrack && m_pData2 && m_pData2->IsVariable()) {
        const int nValue = ReadTrackProperty(pTrack);
        // The arm state is written even when it is unchanged, and the outputs are marked as well;
        // the other properties are written only when they differ.
        if (m_nParam2 == kPropArm) {
            m_pData2->SetValue(nValue, FALSE, nullptr, TRUE);
            MarkOutputsPending();
        } else if (nValue != m_pData2->GetValue()) {
            m_pData2->SetValue(nValue, FALSE, nullptr, FALSE);
        }
    }
    ProcessUpdates(GetOwner(), nullptr);
    SetPendingFlag(FALSE);
    SetUpdatingFlag(FALSE);
}

// Does nothing without a track or a data 2 node. The widget needs no test of its own, since
// GetWidgetTrack gives a track only when there is one.
void CAction::SetTrackProperty()
{
    CTrack* pTrack = GetWidgetTrack();
    if (!pTrack || !m_pData2)
        return;
    const int nTrackIndex = m_pWidget->GetTrackIndex();
    const int v = m_pData2->GetValue();
    CTrackProps& props = pTrack->GetProps();
    switch (m_nParam2) {
    case kPropMute:
        pTrack->SetMute(v != 0);
        break;
    case kPropArchive:
        props.SetArchived(v != 0);
        break;
    case kPropSolo:
        // An armed track keeps its arm: the solo is taken back instead.
        if (v != 0 && props.GetRecordArm()) {
            ArmTrack(nTrackIndex, 0);
            props.SetSolo(FALSE);
        } else {
            props.SetSolo(v != 0);
        }
        break;
    case kPropArm:
        ArmTrack(nTrackIndex, v);
        // Returns rather than breaks because ArmTrack reports the track change to the host itself.
        return;
    case kPropPort:
        pTrack->SetPort(v);
        break;
    case kPropChannel:
        props.SetChannel(v);
        break;
    case kPropVolume:
        // The counterpart of the scaling in ReadTrackProperty: 64 is stored as 64 / 127 and reads
        // back as 64.
        props.SetVolume(v / 127.0);
        break;
    case kPropPan:
        pTrack->SetPanMidi(v);
        break;
    case kPropTimeOffset: {
        int nTicks = v;
        props.SetTimeOffset(nTicks);
        break;
    }
    case kPropKeyOffset:
        props.SetKeyOffset(v);
        break;
    case kPropVelocityOffset:
        props.SetVelocityOffset(v);
        break;
    default:
        // An unknown property has changed nothing, so the host is not told of a change.
        return;
    }
    if (IPanelorixHostApp* pHost = GetOwner()->GetHost())
        pHost->TrackChanged(nTrackIndex);
}

// Answers 1 once the arm state has been set and 0 when refused, or when there is no sequence or
// the track cannot be created. Only the refusal beeps.
int CAction::ArmTrack(int nTrackIndex, int nValue)
{
    CPanel* pPanel = GetOwner();
    IPanelorixHostApp* pHost = pPanel ? pPanel->GetHost() : nullptr;
    if (!pHost || pHost->IsPlaying() || pHost->IsRecording()) {
        PanelBeep();
        return 0;
    }
    CSeq* pSeq = pPanel->GetSeq();
    if (!pSeq)
        return 0;
    CTrack* pTrack = pSeq->GetTrack(nTrackIndex);
    if (!pTrack) {
        pTrack = CTrack::Create(pSeq, nTrackIndex);
        if (!pTrack)
            return 0;
        // Reported at once for the new track; the report at the end covers the arm state.
        pHost->TrackChanged(nTrackIndex);
    }
    const int nInputs = CAudChannels::GetInputCount();
    // Without audio inputs this is -1 whatever nValue is, and the track ends up disarmed.
    const int nInput = nInputs < 1 ? -1 : nValue % nInputs;
    pTrack->GetProps().SetRecordArm(nInput != -1);
    // The arm state is read back from the track, so the clock moves only when the track really is
    // armed, and the document is marked modified only when the clock was changed.
    if (pSeq->GetClock() == kClockInternal && pTrack->GetProps().GetRecordArm()) {
        pSeq->SetClock(kClockAudio);
        pHost->SetDocumentModified();
    }
    pHost->TrackChanged(nTrackIndex);
    return 1;
}

void CAction::NotifyLiveControl(CTrack* pTrack, int nState)
{
    if (!pTrack)
        return;
    // -1 stands for no fixed channel, either because the text is blank or because a variable may
    // take any. A fixed text of 3 gives 2.
    const int nChannel = m_pChannel && !m_pChannel->IsVariable() ? m_pChannel->GetValue() - 1 : -1;
    CTrackProps& props = pTrack->GetProps();
    switch (m_nKind) {
    case kActionNote:
    case kActionKeyAftertouch:
    case kActionController:
    case kActionRpn:
    case kActionNrpn: {
        // These messages are told apart by their first number, so without it there is nothing to
        // name to the track. Channel aftertouch and the wheel need only the channel.
        if (!m_pData1)
            return;
        const int nData1 = m_pData1->GetValue();
        if (m_nKind == kActionNote)
            props.SendLiveNote(nState, nChannel, nData1);
        else if (m_nKind == kActionKeyAftertouch)
            props.SendLiveKeyAftertouch(nState, nChannel, nData1);
        else if (m_nKind == kActionController)
            props.SendLiveController(nState, nChannel, nData1);
        else if (m_nKind == kActionRpn)
            props.SendLiveRpn(nState, nChannel, nData1);
        else
            props.SendLiveNrpn(nState, nChannel, nData1);
        return;
    }
    case kActionChannelAftertouch:
        props.SendLiveChannelAftertouch(nState, nChannel);
        return;
    case kActionPitchWheel:
        props.SendLiveWheel(nState, nChannel);
        return;
    default:
        return;
    }
}
