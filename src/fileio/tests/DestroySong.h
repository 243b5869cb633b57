#pragma once
// Destroys a song made by a test together with its system-exclusive banks: the sequence frees
// its banks through the engine's bank link, which these tests run without.
#include "model/Seq.h"
#include "model/SysxBank.h"

inline void DestroySong(CSeq* pSeq)
{
    CDict<int, CSysxBank*>& banks = pSeq->GetSysxBanks();
    while (banks.GetCount() > 0)
        CSysxBank::Delete(banks.GetAt(banks.GetCount() - 1), banks);
    CSeq::Destroy(pSeq);
}
