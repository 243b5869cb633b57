#pragma once
// Test support: audio files of a chosen layout written with libsndfile, a ramp per channel so
// that the channels can be told apart after import.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sndfile.h>

// The interleaved frames of nChannels at nRate in nFormat.
inline void WriteSndfileSamples(const std::string& strPath, int nChannels, int nRate, const std::vector<float>& samples,
                                int nFormat)
{
    SF_INFO info{};
    info.samplerate = nRate;
    info.channels = nChannels;
    info.format = nFormat;
    SNDFILE* pFile = sf_open(strPath.c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(pFile) << sf_strerror(nullptr);
    const sf_count_t nFrames = static_cast<sf_count_t>(samples.size()) / nChannels;
    EXPECT_EQ(nFrames, sf_writef_float(pFile, samples.data(), nFrames));
    sf_close(pFile);
}

// nFrames frames of nChannels at nRate in nFormat (default 16-bit WAV); channel c holds
// (c + 1) * 0.25 throughout.
inline void WriteSndfileWave(const std::string& strPath, int nChannels, int nRate, int nFrames,
                             int nFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_16)
{
    std::vector<float> samples(static_cast<std::size_t>(nFrames) * nChannels);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i % nChannels + 1) * 0.25f;
    WriteSndfileSamples(strPath, nChannels, nRate, samples, nFormat);
}
