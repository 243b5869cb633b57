/*
 * Checks an export's format, works out the names of the files it will write, and collects the
 * buses it can mix. For names, MakeExportPattern places a '*', BuildExportFileName replaces it for
 * one bus and side, and ListExportFiles repeats that for each file and looks each one up on disk.
 * ListMixdownSources walks the song's tracks and follows their outputs and sends to buses, whose
 * numbers are what the options record's source list holds. Nothing is kept between calls; the
 * results come from the arguments, the song, the string table and the disk.
 */
#include "shell/MixdownOptions.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "editing/TrkEvtSelection.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/Paths.h"
#include "shell/resources.h"

namespace {

bool IsRateOneOf(int nRate, std::initializer_list<int> rates)
{
    return std::find(rates.begin(), rates.end(), nRate) != rates.end();
}

// The bus's description as a part of a file name.
CString FileNamePartOfBus(CSeq* pSeq, int nBus)
{
    CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    CString strPart = pAudio ? pAudio->GetVirtualBusDescription(nBus) : CString();
    SanitizeFileNamePart(strPart);
    return strPart;
}

bool ExportFileExists(const CString& strPath)
{
    // The overload with an error code reports a failed lookup as false instead of throwing, so a
    // path that cannot be examined is listed as not existing.
    std::error_code error;
    return std::filesystem::exists(MapWindowsPath(strPath.c_str()), error);
}

// bAnyExists is only ever raised here, so it gathers the answer over all lines; the caller clears
// it before the first.
void AddListLine(CString& strList, const CString& strPath, bool& bAnyExists)
{
    const bool bExists = ExportFileExists(strPath);
    bAnyExists = bAnyExists || bExists;
    strList += bExists ? "\n (!) " : "\n     ";
    strList += strPath;
}

// Whole tracks are selected; a selection of events alone or of nothing holds none.
bool HasWholeTracks(CSelection* pSelection)
{
    // A null selection, or one of another kind, gives a null pointer from the cast and so counts
    // as holding no whole tracks.
    const auto* pTracks = dynamic_cast<CTrkEvtSelection*>(pSelection);
    return pTracks && pTracks->GetTrackCount() > 0;
}

bool IsSilenced(CTrack* pTrack)
{
    CTrackProps& props = pTrack->GetProps();
    return (props.GetFlags() & CTrackProps::kMute) || props.IsMutedBySolo() || props.IsArchived();
}

// The main bus effects loop nSend returns to; bus 0 when it names none the song has.
int ReturnBusOf(CSeq* pSeq, int nSend, int nBuses)
{
    // -1 means there is no such effects loop and the caller skips the send, while a return value
    // outside the song's buses still yields bus 0. The value is read before the loop is released.
    IFxLoop* pLoop = nullptr;
    if (!pSeq->GetFxLoop(nSend, &pLoop, nullptr) || !pLoop)
        return -1;
    const int nBus = pLoop->GetReturnParamValue();
    pLoop->Release();
    return nBus >= 0 && nBus < nBuses ? nBus : 0;
}

// The defaults, 1:1:0, are the start of a song and stand when the song has no meter map.
struct CMbt
{
    int nMeasure = 1;
    int nBeat = 1;
    int nTick = 0;
};

CMbt MbtOf(CSeq* pSeq, const CXTime& time)
{
    CMbt mbt;
    if (CMeterMap* pMeters = pSeq->GetMeterMap())
        pMeters->TicksToMbt(time.GetRoundedTicks(), mbt.nMeasure, mbt.nBeat, mbt.nTick);
    return mbt;
}

} // namespace

// Wave files and unknown types are accepted at any rate and depth. The other types need a depth of
// 8 or 16 as well as a listed rate, and either failing gives the same message: MP3 at 22050 is
// refused, and so is MP3 at 44100 with 24 bits.
UINT CheckExportFormat(int nFileType, int nSampleRate, int nBitDepth)
{
    const bool bDepthOk = nBitDepth == 8 || nBitDepth == 16;
    switch (nFileType) {
    case kExportRealAudio:
        return bDepthOk && IsRateOneOf(nSampleRate, {8000, 11025, 16000, 22050, 32000, 44100}) ? 0
                                                                                                 : IDS_EXPORT_REAL_AUDIO_RATE;
    case kExportWindowsMedia:
        return bDepthOk && IsRateOneOf(nSampleRate, {8000, 11025, 16000, 22050, 32000, 44100, 48000})
                   ? 0
                   : IDS_EXPORT_WINDOWS_MEDIA_RATE;
    case kExportMp3:
        return bDepthOk && IsRateOneOf(nSampleRate, {32000, 44100, 48000}) ? 0 : IDS_EXPORT_MP3_RATE;
    default:
        return 0;
    }
}

// Slashes, dots and '*' are not among the kept characters, so a description cannot add a folder,
// an extension or another '*' to the name. In UTF-8 "Größe/1" becomes "Gr__e_1".
void SanitizeFileNamePart(CString& strPart)
{
    static constexpr const char* kKept = " $%'-_@~`!(){}^#&+,;=[]";
    CString strClean;
    for (int i = 0; i < strPart.GetLength(); ++i) {
        const char ch = strPart[i];
        // A letter of several bytes becomes one '_': its continuation bytes are dropped.
        if ((static_cast<unsigned char>(ch) & 0xC0) == 0x80)
            continue;
        // strchr also finds the terminating zero of the kept set, so a zero byte has to be ruled
        // out first.
        const bool bKept = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')
                           || (ch != '\0' && std::strchr(kKept, ch) != nullptr);
        strClean += bKept ? ch : '_';
    }
    strPart = strClean;
}

bool IsExportPattern(const CMixdownOptions& options)
{
    return options.bEachSourceSeparate || options.nChannelLayout == kExportLeftRight;
}

CString MakeExportPattern(const CString& strName)
{
    CString strPattern = strName;
    // A dot counts only after the last separator. "/a.b/mix.wav" becomes "/a.b/mix*.wav", but
    // "/a.b/mix" becomes "/a.b/mix*". With neither dot nor separator both positions are -1 and the
    // '*' goes to the end.
    const int nSeparator = std::max(strPattern.ReverseFind('/'), strPattern.ReverseFind('\\'));
    const int nDot = strPattern.ReverseFind('.');
    strPattern.Insert(nDot > nSeparator ? nDot : strPattern.GetLength(), '*');
    return strPattern;
}

// With separate sources, "mix*.wav", a bus described as "Main" and the left side give
// "mix-Main-L.wav". Only the first '*' is replaced, and a null pattern counts as an empty name.
CString BuildExportFileName(const char* pszPattern, CSeq* pSeq, const CMixdownOptions& options, int nBus,
                            EExportSide nSide)
{
    CString strName = pszPattern ? pszPattern : "";
    CString strPart;
    if (options.bEachSourceSeparate)
        strPart = "-" + FileNamePartOfBus(pSeq, nBus);
    if (nSide == kExportLeftSide)
        strPart += "-L";
    else if (nSide == kExportRightSide)
        strPart += "-R";
    const int nStar = strName.Find('*');
    if (nStar >= 0)
        strName = strName.Left(nStar) + strPart + strName.Mid(nStar + 1);
    return strName;
}

CString ListExportFiles(const char* pszPattern, CSeq* pSeq, const CMixdownOptions& options, bool& bAnyExists)
{
    bAnyExists = false;
    CString strList;
    const bool bSides = options.nChannelLayout == kExportLeftRight;
    const EExportSide nFirstSide = bSides ? kExportLeftSide : kExportBothSides;
    if (options.bEachSourceSeparate) {
        CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
        const int nBuses = pAudio ? pAudio->GetVirtualBusCount() : 0;
        // The project's buses are walked rather than the chosen sources, so the list comes in bus
        // order, a source named twice is listed once and a number the project lacks is left out.
        for (int nBus = 0; nBus < nBuses; ++nBus) {
            if (std::find(options.sources.begin(), options.sources.end(), nBus) == options.sources.end())
                continue;
            AddListLine(strList, BuildExportFileName(pszPattern, pSeq, options, nBus, nFirstSide), bAnyExists);
            if (bSides)
                AddListLine(strList, BuildExportFileName(pszPattern, pSeq, options, nBus, kExportRightSide), bAnyExists);
        }
    } else if (bSides) {
        // Without separate sources the name has no bus part, so the bus number passed here does
        // not affect it.
        AddListLine(strList, BuildExportFileName(pszPattern, pSeq, options, 0, kExportLeftSide), bAnyExists);
        AddListLine(strList, BuildExportFileName(pszPattern, pSeq, options, 0, kExportRightSide), bAnyExists);
    }
    return strList;
}

std::vector<CMixdownSource> ListMixdownSources(CSeq* pSeq, CSelection* pSelection)
{
    std::vector<CMixdownSource> sources;
    CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    if (!pAudio)
        return sources;
    const int nBuses = pAudio->GetVirtualBusCount();
    const bool bSelectedOnly = HasWholeTracks(pSelection);
    // Output buses are told apart by number and return buses by name, so a return whose
    // description equals one already listed is left out even if its number differs.
    const auto Add = [&](int nBus, bool bByName) {
        const CString strName = pAudio->GetVirtualBusDescription(nBus);
        const bool bListed = std::any_of(sources.begin(), sources.end(), [&](const CMixdownSource& source) {
            return bByName ? source.strName == strName : source.nBus == nBus;
        });
        if (!bListed)
            sources.push_back({nBus, strName});
    };
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pTrack = tracks.GetAt(i);
        // With whole tracks selected, the selection alone decides and muted or archived tracks are
        // taken too. The selection cannot be null on that branch, because HasWholeTracks has
        // answered true for it.
        const bool bCandidate =
            bSelectedOnly ? pSelection->IsTrackSelected(pTrack->GetNumber(), FALSE) != 0 : !IsSilenced(pTrack);
        const int nPort = pTrack->GetProps().GetPort();
        if (!bCandidate || nPort >= 0 || pTrack->IsBusTrack())
            continue;
        // Negative ports stand for audio buses, counted downwards: port -1 is bus 0 and port -3 is
        // bus 2.
        const int nBus = -1 - nPort;
        // A track whose output bus lies outside the project is not skipped altogether; its sends
        // are still followed below.
        if (nBus < nBuses)
            Add(nBus, false);
        for (int nSend = 0; nSend < CAudChannels::GetAuxBusCount(); ++nSend) {
            if (!pTrack->GetProps().IsAuxSendEnabled(nSend))
                continue;
            const int nReturn = ReturnBusOf(pSeq, nSend, nBuses);
            if (nReturn >= 0)
                Add(nReturn, true);
        }
    }
    return sources;
}

CString FormatMixdownRange(CSeq* pSeq, CSelection* pSelection)
{
    if (!pSeq || !pSelection)
        return CString();
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    // The ends are compared in rounded ticks, so a range shorter than that rounding shows counts
    // as empty. Whole tracks give a text even when the range has no length.
    if (!HasWholeTracks(pSelection) && from.GetRoundedTicks() == thru.GetRoundedTicks())
        return CString();
    const CMbt start = MbtOf(pSeq, from);
    const CMbt end = MbtOf(pSeq, thru);
    CString strRange;
    // The string from the table is the format itself, so it has to take six integers in this
    // order: measure, beat and tick of the start, then of the end.
    strRange.Format(LoadResString(nullptr, IDS_MIXDOWN_SELECTED_RANGE), start.nMeasure, start.nBeat, start.nTick,
                    end.nMeasure, end.nBeat, end.nTick);
    return " - " + strRange;
}
