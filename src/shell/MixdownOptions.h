#pragma once
// What the export-audio command mixes down and where it writes it: the options record its file
// dialog fills, the checks of a format against the project's sample rate, and the names of the
// files one export writes. A pattern is the chosen name with a '*' before its extension, which
// each file's name replaces with the source bus ("-" and its description) and the side ("-L",
// "-R") when the export writes a file per source or per side.
// Thread: user-interface thread. The export command owns the options record.
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CSelection;
class CSeq;

// The file types, as the export dialog's filter index gives them.
constexpr int kExportWave = 1;
constexpr int kExportRealAudio = 2;
constexpr int kExportWindowsMedia = 3;
constexpr int kExportMp3 = 4;

// The channel layouts.
constexpr int kExportStereo = 0;
constexpr int kExportLeftRight = 1;
constexpr int kExportMono = 2;

struct CMixdownOptions
{
    std::vector<int> sources;            // the source buses, by number
    int nFileType = kExportWave;
    int nBitDepth = 16;
    int nChannelLayout = kExportStereo;
    int bEachSourceSeparate = 0;         // a mix, and a file, per source
    // What the mix includes.
    int bMuteSolo = 1;
    int bTrackAutomation = 1;
    int bClipAutomation = 1;
    int bAdditional = 1;                 // the box labelled "Дополнительно"
    int bEffectAutomation = 1;
    int bMainAutomation = 1;
    int bTrackEffects = 1;
    int bReturns = 1;                    // the box labelled "Возвращение"
    int bTopEffects = 1;                 // the box labelled "Лучший FX"
    // Each audio track's trim level; no box of its own: off whenever clip automation is.
    int bTrims = 1;
    // No boxes: archived tracks stay out of the mix; the automation kind that goes with track
    // automation (without both the tracks mix at their default levels).
    int bArchive = 1;
    int bAutomation200 = 1;
    CString strFileName;                 // the target, or the pattern of the targets
    int nFirstTrack = 0;                 // the first track that receives a bounce to tracks
};

// The string id of the message that refuses nFileType for a project of that rate and depth;
// 0 when the format can be written.
UINT CheckExportFormat(int nFileType, int nSampleRate, int nBitDepth);

// Whether the export writes a file per source or per side, so that its name is a pattern.
bool IsExportPattern(const CMixdownOptions& options);
// strName with "*" before its extension (after it when it has none).
CString MakeExportPattern(const CString& strName);

// A bus description made fit for a file name, in place: everything but digits, the letters a to
// z and A to Z and " $%'-_@~`!(){}^#&+,;=[]" becomes '_', a letter of several bytes
// as one.
void SanitizeFileNamePart(CString& strPart);

// Which side a file holds.
enum EExportSide { kExportBothSides, kExportLeftSide, kExportRightSide };
// The name of the file for bus nBus and nSide: the pattern's '*' replaced by "-" and the bus's
// description (SanitizeFileNamePart) when each source is separate, then
// "-L" or "-R" for a side. A name without '*' is returned as it is.
CString BuildExportFileName(const char* pszPattern, CSeq* pSeq, const CMixdownOptions& options, int nBus,
                            EExportSide nSide);

// The files an export writes, each on a line of its own led by "\n (!) " when the file exists
// and "\n     " otherwise: for each source separate, each selected bus of the project (and its
// right side with separate sides); else, with separate sides, the two sides of bus 0. Only for a
// pattern name. bAnyExists tells whether a listed file exists.
CString ListExportFiles(const char* pszPattern, CSeq* pSeq, const CMixdownOptions& options, bool& bAnyExists);

// One source of a mix: a bus and the name it is offered under.
struct CMixdownSource
{
    int nBus;
    CString strName;
};

// The buses a mix of pSeq can take, over its tracks in number order: without whole tracks in
// pSelection every track that is not muted, silenced by another's solo, or archived, else the
// selected tracks. An audio track offers its output bus (once per bus), then the bus each
// effects loop it sends to returns to (once per name). MIDI tracks offer nothing.
std::vector<CMixdownSource> ListMixdownSources(CSeq* pSeq, CSelection* pSelection);

// " - " and the range "[Выбранно m:b:t - m:b:t]" for a caption; empty when the selection holds
// no whole track and its range has no length.
CString FormatMixdownRange(CSeq* pSeq, CSelection* pSelection);
