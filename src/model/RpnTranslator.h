#pragma once
// Folds the controller traffic that selects and sets registered and non-registered parameters
// (99/98/101/100 select, 6/38 data entry, 96/97 increment and decrement) into single RPN and
// NRPN events, one parameter state per MIDI channel. Every other controller passes through as a
// plain controller event.
// Thread: each holder (a file load, an input observer, the recording path) owns its translator
// and uses it from one thread only.
#include "platform/base/Types.h"

class CEvent;
class CStream;

// The parameter selection and data value of one channel; all fields 7-bit values.
struct RpnChannelState
{
    static constexpr int kModeRpn = 0;
    static constexpr int kModeNrpn = 1;
    static constexpr int kModeNone = 2;

    // Nothing selected, numbers and data zero.
    void Reset();
    // One controller at nTick on nChannel. pPrevious, when given, is the event made just before
    // on this path: a data-entry LSB amends it in place when it is the matching MSB-only event.
    // Returns 1 with a new event in out, 2 when *pPrevious was amended (out untouched), 0 when
    // only the state changed. With bTranslateRpn false every controller is a plain one.
    int Translate(int nTick, int nChannel, int nNumber, int nValue, CEvent* pPrevious, CEvent& out,
                  bool bTranslateRpn);

    int nMode = kModeNone;
    int nNumberMsb = 0;
    int nNumberLsb = 0;
    int nDataMsb = 0;
    int nDataLsb = 0;
};

class CRpnTranslator
{
public:
    CRpnTranslator() { Reset(); }
    void Reset();

    // As RpnChannelState::Translate on the channel's state, with translation as the engine INI
    // says (IsTranslateRpnOn). nChannel 0-15.
    int TranslateController(int nTick, int nChannel, int nNumber, int nValue, CEvent* pPrevious,
                            CEvent& out);
    // The same into pStream at nIndex (song time): the previous event is the one at nIndex - 1.
    // A new event is inserted at nIndex, an amended one replaces nIndex - 1; returns the
    // stream's result, or 1 when the controller only changed the state.
    BOOL TranslateIntoStream(int nTick, int nChannel, int nNumber, int nValue, CStream* pStream,
                             int nIndex);

private:
    RpnChannelState m_channels[16];
};

// "TranslateRPN" of section "Options" in VMRSEQ.INI (default on), read once per run.
bool IsTranslateRpnOn();
