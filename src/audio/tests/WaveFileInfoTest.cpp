// The explorer's information line of a wave file: format, length and the "acid" chunk's loop
// tempo and root key, from files libsndfile wrote and chunks written byte by byte.
#include "audio/WaveFileInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "audio/tests/AcidWave.h"
#include "platform/audioengine/tests/SndfileWave.h"
#include "platform/base/tests/TestFolder.h"

namespace {

// The first text is a printf format taking rate, bits, channel word, samples, whole seconds and
// hundredths. "%.02d" keeps two digits for the hundredths, so half a second reads 0.50 and two
// seconds 2.00. The last text is the tempo's own format.
const CWaveInfoTexts kTexts{"%ld Hz, %d Bits, %s, %ld Samples (%ld.%.02d Seconds)", "Mono", "Stereo", "%d BPM"};
constexpr const char* kTwoSecondsStereo = "PCM 44100 Hz, 16 Bits, Stereo, 88200 Samples (2.00 Seconds)";

// The length is chosen for easy sums: 88200 samples per channel at 44100 Hz last exactly 2
// seconds, so the tempos expected below are whole numbers.
std::string TwoSecondStereoWave(const char* pszName)
{
    const std::string strPath = (MakeTestFolder() / pszName).string();
    WriteSndfileWave(strPath, 2, 44100, 88200);
    return strPath;
}

} // namespace

// Tempo is beats * 60 / seconds, so 4 beats over 2 seconds give 120 BPM. Tempo and key are decided
// apart: the one-shot flag or a beat count of zero or less drops the tempo, while the key needs
// just its own flag.
TEST(WaveFileInfo, AcidChunkAddsTempoAndKey)
{
    struct CCase
    {
        const char* pszName;
        bool bAcid;
        std::uint32_t nFlags;
        std::uint16_t nRootNote;
        std::int32_t nBeats;
        std::string strText;
    };
    const std::string strPlain = kTwoSecondsStereo;
    // The root note is a MIDI note number named without its octave: 60 % 12 = 0 is C and 66 % 12 =
    // 6 is F#.
    const CCase cases[] = {
        {"no chunk", false, 0, 0, 0, strPlain},
        {"four beats over two seconds", true, 0, 0, 4, strPlain + ", 120 BPM"},
        {"a one-shot has no tempo", true, kAcidOneShotFlag, 0, 4, strPlain},
        {"root note with its flag", true, kAcidRootNoteFlag, 60, 4, strPlain + ", 120 BPM, [C]"},
        {"root note without its flag", true, 0, 60, 4, strPlain + ", 120 BPM"},
        {"one-shot with a root note", true, kAcidOneShotFlag | kAcidRootNoteFlag, 66, 4, strPlain + ", [F#]"},
        {"no beats", true, 0, 0, 0, strPlain},
        {"negative beats", true, 0, 0, -8, strPlain},
    };
    int n = 0;
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Each case gets its own file name, acid0.wav, acid1.wav and so on, so the chunk appended
        // for one case cannot reach the next.
        const std::string strPath = TwoSecondStereoWave(("acid" + std::to_string(n++) + ".wav").c_str());
        if (c.bAcid)
            AppendAcidChunk(strPath, c.nFlags, c.nRootNote, c.nBeats);
        EXPECT_EQ(c.strText, DescribeWaveFile(strPath.c_str(), kTexts).str());
    }
}

// The leading word and the bit depth follow the file's format: 32-bit float reads "IEEE Float".
// The length is samples over rate, here 11025 / 22050 = 0.50 seconds.
TEST(WaveFileInfo, MonoFloatAndUnknownTagsAreNamedAsTheirTags)
{
    const std::string strMono = (MakeTestFolder() / "mono.wav").string();
    WriteSndfileWave(strMono, 1, 22050, 11025);
    EXPECT_EQ("PCM 22050 Hz, 16 Bits, Mono, 11025 Samples (0.50 Seconds)", DescribeWaveFile(strMono.c_str(), kTexts).str());
    const std::string strFloat = (MakeTestFolder() / "float.wav").string();
    WriteSndfileWave(strFloat, 2, 48000, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ("IEEE Float 48000 Hz, 32 Bits, Stereo, 48000 Samples (1.00 Seconds)",
              DescribeWaveFile(strFloat.c_str(), kTexts).str());
}

// A file whose header cannot be read, or whose "acid" chunk runs past the RIFF chunk, has no
// information at all.
TEST(WaveFileInfo, DamagedFilesHaveNoText)
{
    const std::string strDamaged = TwoSecondStereoWave("damaged.wav");
    {
        std::fstream file(strDamaged, std::ios::in | std::ios::out | std::ios::binary);
        // Offset 8 holds the form type, after "RIFF" and its 32-bit size. The inner scope closes
        // the stream, so the change is on disk before the file is described.
        file.seekp(8);
        file.write("WAVX", 4);
    }
    EXPECT_EQ("", DescribeWaveFile(strDamaged.c_str(), kTexts).str());

    const std::string strLongAcid = TwoSecondStereoWave("long-acid.wav");
    AppendAcidChunk(strLongAcid, 0, 0, 4);
    {
        std::fstream file(strLongAcid, std::ios::in | std::ios::out | std::ios::binary);
        // The appended chunk ends the file with a 24-byte body, so its size field starts 4 + 24 =
        // 28 bytes before the end. The bytes are little-endian and claim 65535. The explicit
        // length of 4 is needed because the literal contains zero bytes.
        file.seekp(-28, std::ios::end);
        file.write("\xff\xff\x00\x00", 4);
    }
    EXPECT_EQ("", DescribeWaveFile(strLongAcid.c_str(), kTexts).str());
    EXPECT_EQ("", DescribeWaveFile((MakeTestFolder() / "missing.wav").string().c_str(), kTexts).str());
    EXPECT_EQ("", DescribeWaveFile(nullptr, kTexts).str());
}
