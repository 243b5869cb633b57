#pragma once
// A legacy search-and-replace preset built in code: 68 records of 20 bytes in preset order, each
// property's value chosen by what it stands for.
#include <vector>

#include "editing/EventFilter.h"
#include "editing/EvtFiltProps.h"

// The value a legacy record holds for each property, by what it stands for.
inline int LegacyValue(const SEvtFiltBinding& b)
{
    if (b.field == SEvtFiltBinding::kKind || b.field == SEvtFiltBinding::kExclude)
        return 1;
    switch (b.nIndex) {
    case kCritNoteKey:
    case kCritAftKey: return 64;
    case kCritNoteDuration: return 100000;
    case kCritBank: return 10;
    case kCritWheel: return 100;
    case kCritChannel: return 3;
    case kCritBeat: return 2;
    case kCritTick: return 120;
    default: return 7;
    }
}

inline void PutLong(std::vector<BYTE>& bytes, int nValue)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(static_cast<DWORD>(nValue) >> (8 * i)));
}

// 68 records of 20 bytes in preset order: id, kind, value, minimum, maximum.
inline std::vector<BYTE> LegacyBlock()
{
    std::vector<BYTE> bytes;
    for (int i = 0; i < CEvtFiltProps::kCount; ++i) {
        const SEvtFiltBinding& b = CEvtFiltProps::GetBinding(i);
        if (b.nID == IDC_FILT_SHAPE)
            continue;
        PutLong(bytes, b.nID);
        PutLong(bytes, b.field == SEvtFiltBinding::kKind || b.field == SEvtFiltBinding::kExclude ? 17 : 9);
        PutLong(bytes, LegacyValue(b));
        PutLong(bytes, 0);
        PutLong(bytes, 65535);
    }
    return bytes;
}
