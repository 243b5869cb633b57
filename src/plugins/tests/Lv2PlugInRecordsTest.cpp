// What a start's plug-in scan remembers of each LV2 plug-in, for plug-ins whose files change
// or go between starts: a plug-in whose library lies outside its bundle is read again when
// only that library changed, and the records of plug-ins no longer installed go.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/tests/EnvOverride.h"
#include "plugins/Lv2ClassId.h"
#include "plugins/Lv2PlugInScan.h"
#include "plugins/Lv2World.h"
#include "plugins/PlugInChecks.h"
#include "plugins/tests/Lv2TestPaths.h"

namespace {

constexpr const char* kOutsideUri = "urn:tonvale:lv2:test:outside-library";
constexpr const char* kOutsideName = "Outside library effect";

// One bundle, the only one on the LV2 path while it lives, whose stereo effect's library lies
// in a folder beside the bundle. The library is never loaded: the scan reads descriptions only.
class OutsideLibraryBundle : public ::testing::Test
{
protected:
    OutsideLibraryBundle()
        : m_root(std::filesystem::path(std::getenv("TONVALE_CONFIG_DIR")) / ("outside-" + std::to_string(getpid()))),
          m_bundle(m_root / "plugins" / "outside.lv2"), m_library(m_root / "libraries" / "outside.so"),
          m_path("LV2_PATH", (m_root / "plugins").c_str())
    {
        std::filesystem::create_directories(m_bundle);
        std::filesystem::create_directories(m_library.parent_path());
        WriteLibrary("first build");
        WriteStereoEffectManifest(m_bundle, kOutsideUri, kOutsideName, "file://" + m_library.string());
    }
    ~OutsideLibraryBundle() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    void WriteLibrary(const char* pszText) const { std::ofstream(m_library) << pszText; }

    // What a start's scan of the LV2 path registers for the effect; empty when it finds none.
    static CLv2PlugInScan::Entry ScanAsNewStart()
    {
        CLv2World world;
        world.LoadSystemPlugins();
        CLv2PlugInScan scan(world);
        scan.Register();
        for (const CLv2PlugInScan::Entry& entry : scan.GetEntries())
            if (entry.strUri == kOutsideUri)
                return entry;
        return {};
    }

    const CLSID m_clsid = Lv2ClassId(kOutsideUri);
    std::filesystem::path m_root;
    std::filesystem::path m_bundle;
    std::filesystem::path m_library;
    CEnvOverride m_path;
};

}   // namespace

TEST_F(OutsideLibraryBundle, AChangedLibraryOutsideTheBundleIsReadAgain)
{
    const CLv2PlugInScan::Entry first = ScanAsNewStart();
    ASSERT_EQ(kOutsideName, first.strName);
    // A record that differs from the description shows whether the next scan read it.
    CPlugInChecks().RememberScan(m_clsid, first.strStamp, static_cast<int>(first.kind), "Remembered name");
    EXPECT_EQ("Remembered name", ScanAsNewStart().strName);

    WriteLibrary("second build, longer");
    EXPECT_EQ(kOutsideName, ScanAsNewStart().strName);
}

TEST_F(OutsideLibraryBundle, TheRecordsOfARemovedPlugInGo)
{
    const CLv2PlugInScan::Entry first = ScanAsNewStart();
    ASSERT_FALSE(first.strStamp.empty());
    int nKind = 0;
    std::string strName;
    ASSERT_TRUE(CPlugInChecks().FindScan(m_clsid, first.strStamp, nKind, strName));

    std::filesystem::remove_all(m_bundle);
    EXPECT_TRUE(ScanAsNewStart().strUri.empty());
    EXPECT_FALSE(CPlugInChecks().FindScan(m_clsid, first.strStamp, nKind, strName));
}
