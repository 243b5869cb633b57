/*
 * Saves a track's clip list to memory and loads it into another track, with files that exist,
 * files that are gone and damaged bytes. The "videos" are plain text, since adding and loading
 * with the check only ask whether the file is there. A missing file is kept as a null clip, while
 * a damaged list fails as a whole.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audioengine/VideoTrack.h"
#include "platform/base/CMemFile.h"

namespace {

// A file that exists, in the test's own configuration folder.
std::string MakeVideoFile(const char* pszName)
{
    const char* pszFolder = std::getenv("TONVALE_CONFIG_DIR");
    const std::filesystem::path path =
        std::filesystem::path(pszFolder ? pszFolder : std::filesystem::temp_directory_path()) /
        pszName;
    std::ofstream(path) << "not really video";
    return path.string();
}

std::vector<BYTE> Saved(const CVideoTrack& track)
{
    CMemFile file;
    EXPECT_EQ(S_OK, track.SaveClips(file));
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    // Saving leaves the position at the end, where nothing would be left to read.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Takes its own copy of the bytes, so one damaged list cannot change another.
HRESULT Load(CVideoTrack& track, std::vector<BYTE> bytes, BOOL bCheckFiles)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    return track.LoadClips(file, bCheckFiles);
}

}   // namespace

TEST(VideoTrack, ClipListRoundTripsAndMissingFilesBecomeNullVideo)
{
    const std::string strHere = MakeVideoFile("here.avi");
    const std::string strGone =
        (std::filesystem::path(strHere).parent_path() / "gone.avi").string();
    CVideoTrack track;
    CVideoClip* pClip = nullptr;
    ASSERT_EQ(S_OK, track.AddClip(strHere.c_str(), &pClip, TRUE));
    pClip->SetTrim(100, 5000);
    ASSERT_EQ(S_OK, track.MoveClip(0, 20000000));
    // With the check a missing file is refused and adds nothing; without it the clip is added, but
    // only GetClipCount(TRUE) counts it.
    EXPECT_EQ(E_FAIL, track.AddClip(strGone.c_str(), nullptr, TRUE));
    ASSERT_EQ(S_OK, track.AddClip(strGone.c_str(), nullptr, FALSE));
    EXPECT_EQ(2, track.GetClipCount(TRUE));
    EXPECT_EQ(1, track.GetClipCount(FALSE));

    CVideoTrack loaded;
    // A result of its own, not a failure: both clips are loaded all the same.
    EXPECT_EQ(CVideoTrack::kMissingVideo, Load(loaded, Saved(track), TRUE));
    ASSERT_EQ(2, loaded.GetClipCount(TRUE));
    EXPECT_EQ(1, loaded.GetClipCount(FALSE));
    EXPECT_STREQ(strHere.c_str(), loaded.GetClip(0)->GetClipFileName());
    EXPECT_EQ(20000000, loaded.GetClip(0)->GetPosition());
    LONGLONG nIn = 0;
    LONGLONG nOut = 0;
    loaded.GetClip(0)->GetTrim(nIn, nOut);
    EXPECT_EQ(100, nIn);
    EXPECT_EQ(5000, nOut);
    EXPECT_TRUE(loaded.GetClip(1)->IsNullVideo());
    // Equal bytes show that the missing clip's entry survives loading and saving unchanged.
    EXPECT_EQ(Saved(track), Saved(loaded));

    CVideoTrack unchecked;
    EXPECT_EQ(S_OK, Load(unchecked, Saved(track), FALSE));
    // Without the check nobody looks for the files, so the missing one counts as a video too.
    EXPECT_EQ(2, unchecked.GetClipCount(FALSE));
}

TEST(VideoTrack, DamagedListFailsAndKeepsTheClips)
{
    CVideoTrack track;
    ASSERT_EQ(S_OK, track.AddClip("a.avi", nullptr, FALSE));
    const std::vector<BYTE> whole = Saved(track);
    std::vector<BYTE> hugeCount = whole;
    // Bytes 4 to 7 hold the clip count, 8 to 11 the first path's length and byte 0 belongs to the
    // version. A huge count or length must fail against the bytes that are there.
    hugeCount[4] = hugeCount[5] = hugeCount[6] = hugeCount[7] = 0xFF;
    std::vector<BYTE> hugePath = whole;
    hugePath[8] = hugePath[9] = hugePath[10] = hugePath[11] = 0xFF;
    std::vector<BYTE> foreign = whole;
    foreign[0] = 9;
    struct CCase { const char* szName; std::vector<BYTE> bytes; };
    const CCase kCases[] = {
        {"empty", {}},
        {"cut in the last trim", std::vector<BYTE>(whole.begin(), whole.end() - 1)},
        {"count past the bytes", hugeCount},
        {"path past the bytes", hugePath},
        {"other version", foreign},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CVideoTrack target;
        // Holds a clip beforehand, to show that loading replaces the list only once all of it has
        // been read.
        ASSERT_EQ(S_OK, target.AddClip("kept.avi", nullptr, FALSE));
        EXPECT_EQ(E_FAIL, Load(target, c.bytes, FALSE));
        ASSERT_EQ(1, target.GetClipCount(TRUE));
        EXPECT_STREQ("kept.avi", target.GetClip(0)->GetClipFileName());
    }
}
