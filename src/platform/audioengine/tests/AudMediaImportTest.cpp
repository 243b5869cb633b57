// Media files libsndfile leaves to FFmpeg's decoders (ASF with Windows Media Audio) and MPEG
// audio, made in the test with lame and ffmpeg from a wave file libsndfile writes, import to
// events of the file's length and channels; a damaged file changes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/audioengine/tests/AudTestObjects.h"
#include "platform/audioengine/tests/SndfileWave.h"

namespace {

constexpr int kMediaRate = 44100;
constexpr int kMediaFrames = 44100;

std::string MediaPath(const std::string& strName)
{
    return std::string(std::getenv("TONVALE_CONFIG_DIR")) + "/" + strName;
}

}   // namespace

TEST(AudMediaImport, EncodedFilesImportAtTheirLengthAndChannels)
{
    struct CCase
    {
        const char* pszName;
        int nChannels;
        const char* pszCommand;   // %in and %out are the wave file and the file made
    };
    const CCase cases[] = {
        {"stereo.mp3", 2, "lame --quiet -b 128 %in %out"},
        {"mono.mp3", 1, "lame --quiet -m m -b 64 %in %out"},
        {"stereo.asf", 2, "ffmpeg -loglevel error -y -i %in -c:a wmav2 -b:a 128k -f asf %out"},
        {"mono.asf", 1, "ffmpeg -loglevel error -y -i %in -c:a wmav2 -b:a 64k -f asf %out"},
        {"stereo.mpg", 2, "ffmpeg -loglevel error -y -i %in -c:a mp2 -b:a 192k -f mpeg %out"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::string strWave = MediaPath(std::string("source-") + std::to_string(c.nChannels) + ".wav");
        WriteSndfileWave(strWave, c.nChannels, kMediaRate, kMediaFrames);
        const std::string strOut = MediaPath(c.pszName);
        std::string strCommand = c.pszCommand;
        strCommand.replace(strCommand.find("%in"), 3, "'" + strWave + "'");
        strCommand.replace(strCommand.find("%out"), 4, "'" + strOut + "'");
        ASSERT_EQ(0, std::system(strCommand.c_str())) << strCommand;

        EventPtr pEvent(CAudEvent::Create());
        ASSERT_TRUE(AudImportAudioFile(strOut.c_str(), kMediaRate, pEvent.get()));
        EXPECT_EQ(c.nChannels, pEvent->GetInterleave());
        // Encoders add their delay and pad to whole frames of their own.
        EXPECT_NEAR(kMediaFrames, pEvent->GetDuration(), 4096);
        std::vector<SHORT> samples(static_cast<size_t>(pEvent->GetDuration()) * c.nChannels);
        ASSERT_TRUE(pEvent->GetWaveDataShort(0, pEvent->GetDuration(), samples.data()));
        // The first channel held a quarter of full scale throughout; lossy encoders let it
        // drift (lame filters out what does not change), but it is still there.
        EXPECT_GT(samples[samples.size() / 2 / c.nChannels * c.nChannels], 4000);
    }
}

TEST(AudMediaImport, ADamagedFileGivesTheEnginesErrorAndChangesNothing)
{
    struct CCase
    {
        const char* pszName;
        std::string bytes;
        int nStatus;
    };
    const CCase cases[] = {
        {"noise.asf", std::string(4000, '\x5a'), AUD_ERR_READ},
        {"empty.mp3", std::string(), AUD_ERR_READ},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::string strPath = MediaPath(c.pszName);
        std::ofstream(strPath, std::ios::binary) << c.bytes;
        EventPtr pEvent(CAudEvent::Create());
        AudClearLastError();
        EXPECT_FALSE(AudImportAudioFile(strPath.c_str(), kMediaRate, pEvent.get()));
        EXPECT_EQ(c.nStatus, AudGetLastError());
        EXPECT_EQ(0, pEvent->GetRegionCount());
    }
}
