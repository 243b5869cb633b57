/*
 * Gathers what can be told of a wave file and turns it into one line of text. ReadWaveFileInfo
 * fills the structure from the format block, the data size and the optional "acid" chunk;
 * FormatWaveFileInfo needs only that structure and the templates, and DescribeWaveFile chains the
 * two. The tempo is not stored in the file but worked out from the beat count and the length.
 */
#include "audio/WaveFileInfo.h"

#include <climits>
#include <cmath>

#include "audio/WaveFileDetails.h"
#include "audio/WaveFileReader.h"
#include "platform/audioengine/AudFormatTags.h"

namespace {

constexpr const char* kKeyNames[] = {"A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#"};

// Fields of the "acid" chunk.
constexpr size_t kAcidFlags = 0;
constexpr size_t kAcidRootNote = 4;
constexpr size_t kAcidBeats = 12;
constexpr BYTE kAcidOneShot = 0x01;
constexpr BYTE kAcidRootNoteSet = 0x02;
// The root note's number is counted from A.
constexpr int kRootNoteFromA = 3;

// Beats over the file's length in seconds, rounded; 0 for no beats or an empty file, and
// never beyond what an int holds, whatever the chunk claims.
int LoopTempo(int nBeats, DWORD nFrames, DWORD nSampleRate)
{
    // Negative beats and a zero length stop here, so the divisions below never meet a zero
    // duration.
    if (nBeats <= 0 || nFrames == 0)
        return 0;
    const double dSeconds = static_cast<double>(nFrames) / std::max<DWORD>(nSampleRate, 1u);
    // 8 beats over 176400 frames at 44100 Hz last 4 seconds, which gives 120.
    const double dTempo = std::round(nBeats * 60.0 / dSeconds);
    // Compared before the cast, since converting a double beyond int's range is undefined. 1000
    // beats over one frame at 44100 Hz would be 2,646,000,000 and becomes INT_MAX.
    return dTempo >= INT_MAX ? INT_MAX : static_cast<int>(dTempo);
}

} // namespace

BOOL ReadWaveFileInfo(const char* pszPath, CWaveFileInfo& info)
{
    CWaveFileReader reader;
    if (!pszPath || reader.Open(pszPath) != 1)
        return FALSE;
    // Starts from the defaults, so a caller reusing info keeps no tempo or root key of an earlier
    // file.
    CWaveFileInfo read;
    const BYTE* pFormat = reader.GetFormat();
    read.nFormatTag = WaveWord(pFormat);
    read.nChannels = WaveWord(pFormat + 2);
    read.nSampleRate = WaveDword(pFormat + 4);
    read.nBitsPerSample = WaveWord(pFormat + 14);
    const CWaveLength length = ComputeWaveLength(read.nChannels, read.nBitsPerSample, read.nSampleRate,
                                                 reader.GetDataSize());
    read.nFrameBytes = length.nFrameBytes;
    read.nFrames = length.nFrames;
    read.nHundredths = length.nHundredths;
    // A short chunk is zero-filled to 24 bytes by the reader, so these offsets can be read
    // whatever its size.
    if (const BYTE* pAcid = reader.GetAcidChunk()) {
        // Read as signed: a count with its top bit set turns negative, and LoopTempo then gives 0.
        const int nBeats = static_cast<int>(static_cast<std::int32_t>(WaveDword(pAcid + kAcidBeats)));
        read.nTempo = LoopTempo(nBeats, read.nFrames, read.nSampleRate);
        read.bOneShot = (pAcid[kAcidFlags] & kAcidOneShot) != 0;
        read.bRootNote = (pAcid[kAcidFlags] & kAcidRootNoteSet) != 0;
        const int nRootNote = static_cast<std::int16_t>(WaveWord(pAcid + kAcidRootNote));
        // Note 60 gives 63 % 12 = 3, "C" in kKeyNames. The remainder keeps the sign of a negative
        // sum, so the key can fall below 0; it is also set when bRootNote is false.
        read.nRootKey = (nRootNote + kRootNoteFromA) % 12;
    }
    if (const char* pszName = AudGetFormatTagName(read.nFormatTag))
        read.strFormatName = pszName;
    info = read;
    return TRUE;
}

CString FormatWaveFileInfo(const CWaveFileInfo& info, const CWaveInfoTexts& texts)
{
    CString strText;
    if (!info.strFormatName.IsEmpty())
        strText = info.strFormatName + " ";
    CString strPart;
    strPart.Format(texts.pszDescription, static_cast<long>(info.nSampleRate), static_cast<int>(info.nBitsPerSample),
                   info.nChannels == 1 ? texts.pszMono : texts.pszStereo, static_cast<long>(info.nFrames),
                   static_cast<long>(info.nHundredths / 100u), static_cast<int>(info.nHundredths % 100u));
    strText += strPart;
    // A one-shot sound shows no tempo even if its chunk gives a beat count.
    if (!info.bOneShot && info.nTempo > 0) {
        strPart.Format(texts.pszTempo, info.nTempo);
        strText += ", " + strPart;
    }
    // The range check guards the table index against the negative keys that ReadWaveFileInfo can
    // store.
    if (info.bRootNote && info.nRootKey >= 0 && info.nRootKey < 12)
        strText += CString(", [") + kKeyNames[info.nRootKey] + "]";
    return strText;
}

CString DescribeWaveFile(const char* pszPath, const CWaveInfoTexts& texts)
{
    CWaveFileInfo info;
    return ReadWaveFileInfo(pszPath, info) ? FormatWaveFileInfo(info, texts) : CString();
}
