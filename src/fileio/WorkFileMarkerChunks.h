#pragma once
// The work-file chunks of the song's markers: the marker list with each marker's time in
// uticks (markers locked to SMPTE time are flagged and converted back to frames through the
// tempo map on reading) and the marker key pitch. Loaded markers are added to those the song
// holds, after any at the same time.
// Thread: the thread loading or saving the song.
class CFile;
class CSeq;

void ReadMarkersChunk(CFile* pFile, CSeq* pSeq, int* pStatus);          // 94
void ReadMarkerKeyChunk(CFile* pFile, CSeq* pSeq, int* pStatus);        // 108

// Only when the song has markers.
void WriteMarkersChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteMarkerKeyChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
