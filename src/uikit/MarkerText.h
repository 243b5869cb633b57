#pragma once
// How markers read as text wherever they are listed (the markers view, its printout, the marker
// pick list, the rulers' marker lookup): the marker at or before a tick, a time as SMPTE and as
// measure:beat:tick text of the song, and one marker's row text.
// Thread: user-interface thread.
#include "model/MarkerList.h"
#include "platform/base/CString.h"

class CSeq;

// The last marker at or before the tick (widened to uticks); 0 for an empty list or a tick
// before every marker.
int FindMarkerAtOrBefore(const CMarkerList* pList, int nTick);

// A utick time rounded half up to whole ticks.
int MarkerTicks(LONGLONG nUTicks);

// The time as SMPTE ("hh:mm:ss:ff") and as measure:beat:tick with a two-digit beat; both
// empty without a song.
void FormatMarkerTimes(CSeq* pSeq, LONGLONG nUTicks, CString& strSmpte, CString& strMbt);

// The first nChars characters of the text.
CString FirstCharacters(const CString& text, size_t nChars);

// "L" when the marker is locked, else "U"; a blank, its SMPTE time, a blank, its
// measure:beat:tick, a blank and the first 255 characters of its name. The pitch is left out.
CString MarkerRowText(CSeq* pSeq, const CMarkerList& list, const CMarkerList::Marker& marker);
