/*
 * Checks that bitmaps survive reading and storing unchanged, that damaged data is refused, and
 * that one file loaded twice is held as a single image. The test data is built in memory: a good
 * file is read with ReadStored, written back through a memory file and compared byte for byte, or
 * patched field by field to make the damaged cases. Only the sharing test touches the disk, with a
 * temporary file that it removes itself.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "panels/SharedBitmap.h"
#include "panels/tests/BitmapBytes.h"
#include "panels/tests/PanelBodyBytes.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CMemFile.h"

namespace {

// A failed write is recorded but does not stop the test, so the caller still compares whatever
// bytes were written.
std::string Stored(const CSharedBitmap& bitmap)
{
    CMemFile file;
    EXPECT_TRUE(bitmap.Write(file));
    return FileBytes(file);
}

TEST(SharedBitmapTest, EveryDepthComesBackAsTheSameFile)
{
    // A width of 5 needs padding at every depth, since bitmap rows end on four bytes: 5 bits, 20
    // bits, 5 bytes and 15 bytes of pixels.
    for (int nBits : {1, 4, 8, 24}) {
        SCOPED_TRACE("bits " + std::to_string(nBits));
        const std::string file = MakeBitmapFile(nBits, 5, 3);
        CSharedBitmap bitmap;
        ASSERT_TRUE(bitmap.ReadStored(file));
        EXPECT_EQ(5, bitmap.GetWidth());
        EXPECT_EQ(3, bitmap.GetHeight());
        EXPECT_EQ(file, Stored(bitmap));
    }
}

TEST(SharedBitmapTest, TheEmptyFormIsTheWordZero)
{
    CSharedBitmap bitmap;
    EXPECT_EQ(std::string(2, '\0'), Stored(bitmap));
    // Reading the empty form succeeds although no image results, so callers must ask HasImage as
    // well.
    ASSERT_TRUE(bitmap.ReadStored(std::string(2, '\0')));
    EXPECT_FALSE(bitmap.HasImage());
}

// One overwrite in a bitmap file: nAt counts bytes from the start of the file, and nSize is the
// field's width in bytes.
struct CFieldEdit
{
    std::size_t nAt;
    std::uint32_t nValue;
    int nSize;
};

std::string Edited(std::string bytes, std::initializer_list<CFieldEdit> edits)
{
    for (const CFieldEdit& edit : edits) {
        std::string field;
        AppendLe(field, edit.nValue, edit.nSize);
        // The field replaces as many bytes as it has, so later offsets stay valid and several
        // edits can be combined.
        bytes.replace(edit.nAt, static_cast<std::size_t>(edit.nSize), field);
    }
    return bytes;
}

TEST(SharedBitmapTest, DamagedFilesAreRefused)
{
    const std::string good = MakeBitmapFile(8, 4, 4);
    const struct
    {
        const char* pszWhat;
        std::string bytes;
    } cases[] = {
        {"core header", Edited(good, {{14, 12, 4}})},
        {"not BM", Edited(good, {{0, 0x4141, 2}})},
        {"huge colour count", Edited(good, {{46, 0x40000000, 4}})},
        {"pixel offset outside", Edited(good, {{10, 0x7FFFFFF0, 4}})},
        {"pixel offset inside the table", Edited(good, {{10, 20, 4}})},
        {"taller than the rows", Edited(good, {{22, 1000, 4}})},
        {"huge width", Edited(good, {{18, 0x7FFFFFFF, 4}})},
        {"RLE size past the end", Edited(good, {{30, 1, 4}, {34, 100000, 4}})},
        // Run-length data this short can claim any size: the size alone must be sane.
        {"RLE at the largest size", Edited(good, {{18, 0x7FFFFFFF, 4}, {22, 0x7FFFFFFF, 4}, {30, 1, 4}})},
        {"RLE wider than any screen", Edited(good, {{18, 40000, 4}, {30, 1, 4}})},
        {"RLE of too many pixels", Edited(good, {{18, 16000, 4}, {22, 16000, 4}, {30, 1, 4}})},
        {"bit fields", Edited(good, {{30, 3, 4}})},
        {"cut short", good.substr(0, good.size() - 1)},
        {"one byte", std::string(1, 'B')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CSharedBitmap bitmap;
        EXPECT_FALSE(bitmap.ReadStored(c.bytes));
        EXPECT_FALSE(bitmap.HasImage());
    }
}

TEST(SharedBitmapTest, OneFileLoadedTwiceIsOneImage)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("shared-bitmap-" + std::to_string(::getpid()) + ".bmp");
    ASSERT_TRUE(WriteFileAtomically(path.string(), MakeBitmapFile(4, 7, 2)));
    CSharedBitmap first;
    CSharedBitmap second;
    ASSERT_TRUE(first.LoadFromFile(path.string()));
    ASSERT_TRUE(second.LoadFromFile(path.string()));
    // Both loads are done, so the images must live on without the file; the last load below also
    // relies on its being gone.
    std::filesystem::remove(path);
    EXPECT_TRUE(first.IsSameImage(second));
    EXPECT_EQ(2, first.GetShareCount());

    second.Reset();
    EXPECT_FALSE(second.HasImage());
    EXPECT_EQ(1, first.GetShareCount());
    EXPECT_EQ(7, first.GetWidth());

    CSharedBitmap missing;
    EXPECT_FALSE(missing.LoadFromFile(path.string()));
}

}   // namespace
