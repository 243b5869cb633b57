// The details the import dialog shows of a wave file, from files made here.
#include "audio/WaveFileDetails.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audioengine/tests/SndfileWave.h"
#include "platform/base/tests/TestFolder.h"

namespace {

constexpr const char* kUnknown = "Неизвестно";
constexpr const char* kFormat = "%ld Hz, %d бит, %s";
constexpr const char* kLength = "%ld прмеры (%ld.%.02d секунд)";

CWaveFileDetails Details(const std::string& strPath)
{
    return ReadWaveFileDetails(strPath.c_str(), kUnknown, kFormat, kLength, "Mono", "Stereo");
}

void Put(std::vector<char>& bytes, std::uint32_t nValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        bytes.push_back(static_cast<char>(nValue >> (8 * i)));
}

// A RIFF wave file of format tag nTag with nDataBytes of data, written byte by byte so that
// its fields may be ones no encoder would write.
std::string HandMadeWave(const char* pszName, std::uint16_t nTag, std::uint16_t nChannels, std::uint32_t nRate,
                         std::uint16_t nBits, std::uint32_t nDataBytes)
{
    std::vector<char> bytes = {'R', 'I', 'F', 'F'};
    Put(bytes, 4 + 8 + 16 + 8 + nDataBytes, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(bytes, 16, 4);
    Put(bytes, nTag, 2);
    Put(bytes, nChannels, 2);
    Put(bytes, nRate, 4);
    Put(bytes, nRate * nChannels * nBits / 8, 4);
    Put(bytes, nChannels * nBits / 8, 2);
    Put(bytes, nBits, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    Put(bytes, nDataBytes, 4);
    bytes.resize(bytes.size() + nDataBytes);
    const std::string strPath = (MakeTestFolder() / pszName).string();
    std::ofstream(strPath, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return strPath;
}

} // namespace

TEST(WaveFileDetails, FormatAndLengthOfWaveFiles)
{
    const std::string strStereo = (MakeTestFolder() / "stereo.wav").string();
    WriteSndfileWave(strStereo, 2, 44100, 66150);
    CWaveFileDetails details = Details(strStereo);
    EXPECT_STREQ("PCM", details.strFormatName.c_str());
    EXPECT_STREQ("44100 Hz, 16 бит, Stereo", details.strFormat.c_str());
    EXPECT_STREQ("66150 прмеры (1.50 секунд)", details.strLength.c_str());

    const std::string strFloat = (MakeTestFolder() / "float.wav").string();
    WriteSndfileWave(strFloat, 1, 22050, 2205, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    details = Details(strFloat);
    EXPECT_STREQ("IEEE Float", details.strFormatName.c_str());
    EXPECT_STREQ("22050 Hz, 32 бит, Mono", details.strFormat.c_str());
    EXPECT_STREQ("2205 прмеры (0.10 секунд)", details.strLength.c_str());
}

// A rate of 0 counts as 1; bits of 0 make frames of one byte; an unknown tag shows the unknown
// text but still the lines.
TEST(WaveFileDetails, OddFieldsAreTakenSafely)
{
    CWaveFileDetails details = Details(HandMadeWave("zero-rate.wav", 1, 1, 0, 8, 3));
    EXPECT_STREQ("0 Hz, 8 бит, Mono", details.strFormat.c_str());
    EXPECT_STREQ("3 прмеры (3.00 секунд)", details.strLength.c_str());
    details = Details(HandMadeWave("odd-tag.wav", 0x7777, 2, 8000, 0, 8000));
    EXPECT_STREQ(kUnknown, details.strFormatName.c_str());
    EXPECT_STREQ("8000 прмеры (1.00 секунд)", details.strLength.c_str());
}

// Files that are not RIFF wave files have no details.
TEST(WaveFileDetails, OtherFilesShowTheUnknownText)
{
    const std::filesystem::path folder = MakeTestFolder();
    const std::string strAiff = (folder / "sound.aiff").string();
    WriteSndfileWave(strAiff, 1, 44100, 100, SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
    for (const std::string& strPath : {strAiff, (folder / "missing.wav").string()}) {
        SCOPED_TRACE(strPath);
        const CWaveFileDetails details = Details(strPath);
        EXPECT_STREQ(kUnknown, details.strFormatName.c_str());
        EXPECT_TRUE(details.strFormat.IsEmpty());
        EXPECT_TRUE(details.strLength.IsEmpty());
    }
}
