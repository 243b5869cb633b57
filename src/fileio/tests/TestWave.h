#pragma once
// Test support: wave files written with libsndfile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sndfile.h>

// Writes interleaved stereo float samples at 44100 Hz.
inline void WriteWave(const std::string& strPath, const std::vector<float>& samples)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* pFile = sf_open(strPath.c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(pFile);
    sf_writef_float(pFile, samples.data(), static_cast<sf_count_t>(samples.size() / 2));
    sf_close(pFile);
}
