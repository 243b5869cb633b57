// Replays the wave reader's fuzzing corpus (waves we made and every input that once failed):
// each file is read or refused, never a crash; the seeds named "good-*" are read whole, among them
// the waves the program writes (16- and 24-bit PCM and 32-bit float, mono and stereo).
#include <gtest/gtest.h>

#include "audio/tests/WaveReaderFuzzInput.h"
#include "platform/testing/Corpus.h"

TEST(WaveReaderCorpus, EveryFileIsReadOrRefused)
{
    const std::vector<CCorpusFile> files = ReadCorpus("src/audio/tests/wave-reader-corpus");
    for (const CCorpusFile& file : files) {
        SCOPED_TRACE(file.strName);
        const int nRead = RunWaveReaderFuzzInput(file.bytes.data(), file.bytes.size());
        if (file.strName.starts_with("good-")) {
            EXPECT_EQ(1, nRead);
        }
    }
    EXPECT_GT(files.size(), 3u);
}
