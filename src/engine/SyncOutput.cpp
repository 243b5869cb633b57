#include "engine/SyncOutput.h"

#include "engine/MidiDriver.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "model/SeqRecords.h"
#include "platform/seqdriver/ISeqCore.h"

DWORD ApplySyncOutput(const SyncSettings& sync)
{
    ISeqCore* pCore = GetMidiDriver().pCore;
    if (!pCore)
        return SEQ_ERR_ERROR;
    DWORD hDevice = 0;
    if (sync.aField[5] >= 0)
        if (CMidiOutDev* pDev = GetHardwareOutPort(sync.aField[5]))
            hDevice = pDev->GetHandle();
    return pCore->SetSyncOutput(sync.aField[3], sync.aField[4], hDevice);
}
