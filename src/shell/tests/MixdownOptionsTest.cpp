/*
 * Checks how an export is accepted and named: whether a format takes a rate and bit depth, how a
 * chosen name becomes a pattern with a star, and what replaces the star for each bus and side. The
 * naming test creates a file in the config folder, because the listing marks files by looking at
 * the disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "fileio/tests/SeqPtr.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/base/Paths.h"
#include "shell/MixdownOptions.h"
#include "shell/resources.h"

TEST(MixdownOptions, EachFormatTakesOnlyTheRatesItCanEncode)
{
    // A 0 means the format takes the audio; anything else is the string id of the message for the
    // refusal. 24 bits at 44100 Hz gets the rate message too, although only the depth differs from
    // the accepted row.
    struct CCase { int nRate; int nDepth; UINT nWave; UINT nReal; UINT nWindowsMedia; UINT nMp3; };
    const CCase kCases[] = {
        {96000, 16, 0, IDS_EXPORT_REAL_AUDIO_RATE, IDS_EXPORT_WINDOWS_MEDIA_RATE, IDS_EXPORT_MP3_RATE},
        {48000, 16, 0, IDS_EXPORT_REAL_AUDIO_RATE, 0, 0},
        {44100, 16, 0, 0, 0, 0},
        {22050, 8, 0, 0, 0, IDS_EXPORT_MP3_RATE},
        {44100, 24, 0, IDS_EXPORT_REAL_AUDIO_RATE, IDS_EXPORT_WINDOWS_MEDIA_RATE, IDS_EXPORT_MP3_RATE},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.nRate) + " Hz, " + std::to_string(c.nDepth) + " bits");
        EXPECT_EQ(c.nWave, CheckExportFormat(kExportWave, c.nRate, c.nDepth));
        EXPECT_EQ(c.nReal, CheckExportFormat(kExportRealAudio, c.nRate, c.nDepth));
        EXPECT_EQ(c.nWindowsMedia, CheckExportFormat(kExportWindowsMedia, c.nRate, c.nDepth));
        EXPECT_EQ(c.nMp3, CheckExportFormat(kExportMp3, c.nRate, c.nDepth));
    }
}

TEST(MixdownOptions, APatternHasItsStarBeforeTheExtension)
{
    // Only a dot after the last slash or backslash starts an extension, so "/mix.v1/song" gets its
    // star at the end and not inside the folder name.
    const struct { const char* szName; const char* szPattern; } kCases[] = {
        {"/mix/song.wav", "/mix/song*.wav"}, {"/mix.v1/song", "/mix.v1/song*"}, {"C:\\a.b\\take.mp3", "C:\\a.b\\take*.mp3"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CString(c.szPattern), MakeExportPattern(c.szName));
}

// Each file's name carries "-" and the bus's description for a separate source, and "-L" or
// "-R" for a side; the list marks the files that exist.
TEST(MixdownOptions, FileNamesCarryTheBusAndTheSide)
{
    SeqPtr pSeq(CSeq::Create());
    CAudDocument* pAudio = pSeq->GetAudDocument();
    ASSERT_NE(nullptr, pAudio);
    ASSERT_LE(3, pAudio->GetVirtualBusCount());
    pAudio->SetVirtualBusDescription(0, "Drums");
    pAudio->SetVirtualBusDescription(2, "Vox: lead/2");
    const std::string strPattern = GetConfigFolder() + "/mix*.wav";

    CMixdownOptions options;
    // Sources are not separate yet, so the star becomes "-L" alone and the description "Drums" of
    // bus 0 stays out of the name.
    options.nChannelLayout = kExportLeftRight;
    EXPECT_EQ(CString((GetConfigFolder() + "/mix-L.wav").c_str()),
              BuildExportFileName(strPattern.c_str(), pSeq.get(), options, 0, kExportLeftSide));
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // listing looks for it.
    std::ofstream(GetConfigFolder() + "/mix-R.wav") << "x";
    bool bAnyExists = false;
    EXPECT_EQ(CString(("\n     " + GetConfigFolder() + "/mix-L.wav\n (!) " + GetConfigFolder() + "/mix-R.wav").c_str()),
              ListExportFiles(strPattern.c_str(), pSeq.get(), options, bAnyExists));
    EXPECT_TRUE(bAnyExists);

    options.bEachSourceSeparate = 1;
    options.sources = {2};
    // The colon and the slash of "Vox: lead/2" become underscores, as a slash would otherwise
    // split the path; spaces stay.
    EXPECT_EQ(CString((GetConfigFolder() + "/mix-Vox_ lead_2-R.wav").c_str()),
              BuildExportFileName(strPattern.c_str(), pSeq.get(), options, 2, kExportRightSide));
    options.nChannelLayout = kExportStereo;
    EXPECT_EQ(CString(("\n     " + GetConfigFolder() + "/mix-Vox_ lead_2.wav").c_str()),
              ListExportFiles(strPattern.c_str(), pSeq.get(), options, bAnyExists));
    // The flag was still true from the earlier listing, so the listing has to clear it itself.
    EXPECT_FALSE(bAnyExists);
    options.sources.clear();
    EXPECT_EQ(CString(), ListExportFiles(strPattern.c_str(), pSeq.get(), options, bAnyExists)) << "no source, no file";
    // Without a star there is no place for the bus, so the name comes back unchanged even with
    // separate sources.
    EXPECT_EQ(CString("/plain.wav"), BuildExportFileName("/plain.wav", pSeq.get(), options, 0, kExportBothSides));
}
