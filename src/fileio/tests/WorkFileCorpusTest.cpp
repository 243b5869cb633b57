// Replays the fuzzing corpus (files our writer made, and every input that once failed) through
// the loader: each must load or fail with a status, never crash or hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "WorkFileBytes.h"
#include "fileio/WorkFileStatus.h"

TEST(WorkFileCorpus, EveryFileLoadsOrFailsWithAStatus)
{
    int nFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZK_FILEIO_CORPUS_DIR)) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SeqPtr pSeq = NewSeq();
        const int nStatus = LoadBytes(pSeq.get(), bytes);
        EXPECT_TRUE(nStatus >= 0 && nStatus <= kWfOk);
        // A song that loaded saves again.
        if (IsWorkFileSuccess(nStatus) && pSeq->GetFileKind() == 0) {
            int nSaved = 0;
            SaveBytes(pSeq.get(), &nSaved);
            EXPECT_EQ(kWfOk, nSaved);
        }
        ++nFiles;
    }
    EXPECT_GT(nFiles, 0);
}
