// Compaction: each event rewritten onto one new source that holds only the audio it shows, as
// a PCM file of the depth asked for, and nothing changed when the files cannot be written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sndfile.h>

#include "platform/audioengine/AudDataCompactor.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFileSys.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/Profile.h"
#include "platform/audioengine/tests/AudTestObjects.h"

namespace fs = std::filesystem;

namespace {

// The environment variable must be set before the tests run, because a std::string cannot be built
// from the null that getenv returns otherwise.
std::string CompactorPath(const std::string& strName)
{
    return std::string(std::getenv("TONVALE_CONFIG_DIR")) + "/" + strName;
}

std::string CompactorWaveFolder()
{
    char szFolder[1024] = {};
    CAudFileSys::GetWaveFileDir(szFolder, sizeof szFolder);
    return szFolder;
}

// The directory iterator promises no order, so callers find a new file by searching for its name,
// not by its position in the list.
std::vector<std::string> FolderFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(CompactorWaveFolder()))
        files.push_back(entry.path().string());
    return files;
}

// A stereo event of 1000 frames of a sine-like shape with 400 frames cut out of its middle, so
// that its source holds audio no region shows.
EventPtr CutEvent()
{
    const std::string strPath = CompactorPath("compact-in.wav");
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* pFile = sf_open(strPath.c_str(), SFM_WRITE, &info);
    // 2000 interleaved floats make 1000 stereo frames. The write below counts frames, not floats,
    // hence its 1000.
    std::vector<float> samples(2000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.7f * static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
    sf_writef_float(pFile, samples.data(), 1000);
    sf_close(pFile);
    EventPtr pEvent(CAudEvent::Create());
    EXPECT_TRUE(AudImportAudioFile(strPath.c_str(), 0, pEvent.get()));
    fs::remove(strPath);
    // Takes out frames 300 to 699 and closes the gap, which leaves two regions of 300 frames and a
    // duration of 600.
    EXPECT_TRUE(pEvent->Delete(300, 400));
    return pEvent;
}

// Renders the whole event as interleaved stereo into a zeroed buffer, so that two renderings can
// be compared float by float; 600 frames give 1200 floats.
std::vector<float> EventFrames(const CAudEvent& event)
{
    std::vector<float> out(static_cast<size_t>(event.GetDuration()) * 2);
    AudAddEventFrames(event, 0, static_cast<int>(event.GetDuration()), 2, out.data());
    return out;
}

}   // namespace

TEST(AudDataCompactor, EachEventGetsOneFileOfTheDepthHoldingWhatItShows)
{
    struct CCase
    {
        int nBits;
        BOOL bDither;
        int nSubFormat;
        // Rounding to the nearest step is off by at most half a step; the dithered row is allowed
        // one step more.
        double dMaxError;   // in steps of the depth
    };
    const CCase cases[] = {
        {16, FALSE, SF_FORMAT_PCM_16, 0.5},
        {16, TRUE, SF_FORMAT_PCM_16, 1.5},
        {24, FALSE, SF_FORMAT_PCM_24, 0.5},
    };
    for (const CCase& c : cases) {
        // Tells the rows apart in a failure message: 160 and 161 for 16 bits without and with
        // dither, 240 for 24 bits.
        SCOPED_TRACE(c.nBits * 10 + c.bDither);
        EventPtr pEvent = CutEvent();
        ASSERT_EQ(2, pEvent->GetRegionCount());
        // Both snapshots must be taken before the compactor runs, since it rewrites the event in
        // place and adds to the folder.
        const std::vector<float> before = EventFrames(*pEvent);
        const std::vector<std::string> filesBefore = FolderFiles();

        ASSERT_TRUE(CAudDataCompactor::CreateForBitDepth(c.nBits, c.bDither));
        ASSERT_TRUE(CAudDataCompactor::Write(pEvent.get()));
        ASSERT_TRUE(CAudDataCompactor::Write(pEvent.get()));   // a second time changes nothing
        ASSERT_TRUE(CAudDataCompactor::Close());

        ASSERT_EQ(1, pEvent->GetRegionCount());
        EXPECT_EQ(600, pEvent->GetDuration());
        // The source itself must be 600 frames long. A duration of 600 alone would also fit a
        // region that still pointed into the old 1000 frames.
        EXPECT_EQ(600, CAudSourceStore::Find(pEvent->GetRegion(0).nSourceId)->GetFrameCount());
        const std::vector<float> after = EventFrames(*pEvent);
        ASSERT_EQ(before.size(), after.size());
        // One step of a signed sample on the scale of -1 to 1: 2^-15 for 16 bits and 2^-23 for 24,
        // so the undithered 16-bit row may differ by 2^-16.
        const double dStep = std::ldexp(1.0, 1 - c.nBits);
        for (size_t i = 0; i < after.size(); ++i)
            ASSERT_LE(std::abs(after[i] - before[i]), c.dMaxError * dStep) << i;

        // One new file, of the depth, holding exactly the event's new samples.
        const std::vector<std::string> filesAfter = FolderFiles();
        // Exactly one more file also shows that the repeated Write did not produce a second one.
        ASSERT_EQ(filesBefore.size() + 1, filesAfter.size());
        std::string strNew;
        for (const std::string& strFile : filesAfter)
            if (std::find(filesBefore.begin(), filesBefore.end(), strFile) == filesBefore.end())
                strNew = strFile;
        SF_INFO info{};
        SNDFILE* pFile = sf_open(strNew.c_str(), SFM_READ, &info);
        ASSERT_TRUE(pFile);
        // The mask drops the container type and leaves the sample encoding to compare.
        EXPECT_EQ(c.nSubFormat, info.format & SF_FORMAT_SUBMASK);
        EXPECT_EQ(600, info.frames);
        std::vector<float> fileSamples(1200);
        sf_readf_float(pFile, fileSamples.data(), 600);
        sf_close(pFile);
        // Exact equality is fair here because 16-bit and 24-bit steps both fit a float without
        // rounding. It holds only if the event now carries the quantized samples and not the
        // floats it had before.
        EXPECT_EQ(after, fileSamples);
    }
}

TEST(AudDataCompactor, NothingToWriteSucceedsAndBadRequestsAreRefused)
{
    ASSERT_TRUE(CAudDataCompactor::CreateForBitDepth(16, FALSE));
    EXPECT_FALSE(CAudDataCompactor::CreateForBitDepth(24, FALSE));   // one at a time
    // A bundle takes the same single slot as a bit-depth run, so it is refused while one is open.
    EXPECT_FALSE(CAudDataCompactor::CreateBundle(CompactorPath("x.bun").c_str()));
    EXPECT_TRUE(CAudDataCompactor::Close());
    EXPECT_FALSE(CAudDataCompactor::Close());                         // none open now
    // A refused depth must leave no run open, or the CreateForBitDepth further down would fail as
    // a second one.
    for (const int nBits : {0, 8, 20, 32})
        EXPECT_FALSE(CAudDataCompactor::CreateForBitDepth(nBits, FALSE)) << nBits;

    // An event whose region shows samples this process never held is refused.
    EventPtr pSilent = MakeEvent(100);
    ASSERT_TRUE(CAudDataCompactor::CreateForBitDepth(24, FALSE));
    // Cleared so that the code checked below can only come from this Write.
    AudClearLastError();
    EXPECT_FALSE(CAudDataCompactor::Write(pSilent.get()));
    EXPECT_EQ(AUD_ERR_MISSING_AUDIO, AudGetLastError());
    // The refused event does not end the run; it closes like one that was given nothing.
    EXPECT_TRUE(CAudDataCompactor::Close());
}

// Write accepts both events even though the folder is unusable. The failure shows only at Close,
// which must then leave the events as they were.
TEST(AudDataCompactor, AFolderThatCannotBeWrittenLeavesTheOldAudio)
{
    EventPtr pFirst = CutEvent();
    EventPtr pSecond = CutEvent();
    const std::vector<float> before = EventFrames(*pFirst);
    const int nOldSource = pFirst->GetRegion(0).nSourceId;
    // A plain file stands where the wave folder's parent would have to be, so the folder "sub"
    // cannot be created under it.
    std::ofstream(CompactorPath("compact-plain")) << "x";
    ASSERT_TRUE(WritePrivateProfileString("Aud", "WaveFileDir", CompactorPath("compact-plain/sub").c_str(),
                                          "AUD.INI"));
    ASSERT_TRUE(CAudDataCompactor::CreateForBitDepth(24, FALSE));
    ASSERT_TRUE(CAudDataCompactor::Write(pFirst.get()));
    ASSERT_TRUE(CAudDataCompactor::Write(pSecond.get()));
    AudClearLastError();
    EXPECT_FALSE(CAudDataCompactor::Close());
    EXPECT_EQ(AUD_ERR_WRITE, AudGetLastError());
    // A null value deletes the key, which puts the default wave folder back for the tests that
    // follow. It has to wait until Close has tried the bad one.
    ASSERT_TRUE(WritePrivateProfileString("Aud", "WaveFileDir", nullptr, "AUD.INI"));

    EXPECT_EQ(2, pFirst->GetRegionCount());
    // The region count and source show that the event was not switched over; the sample comparison
    // shows that its old audio can still be read.
    EXPECT_EQ(nOldSource, pFirst->GetRegion(0).nSourceId);
    EXPECT_EQ(before, EventFrames(*pFirst));
    EXPECT_TRUE(CAudDataCompactor::CreateForBitDepth(16, FALSE));   // the failed one ended
    EXPECT_TRUE(CAudDataCompactor::Close());
}
