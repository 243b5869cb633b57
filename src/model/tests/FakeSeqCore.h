/*
 * Turns driver calls into a list that a test can compare with what it expects. Each override
 * appends one entry to m_calls and reports SEQ_OK, so the list shows the order across different
 * kinds of call as well. Nothing is checked or sent.
 */
#pragma once
// A sequencer driver that only records the per-track sends, key offsets, loop and record
// filter it is asked for, each as its name and its arguments in order; every other operation
// answers 0.
#include <string>
#include <vector>

#include "platform/seqdriver/tests/NullSeqCore.h"

// A plain aggregate, so an expected call can be written in braces, such as {"SetLoop", {1, 0,
// 960}}.
struct CSeqCoreCall
{
    std::string strName;
    std::vector<LONG> args;
    // Entries are equal when name, argument count and each argument match, which lets whole
    // vectors of calls be compared.
    bool operator==(const CSeqCoreCall&) const = default;
};

class CFakeSeqCore final : public CNullSeqCore
{
public:
    DWORD SetTrackKeyOffset(LONG nTrack, LONG nOffset) override
    {
        m_calls.push_back({"SetTrackKeyOffset", {nTrack, nOffset}});
        return SEQ_OK;
    }
    // The value comes before the channel and the key: key 36 at value 100 on channel 9 of track 2
    // is recorded as {2, 100, 9, 36}.
    DWORD SendTrackNote(LONG nTrack, LONG nValue, LONG nChannel, LONG nKey) override
    {
        m_calls.push_back({"SendTrackNote", {nTrack, nValue, nChannel, nKey}});
        return SEQ_OK;
    }
    DWORD SendTrackKeyAftertouch(LONG nTrack, LONG nValue, LONG nChannel, LONG nKey) override
    {
        m_calls.push_back({"SendTrackKeyAftertouch", {nTrack, nValue, nChannel, nKey}});
        return SEQ_OK;
    }
    DWORD SendTrackController(LONG nTrack, LONG nValue, LONG nChannel, LONG nNumber) override
    {
        m_calls.push_back({"SendTrackController", {nTrack, nValue, nChannel, nNumber}});
        return SEQ_OK;
    }
    DWORD SendTrackRpn(LONG nTrack, LONG nValue, LONG nChannel, LONG nNumber) override
    {
        m_calls.push_back({"SendTrackRpn", {nTrack, nValue, nChannel, nNumber}});
        return SEQ_OK;
    }
    DWORD SendTrackNrpn(LONG nTrack, LONG nValue, LONG nChannel, LONG nNumber) override
    {
        m_calls.push_back({"SendTrackNrpn", {nTrack, nValue, nChannel, nNumber}});
        return SEQ_OK;
    }
    DWORD SendTrackWheel(LONG nTrack, LONG nValue, LONG nChannel) override
    {
        m_calls.push_back({"SendTrackWheel", {nTrack, nValue, nChannel}});
        return SEQ_OK;
    }
    DWORD SendTrackChannelAftertouch(LONG nTrack, LONG nValue, LONG nChannel) override
    {
        m_calls.push_back({"SendTrackChannelAftertouch", {nTrack, nValue, nChannel}});
        return SEQ_OK;
    }
    DWORD SetRecordFilter(DWORD dwEvents, DWORD dwChannels) override
    {
        // The casts are required, since braces do not allow narrowing from DWORD to LONG. A mask
        // with all 32 bits set is therefore recorded as -1.
        m_calls.push_back({"SetRecordFilter", {LONG(dwEvents), LONG(dwChannels)}});
        return SEQ_OK;
    }
    DWORD SetLoop(LONG bOn, LONG nStart, LONG nEnd) override
    {
        m_calls.push_back({"SetLoop", {bOn, nStart, nEnd}});
        return SEQ_OK;
    }

    // Grows until the test clears it; no call here removes entries.
    std::vector<CSeqCoreCall> m_calls;
};
