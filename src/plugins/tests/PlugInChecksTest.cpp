// The effects' checks remembered from one start to the next: an effect is checked again only
// when its files changed, and one that ended the program while checked is not run again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/Guid.h"
#include "platform/base/Registry.h"
#include "platform/base/SettingsKey.h"
#include "plugins/PlugInChecks.h"

namespace {

// Drives CPlugInChecks with a real folder of files and a registry key shared by all cache objects.
// A stamp taken from the folder goes into Check together with the class id, and Check either runs
// the callback or answers with the result remembered for that stamp. Each new CPlugInChecks object
// plays a new start of the program, so a result it returns without running its callback was left
// by an earlier object. The fixture's counter of callback runs tells the two cases apart.
constexpr CLSID kEffect = {0x5E1F0C01, 0x0001, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}};

class PlugInChecks : public ::testing::Test
{
protected:
    // TONVALE_CONFIG_DIR must be set, because a path cannot be built from the null getenv would
    // return. The process id in the folder name keeps test processes running at once apart.
    PlugInChecks()
        : m_folder(std::filesystem::path(std::getenv("TONVALE_CONFIG_DIR")) / ("bundle-" + std::to_string(getpid())))
    {
        // Creates the bundle folder and gui in one call. It has to come before the writes, since
        // ofstream makes files but no folders.
        std::filesystem::create_directories(m_folder / "gui");
        Write("manifest.ttl", "one");
        Write("gui/knob.png", "two");
        CRegKeyBase root(GetVersionedRootPath(), nullptr, TRUE, kHiveCurrentUser);
        // Every test uses the same kEffect, so a result left by an earlier test would otherwise
        // answer the first check of this one.
        RegDeleteTree(root.GetKey(), "Plug-in Checks");
    }
    ~PlugInChecks() override { std::filesystem::remove_all(m_folder); }

    // The temporary stream replaces the old contents and closes at the end of the statement, so a
    // stamp taken next sees the finished file.
    void Write(const char* pszName, const char* pszText) const { std::ofstream(m_folder / pszName) << pszText; }
    std::string Stamp() const { return CPlugInChecks::StampFolder(m_folder.string()); }
    // Checks kEffect through a new cache, as a new start does.
    HRESULT CheckAsNewStart(const std::string& strStamp, HRESULT hrCheck = S_OK)
    {
        CPlugInChecks checks;
        // hrCheck is returned only if the callback runs; a remembered result comes back whatever
        // the caller passed in.
        return checks.Check(kEffect, strStamp, [&](const CLSID&) {
            ++m_nChecks;
            return hrCheck;
        });
    }

    std::filesystem::path m_folder;
    int m_nChecks = 0;
};

TEST_F(PlugInChecks, AnEffectIsCheckedAgainOnlyWhenItsFilesChanged)
{
    const std::string strStamp = Stamp();
    ASSERT_FALSE(strStamp.empty());
    EXPECT_EQ(E_FAIL, CheckAsNewStart(strStamp, E_FAIL));
    EXPECT_EQ(E_FAIL, CheckAsNewStart(strStamp, S_OK)) << "the remembered result";
    EXPECT_EQ(1, m_nChecks);

    // The file grows from 3 to 5 bytes, so it differs in size as well as in content.
    Write("gui/knob.png", "three");
    const std::string strChanged = Stamp();
    EXPECT_NE(strStamp, strChanged);
    EXPECT_EQ(S_OK, CheckAsNewStart(strChanged, S_OK));
    EXPECT_EQ(2, m_nChecks);

    // Without a stamp there is nothing to compare with.
    EXPECT_EQ(S_OK, CheckAsNewStart("", S_OK));
    // The repeat shows that a result without a stamp is not remembered: both calls run, taking the
    // count from 2 to 4.
    EXPECT_EQ(S_OK, CheckAsNewStart("", S_OK));
    EXPECT_EQ(4, m_nChecks);
}

TEST_F(PlugInChecks, TheStampFollowsEveryFileOfTheFolder)
{
    const std::string strStamp = Stamp();
    EXPECT_EQ(strStamp, Stamp());
    // An empty file adds no content, so the stamp can differ only by noticing the file itself; the
    // rename below does the same for its name.
    Write("extra.ttl", "");
    const std::string strAdded = Stamp();
    EXPECT_NE(strStamp, strAdded);
    std::filesystem::rename(m_folder / "extra.ttl", m_folder / "other.ttl");
    EXPECT_NE(strAdded, Stamp());
    EXPECT_EQ("", CPlugInChecks::StampFolder((m_folder / "missing").string()));
}

TEST_F(PlugInChecks, WhatTheScanReadIsKeptWithTheCheckUntilTheFilesChange)
{
    const std::string strStamp = Stamp();
    CPlugInChecks checks;
    // Sentinel value: a lookup that finds nothing must leave nKind at 7.
    int nKind = 7;
    std::string strName = "unchanged";
    EXPECT_FALSE(checks.FindScan(kEffect, strStamp, nKind, strName));
    EXPECT_EQ(7, nKind);
    checks.RememberScan(kEffect, strStamp, 1, "Chorus");
    // Scan and check results share a class id and stamp. Storing the check after the scan must not
    // drop the scan, and the last call of this block shows the check survived too.
    EXPECT_EQ(E_FAIL, CheckAsNewStart(strStamp, E_FAIL));
    ASSERT_TRUE(CPlugInChecks().FindScan(kEffect, strStamp, nKind, strName));
    EXPECT_EQ(1, nKind);
    EXPECT_EQ("Chorus", strName);
    EXPECT_EQ(E_FAIL, CheckAsNewStart(strStamp, S_OK));

    Write("manifest.ttl", "new version");
    const std::string strChanged = Stamp();
    EXPECT_FALSE(checks.FindScan(kEffect, strChanged, nKind, strName));
    // Remembering a scan under the new stamp must not carry the old E_FAIL along, or the next
    // check would return it instead of running.
    checks.RememberScan(kEffect, strChanged, 2, "Chorus 2");
    EXPECT_EQ(S_OK, CheckAsNewStart(strChanged, S_OK)) << "the old result went with the old files";
    EXPECT_EQ(2, m_nChecks);
}

// The mark a check leaves while it runs is what a check that crashed the program leaves.
TEST_F(PlugInChecks, AnEffectThatEndedTheProgramWhileCheckedIsNotRunAgain)
{
    const std::string strStamp = Stamp();
    CPlugInChecks checks;
    // The inner check runs while the outer one is unfinished, so it meets the mark and gets
    // E_ABORT without calling its callback. The outer callback does not count itself, hence 0
    // below.
    checks.Check(kEffect, strStamp, [&](const CLSID&) {
        EXPECT_EQ(E_ABORT, CheckAsNewStart(strStamp, S_OK));
        return S_OK;
    });
    EXPECT_EQ(0, m_nChecks);
    // Its files replaced, it is checked again.
    Write("manifest.ttl", "fixed");
    EXPECT_EQ(S_OK, CheckAsNewStart(Stamp(), S_OK));
    EXPECT_EQ(1, m_nChecks);
}

TEST_F(PlugInChecks, AnotherBuildOfTheProgramChecksEverythingAgain)
{
    const std::string strStamp = Stamp();
    CheckAsNewStart(strStamp, E_FAIL);
    // Only the stored program identity changes here; the stamp stays the same, so the second run
    // of the check is due to the build alone.
    CRegKeyBase(GetVersionedRootPath(), "Plug-in Checks", FALSE, kHiveCurrentUser).SetString("Program", "an older build");
    EXPECT_EQ(S_OK, CheckAsNewStart(strStamp, S_OK));
    EXPECT_EQ(2, m_nChecks);
}

} // namespace
