#include "model/PatchMessages.h"

#include <algorithm>

#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/ShortMsg.h"
#include "model/Stream.h"

namespace {

constexpr int kMaxBank14 = 16383;
constexpr int kBankPatchBase = 100;
// How far before a program change its bank-select messages may lie.
constexpr int kBankPatchWindowTicks = 120;
constexpr int kBankControlWindowTicks = 3840;

// The value controller 32 carries for a method-2 bank: the bank itself when it fits in 7 bits,
// else its high 7 bits.
int BankLsbValue(int nBank)
{
    return nBank <= 127 ? nBank : (nBank / 128) % 128;
}

int BankPatchProgram(int nBank)
{
    return std::min(nBank + kBankPatchBase, 127);
}

CEvent MakeControl(int nNumber, int nValue, int nChannel, LONGLONG nUTicks)
{
    CEvent event;
    event.InitChannelEvent(CEvent::Control, nNumber, nValue);
    event.SetChannel(nChannel);
    event.SetTimeUTicks(nUTicks);
    return event;
}

CEvent MakeProgram(int nProgram, int nChannel, LONGLONG nUTicks)
{
    CEvent event;
    event.InitChannelEvent(CEvent::Patch, kPatchNoBank, nProgram);
    event.SetChannel(nChannel);
    event.SetTimeUTicks(nUTicks);
    return event;
}

bool IsBankPatch(const CEvent& event, int nChannel)
{
    return event.GetKind() == CEvent::Patch && event.GetChannel() == nChannel &&
           event.GetPatch() >= kBankPatchBase && event.GetPatch() <= 127;
}

bool IsControl(const CEvent& event, int nChannel, int nNumber)
{
    return event.GetKind() == CEvent::Control && event.GetChannel() == nChannel &&
           event.GetControlNum() == nNumber;
}

}   // namespace

CBankSelectFold FindBankSelectFold(const CEvent& patch, CStream* pStream, int nIndex)
{
    CBankSelectFold fold;
    const int nTick = patch.GetTickTime();
    const int nChannel = patch.GetChannel();
    bool bNotePassed = false;

    // Index of the nearest event before nFrom within nWindow ticks before the patch that
    // matches, or -1. A note passed on the way keeps the absorbed messages in the stream. An
    // earlier program change of the channel ends the search: the bank selects before it were
    // its own.
    const auto findBefore = [&](int nFrom, int nWindow, auto matches) {
        for (int i = nFrom - 1; i >= 0; --i) {
            LONGLONG nUTicks = 0;
            const CEvent* pEvent = pStream->GetEventAbsUTicks(i, &nUTicks);
            if (static_cast<LONGLONG>(RoundUTicksToTicks(nUTicks)) + nWindow < nTick)
                return -1;
            if (matches(*pEvent))
                return i;
            if (pEvent->GetKind() == CEvent::Patch && pEvent->GetChannel() == nChannel)
                return -1;
            if (pEvent->GetKind() == CEvent::Note)
                bNotePassed = true;
        }
        return -1;
    };
    const auto absorb = [&](int i) {
        CBankSelectFold::CAbsorbed& absorbed = fold.absorbed[fold.nAbsorbed++];
        absorbed.nIndex = i;
        absorbed.bPastNote = bNotePassed;
    };

    const int nBankPatch = findBefore(nIndex, kBankPatchWindowTicks,
                                      [&](const CEvent& e) { return IsBankPatch(e, nChannel); });
    if (nBankPatch >= 0) {
        fold.nMethod = 3;
        fold.nBank = pStream->GetChild(nBankPatch)->GetPatch() - kBankPatchBase;
        absorb(nBankPatch);
        return fold;
    }
    int nSearchFrom = nIndex;
    const int nLsb = findBefore(nIndex, kBankControlWindowTicks,
                                [&](const CEvent& e) { return IsControl(e, nChannel, kCtrlBankLsb); });
    if (nLsb >= 0) {
        fold.nMethod = 2;
        fold.nBank = pStream->GetChild(nLsb)->GetControlValue();
        nSearchFrom = nLsb;
        absorb(nLsb);
    }
    const int nMsb = findBefore(nSearchFrom, kBankControlWindowTicks,
                                [&](const CEvent& e) { return IsControl(e, nChannel, kCtrlBankMsb); });
    if (nMsb >= 0) {
        const int nValue = pStream->GetChild(nMsb)->GetControlValue();
        if (nLsb < 0) {
            fold.nMethod = 1;
            fold.nBank = nValue;
        } else {
            fold.nMethod = 0;
            fold.nBank += nValue * 128;
        }
        absorb(nMsb);
    }
    return fold;
}

BOOL InsertPatchWithBankSelect(const CEvent& patch, CStream* pStream, int nIndex, BOOL bRemove)
{
    const CBankSelectFold fold = FindBankSelectFold(patch, pStream, nIndex);
    // The absorbed messages lie before nIndex, the later one first.
    for (int i = 0; i < fold.nAbsorbed; ++i) {
        const CBankSelectFold::CAbsorbed& absorbed = fold.absorbed[i];
        if (bRemove && !absorbed.bPastNote && pStream->RemoveEvents(absorbed.nIndex, 1))
            --nIndex;
    }
    CEvent event(patch);
    event.SetBankSelMethod(fold.nMethod);
    event.SetBank(fold.nBank < 0 ? kPatchNoBank : fold.nBank);
    return pStream->InsertEventAt(nIndex, event);
}

namespace {

// One message of a patch, before it has a channel: a controller (number, value) or a program
// change (program, unused).
struct CPatchMessage
{
    int nKind;   // kMidiController or kMidiProgram
    int nData1;
    int nData2;
};

// The bank select and program change of a patch, in sending order, and how many (0-3). A
// method-0 bank above 16383 or an unknown method gives none at all.
int BankAndProgramMessages(int nBank, int nMethod, int nProgram, CPatchMessage out[3])
{
    int nCount = 0;
    const auto control = [&](int nNumber, int nValue) { out[nCount++] = {kMidiController, nNumber, nValue}; };
    const auto program = [&](int nValue) { out[nCount++] = {kMidiProgram, nValue, 0}; };
    if (nBank != kPatchNoBank) {
        switch (nMethod) {
        case 0:
            if (nBank > kMaxBank14)
                return 0;
            control(kCtrlBankMsb, nBank / 128);
            control(kCtrlBankLsb, nBank % 128);
            break;
        case 1:
            control(kCtrlBankMsb, nBank % 128);
            break;
        case 2:
            control(kCtrlBankLsb, BankLsbValue(nBank));
            break;
        case 3:
            program(BankPatchProgram(nBank));
            break;
        default:
            return 0;
        }
    }
    if (nProgram != kPatchNoProgram)
        program(nProgram % 128);
    return nCount;
}

}   // namespace

void EmitPatchMessages(const CEvent& patch, DWORD dwTemplate, const std::function<void(DWORD)>& send)
{
    const int nChannel = MidiChannelOf(static_cast<int>(dwTemplate));
    const DWORD dwCarried = dwTemplate & 0xFF000000;
    CPatchMessage messages[3];
    const int nCount = BankAndProgramMessages(patch.GetBank(), patch.GetBankSelMethod(), patch.GetPatch(), messages);
    for (int i = 0; i < nCount; ++i) {
        const CPatchMessage& m = messages[i];
        // A program change keeps the template's second data byte.
        const int nData2 = m.nKind == kMidiProgram ? ShortMsgData2(dwTemplate) : m.nData2;
        send(PackShortMsg(m.nKind | nChannel, m.nData1, nData2) | dwCarried);
    }
}

int ExpandPatchShortMsgs(int nBank, int nMethod, int nProgram, int nChannel, DWORD out[3])
{
    if (nBank != kPatchNoBank && nBank > kMaxBank14)
        return 0;
    CPatchMessage messages[3];
    const int nCount = BankAndProgramMessages(nBank, nMethod, nProgram, messages);
    for (int i = 0; i < nCount; ++i)
        out[i] = PackShortMsg(messages[i].nKind | MidiChannelOf(nChannel), messages[i].nData1, messages[i].nData2);
    return nCount;
}

int ExpandPatchEvent(const CEvent& patch, CEvent out[3])
{
    const int nChannel = patch.GetChannel();
    const LONGLONG nUTicks = patch.GetTimeUTicks();
    DWORD messages[3];
    const int nCount =
        ExpandPatchShortMsgs(patch.GetBank(), patch.GetBankSelMethod(), patch.GetPatch(), nChannel, messages);
    for (int i = 0; i < nCount; ++i)
        out[i] = MidiKindOf(ShortMsgStatus(messages[i])) == kMidiController
                     ? MakeControl(ShortMsgData1(messages[i]), ShortMsgData2(messages[i]), nChannel, nUTicks)
                     : MakeProgram(ShortMsgData1(messages[i]), nChannel, nUTicks);
    return nCount;
}

BOOL InsertPatchAsMessages(int nMethod, int nBank, int nPatch, int nChannel, CStream* pStream, int nTick,
                           int nIndex, int nStep)
{
    // Only -1 means none; other negative values would give data bytes with bit 7 set.
    if (nBank < -1 || nPatch < -1)
        return FALSE;
    int t = nTick;
    bool bOk = true;
    const auto insert = [&](const CEvent& event) {
        if (bOk)
            bOk = pStream->InsertEventAt(nIndex++, event) != FALSE;
    };
    // Near the start of the song the bank messages cannot all lie before nTick; they then close
    // up to it, so the program change never comes after the notes it is meant for.
    const auto at = [&] { return CXTime::TicksToUTicks(std::min(t, nTick)); };
    if (nBank != -1) {
        switch (nMethod) {
        case 0:
            if (nBank > kMaxBank14)
                return FALSE;
            t = std::max(0, t - 2 * nStep);
            insert(MakeControl(kCtrlBankMsb, nBank / 128, nChannel, at()));
            t += nStep;
            insert(MakeControl(kCtrlBankLsb, nBank % 128, nChannel, at()));
            t += nStep;
            break;
        case 1:
            t = std::max(0, t - 1);
            insert(MakeControl(kCtrlBankMsb, nBank % 128, nChannel, at()));
            t += nStep;
            break;
        case 2:
            t = std::max(0, t - 1);
            insert(MakeControl(kCtrlBankLsb, BankLsbValue(nBank), nChannel, at()));
            t += nStep;
            break;
        case 3:
            t = std::max(0, t - 1);
            insert(MakeProgram(BankPatchProgram(nBank), nChannel, at()));
            t += nStep;
            break;
        default:
            return FALSE;
        }
    }
    if (nPatch != -1)
        insert(MakeProgram(nPatch % 128, nChannel, at()));
    return bOk ? TRUE : FALSE;
}

BOOL InsertPatchEventAsMessages(const CEvent& patch, CStream* pStream, int nIndex)
{
    const int nBank = static_cast<short>(patch.GetBank());
    const int nPatch = patch.GetPatch() == kPatchNoProgram ? -1 : patch.GetPatch();
    return InsertPatchAsMessages(patch.GetBankSelMethod(), nBank, nPatch, patch.GetChannel(), pStream,
                                 patch.GetTickTime(), nIndex, 1);
}
