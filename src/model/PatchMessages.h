#pragma once
// Patch events and the plain messages behind them. A patch event (model/Event.h) carries a
// program, a bank and the bank-select method by which the bank reaches the instrument:
//   0  controller 0 then controller 32, bank = value 0 x 128 + value 32 (0-16383)
//   1  controller 0 only, bank = its value
//   2  controller 32 only, bank = its value
//   3  a program change of 100 + bank before the real one, bank = that program - 100 (0-27)
// Folding gathers those messages into the patch event when songs are read or recorded; the
// expansions give them back for an output device, for files and for play scheduling.
// Thread: plain functions; streams are edited on the user-interface thread under the edit
// guard that pauses playback, the expansions run on any thread.
#include <functional>

#include "platform/base/Types.h"

class CEvent;
class CStream;

// A patch event's bank when it names none, and its program when it has none.
constexpr int kPatchNoBank = 0xFFFF;
constexpr int kPatchNoProgram = 0xFF;

// Inserts a copy of patch (its time, channel and program set; song time) into pStream at
// nIndex after taking its bank and method from the bank-select messages just before it on its
// channel: a bank program change (100 or more) up to 120 ticks earlier, else controller 32
// and/or controller 0 up to 3840 ticks earlier, never past an earlier program change of the
// channel (those were its bank selects). With bRemove the absorbed messages are deleted,
// except those reached only past a note (any note the searches step over, the 120-tick look
// for a bank program change included). Returns the stream insert's result.
BOOL InsertPatchWithBankSelect(const CEvent& patch, CStream* pStream, int nIndex, BOOL bRemove);

// What InsertPatchWithBankSelect takes in for a patch at nIndex: the method and bank (-1 none)
// and the messages absorbed, the later one first, each marked when it was reached only past a
// note. The file writer uses it to leave out messages a patch event writes again.
struct CBankSelectFold
{
    struct CAbsorbed
    {
        int nIndex = -1;
        bool bPastNote = false;
    };
    int nMethod = 0;
    int nBank = -1;
    int nAbsorbed = 0;
    CAbsorbed absorbed[2];
};
CBankSelectFold FindBankSelectFold(const CEvent& patch, CStream* pStream, int nIndex);

// Sends the bank select and program change of patch through send, in that order. Byte 0 of
// dwTemplate is the channel (0-15) and byte 3 goes into every message; a program change keeps
// byte 2 of the template. A method-0 bank above 16383 or an unknown method sends nothing at all.
void EmitPatchMessages(const CEvent& patch, DWORD dwTemplate, const std::function<void(DWORD)>& send);

// The bank select and program change of a patch (bank kPatchNoBank and program kPatchNoProgram
// for none) as short messages on nChannel into out[0..2], by ExpandPatchEvent's rules; how many.
int ExpandPatchShortMsgs(int nBank, int nMethod, int nProgram, int nChannel, DWORD out[3]);

// Writes the controllers and program changes of patch into out[0..2] as events at its time and
// on its channel, and returns how many (0-3). A bank above 16383 (other than none) or an
// unknown method gives none.
int ExpandPatchEvent(const CEvent& patch, CEvent out[3]);

// Inserts the bank select and program change as events into pStream at nIndex, nIndex + 1, ...
// (song time): the bank messages just before nTick, nStep ticks apart, the program change at
// nTick. nBank and nPatch -1 mean none. Returns 0 for a method-0 bank above 16383, another
// negative bank or program, an unknown method or a failed insert (events inserted before it
// stay); else 1.
BOOL InsertPatchAsMessages(int nMethod, int nBank, int nPatch, int nChannel, CStream* pStream, int nTick,
                           int nIndex, int nStep);
// As InsertPatchAsMessages with patch's method, bank, program, channel and tick, step 1.
BOOL InsertPatchEventAsMessages(const CEvent& patch, CStream* pStream, int nIndex);
