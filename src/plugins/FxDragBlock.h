#pragma once
// The block an effects bin's drag carries: the effect's index in its chain, the source chain as
// the window layer's process-local id (never a pointer, so a drop only reaches a chain that
// lives in this process while the drag runs), and the 176-byte effect record; 184 bytes,
// little-endian, written and read field by field. With it the effect name as bins show it.
// Thread: any; plain values.
#include <array>
#include <cstddef>

#include "platform/audioengine/AudFx.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

namespace FxDragBlock {
inline constexpr std::size_t kInfoBytes = 176;
inline constexpr std::size_t kBytes = 8 + kInfoBytes;
// The console's effects bins and the track view's strips drag under formats of their own, so
// an effect never crosses from one kind of bin to the other.
inline constexpr char kConsoleFormatName[] = "FXINFO";
inline constexpr char kTrackViewFormatName[] = "TVFXINFO";

std::array<BYTE, kBytes> Write(int nIndex, DWORD nChainId, const CFxInfo& info);

struct CContents
{
    int nIndex = -1;
    DWORD nChainId = 0;
    CFxInfo info;
};
// Reads the block within its nSize bytes; false when it is shorter than the block or the index
// is negative. Names fill at most the 128 bytes of their field.
bool Read(const BYTE* pData, std::size_t nSize, CContents* pContents);
}   // namespace FxDragBlock

// The record's name as text: its bytes up to the first zero within the 128-byte field,
// converted from the ANSI code page.
CString GetFxInfoName(const CFxInfo& info);
// Stores strName (UTF-8) as the record's ANSI name, cut to what the field holds.
void SetFxInfoName(CFxInfo* pInfo, const CString& strName);
// Prepares a record for an effect slot: version 2, class id, flags and instance id cleared;
// the name is left as it is.
void InitEffectSlotInfo(CFxInfo* pInfo);
