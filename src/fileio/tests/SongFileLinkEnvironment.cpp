// The tests read and write songs through CSeq::ReadFile and CSeq::WriteFile, as the program does
// once it has installed the file library's link at start-up.
#include <gtest/gtest.h>

#include "fileio/SongFile.h"

namespace {

class CSongFileLinkEnvironment final : public testing::Environment
{
public:
    void SetUp() override { InstallSongFileLink(); }
};

[[maybe_unused]] testing::Environment* const g_pSongFileLinkEnvironment =
    testing::AddGlobalTestEnvironment(new CSongFileLinkEnvironment);

}   // namespace
