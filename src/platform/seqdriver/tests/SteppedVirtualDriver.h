#pragma once
// The driver the tests play through: the virtual ports alone (no ALSA sequencer, no built-in
// synth), its clock moved only by the test (AdvanceClockForTesting).
#include "platform/seqdriver/SeqCore.h"

inline CSeqCoreOptions SteppedVirtualDriverOptions(int nOutputs = 1, int nInputs = 1)
{
    CSeqCoreOptions options;
    options.bSteppedClock = true;
    options.nVirtualOutputs = nOutputs;
    options.nVirtualInputs = nInputs;
    options.pszAlsaSequencer = nullptr;
    options.bSynth = false;
    return options;
}
