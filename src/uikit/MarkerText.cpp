/*
 * Turns marker times and names into display text, with MarkerRowText combining the other helpers
 * into one row.
 */
#include "uikit/MarkerText.h"

#include "foundation/XTime.h"
#include "platform/base/TextCase.h"
#include "uikit/PropTime.h"

int FindMarkerAtOrBefore(const CMarkerList* pList, int nTick)
{
    // Widening before the multiplication keeps a late tick from overflowing 32 bits.
    return pList ? pList->IndexAtTime(static_cast<LONGLONG>(nTick) * CXTime::kUTicksPerTick) : 0;
}

int MarkerTicks(LONGLONG nUTicks)
{
    // The shift divides by 65536, so it must stay in step with kUTicksPerTick; 98304 gives 2.
    return static_cast<int>((nUTicks + CXTime::kUTicksPerTick / 2) >> 16);
}

void FormatMarkerTimes(CSeq* pSeq, LONGLONG nUTicks, CString& strSmpte, CString& strMbt)
{
    const int nTicks = MarkerTicks(nUTicks);
    CPropHMSF(nTicks, nTicks, nTicks).Format(strSmpte, pSeq);
    CPropMBT(nTicks, nTicks, nTicks).Format(strMbt, pSeq);
}

CString FirstCharacters(const CString& text, size_t nChars)
{
    const std::string& str = text.str();
    // The cut is a byte count that covers whole characters, so no UTF-8 sequence is split.
    return CString(str.substr(0, Utf8CharactersLength(str, nChars)).c_str());
}

CString MarkerRowText(CSeq* pSeq, const CMarkerList& list, const CMarkerList::Marker& marker)
{
    CString strSmpte, strMbt;
    FormatMarkerTimes(pSeq, list.GetMarkerUTicks(marker), strSmpte, strMbt);
    CString text;
    // The temporary from FirstCharacters lives until this statement ends, so its pointer stays
    // valid for Format.
    text.Format("%s %s %s %s", marker.nTimeKind != CMarkerList::kTimeMusical ? "L" : "U",
                static_cast<LPCTSTR>(strSmpte), static_cast<LPCTSTR>(strMbt),
                static_cast<LPCTSTR>(FirstCharacters(marker.strName, 255)));
    return text;
}
