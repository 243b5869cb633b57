/*
 * Tests matching the SoundFont device to a port and loading a project's SoundFonts into its banks.
 * A fake host supplies port names and collects warnings, a fake device list stands in for the
 * card, and real files in a scratch folder under the configuration folder act as fonts. The tests
 * start the service on a device, load a project by path, then check three places for the outcome:
 * the device's banks, the paths stored in the sequence, and the instrument and patch name lists.
 * The service works on shared state, so the fixture shuts it down after each test while the
 * devices still exist.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "instruments/InstrMgrHost.h"
#include "instruments/InstrumentMap.h"
#include "instruments/Instruments.h"
#include "instruments/NameLists.h"
#include "model/Seq.h"
#include "platform/base/Paths.h"
#include "platform/seqdriver/GmSynth.h"
#include "plugins/GmSynthSoundFonts.h"
#include "plugins/SoundFontBanks.h"
#include "plugins/tests/FakeSoundFontDevices.h"

namespace {

namespace fs = std::filesystem;

// Lets unique_ptr give the sequence back through CSeq::Destroy, the counterpart of the
// CSeq::Create in SetUp.
struct CSeqDestroyer
{
    void operator()(CSeq* p) const { CSeq::Destroy(p); }
};

class SoundFontBanksTest : public testing::Test
{
protected:
    // The host is set before the tests start the service, since matching needs its port names.
    // Device 1 and port 1 share the name "SF Card"; port 2 differs from it in case alone, so a
    // match at port 1 shows that the first candidate wins.
    void SetUp() override
    {
        RegisterPluginsResources();
        InitInstrumentDefinitions();
        SetInstrMgrHost(&m_host);
        m_host.ports = {"Out A", "SF Card", "sf card"};
        m_devices.names = {"Other", "SF Card"};
        m_pSeq.reset(CSeq::Create());
        m_folder = fs::path(GetConfigFolder()) / "soundfonts";
        // Fonts left by an earlier test would otherwise be found beside the project, as the tests
        // reuse the names Song and Kit.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // The search folders outlast a test, and one test below sets its own, so they are emptied
        // here.
        SetSoundFontSearchFolders("");
    }
    // Runs before the fixture's members are destroyed, so m_devices and m_host still exist while
    // the service shuts down. The instrument definitions go last, after the shutdown.
    void TearDown() override
    {
        SoundFontShutdown();
        SetInstrMgrHost(nullptr);
        FreeInstrumentDefinitions();
    }

    // Creates missing folders, writes the content and returns the path as the tests expect to see
    // it in a bank. The stream is a temporary, so the file is closed and complete on return. The
    // fake device takes the default content and refuses "not a font".
    std::string MakeFont(const fs::path& path, const char* pszContent = "SF")
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << pszContent << "\n";
        return path.string();
    }
    // The instrument the service makes for the device, looked up by its fixed title; null while no
    // bank is loaded.
    static CInstrument* DeviceInstrument()
    {
        CInstrument* pInstrument = nullptr;
        return FindInstrument(kSoundFontInstrumentTitle, &pInstrument) ? pInstrument : nullptr;
    }
    static BOOL HasPatchList(const char* pszTitle) { return FindNameList(*GetPatchNameLists(), pszTitle); }

    CPortsHost m_host;
    CFakeSoundFontDevices m_devices;
    std::unique_ptr<CSeq, CSeqDestroyer> m_pSeq;
    fs::path m_folder;
};

// The device is matched to the first port of its name; before that there is none.
TEST_F(SoundFontBanksTest, TheFirstPortOfTheDevicesNameIsMatched)
{
    // 0xFFFF is the id for no device. A start without a device list fails and leaves it so.
    EXPECT_EQ(0xFFFF, SoundFontDeviceId());
    EXPECT_FALSE(SoundFontStartup(nullptr));
    EXPECT_EQ(0xFFFF, SoundFontDeviceId());
    ASSERT_TRUE(SoundFontStartup(&m_devices));
    EXPECT_EQ(1, SoundFontDeviceId());
    EXPECT_EQ(1, SoundFontDevicePort());
    // Device 1, the one matched above, now refuses to open, so matching again must fail and also
    // drop the earlier match.
    m_devices.nRefusesToOpen = 1;
    EXPECT_FALSE(SoundFontMatchDevice());
    EXPECT_EQ(0xFFFF, SoundFontDeviceId());
}

// A project without assignments plays the file beside it in bank 1, and the device's patch
// names become the instrument on every channel of the port; releasing takes both away.
TEST_F(SoundFontBanksTest, TheFileBesideTheProjectLoadsIntoBankOne)
{
    // The font shares its stem with Song.WRK, and m_pSeq has no bank assigned, so the load falls
    // back to this file.
    const std::string strFont = MakeFont(m_folder / "Song.SF2");
    ASSERT_TRUE(SoundFontStartup(&m_devices));
    ASSERT_TRUE(SoundFontLoadProject((m_folder / "Song.WRK").c_str(), m_pSeq.get()));
    EXPECT_EQ(strFont, m_devices.banks[1]);
    CString strStored;
    // The fallback is also written into the sequence as the assignment of bank 1.
    ASSERT_TRUE(m_pSeq->GetSoundFontForBank(1, strStored));
    EXPECT_EQ(strFont, strStored.str());
    CInstrument* pInstrument = DeviceInstrument();
    ASSERT_NE(nullptr, pInstrument);
    EXPECT_TRUE(pInstrument->IsTransient());
    EXPECT_EQ(IInstrument::BankSelController0, pInstrument->GetBankSelMethod());
    for (int nChannel = 0; nChannel < 16; ++nChannel)
        EXPECT_EQ(pInstrument, GetAssignedInstrument(1, nChannel));
    CNameList* pList = pInstrument->GetPatchNames(1);
    EXPECT_STREQ("SF: Song", pList->GetTitle());
    EXPECT_STREQ("Preset 1", pList->FormatName(1));
    EXPECT_TRUE(pList->IsTransient());
    // The list from GetPatchNames comes with a reference. It is given back before the project is
    // released, as the list is expected to be gone afterwards.
    pList->Release();
    EXPECT_TRUE(m_host.warnings.empty());

    SoundFontReleaseProject(m_pSeq.get());
    EXPECT_TRUE(m_devices.banks.empty());
    EXPECT_EQ(nullptr, DeviceInstrument());
    EXPECT_FALSE(HasPatchList("SF: Song"));
    // Once the device's instrument is gone, its channels fall back to the default instrument.
    EXPECT_EQ(GetDefaultInstrument(), GetAssignedInstrument(1, 0));
    EXPECT_EQ(nullptr, SoundFontCurrentSeq());
}

// Stored paths are found again where the project moved, or by name in a search folder; a file
// found nowhere is skipped without a message, and a file that is no SoundFont shows why.
TEST_F(SoundFontBanksTest, MovedFilesAreFoundAgainAndLostOnesAreSkipped)
{
    const std::string strKit = MakeFont(m_folder / "moved" / "fonts" / "Kit.sf2");
    const std::string strFar = MakeFont(m_folder / "library" / "Far.sf2");
    MakeFont(m_folder / "moved" / "Bad.sf2", "not a font");
    // The first of the two folders does not exist, so the search has to go on to the library
    // folder.
    SetSoundFontSearchFolders(("/nonexistent;" + (m_folder / "library").string()).c_str());
    // The four banks take different ways: 1 is relative with a backslash and resolves against the
    // project's folder, 2 is found by file name in the library, 3 is found nowhere, and 4 exists
    // but holds no font.
    m_pSeq->SetSoundFontForBank(1, "fonts\\Kit.sf2");
    m_pSeq->SetSoundFontForBank(2, "/old/place/Far.sf2");
    m_pSeq->SetSoundFontForBank(3, "/old/place/Lost.sf2");
    m_pSeq->SetSoundFontForBank(4, "Bad.sf2");
    ASSERT_TRUE(SoundFontStartup(&m_devices));
    ASSERT_TRUE(SoundFontLoadProject((m_folder / "moved" / "Song.WRK").c_str(), m_pSeq.get()));
    EXPECT_EQ(strKit, m_devices.banks[1]);
    EXPECT_EQ(strFar, m_devices.banks[2]);
    EXPECT_FALSE(m_devices.banks.contains(3));
    EXPECT_FALSE(m_devices.banks.contains(4));
    // Exactly one message is expected, the one for Bad.sf2 in bank 4; Lost.sf2 in bank 3 adds
    // none.
    EXPECT_EQ(std::vector<std::string>{"Invalid pathname."}, m_host.warnings);
    CString strStored;
    // The path of a lost file stays in the sequence unchanged, so saving the project does not lose
    // the assignment.
    ASSERT_TRUE(m_pSeq->GetSoundFontForBank(3, strStored));
    EXPECT_STREQ("/old/place/Lost.sf2", strStored);
    EXPECT_TRUE(HasPatchList("SF: Kit"));
    EXPECT_TRUE(HasPatchList("SF: Far"));
}

// After the device set-up changed the device is matched again and the banks come back.
TEST_F(SoundFontBanksTest, RematchReloadsTheCurrentProjectsBanks)
{
    MakeFont(m_folder / "Song.SF2");
    ASSERT_TRUE(SoundFontStartup(&m_devices));
    ASSERT_TRUE(SoundFontLoadProject((m_folder / "Song.WRK").c_str(), m_pSeq.get()));
    // With one port left the card moves from port 1 to port 0, so the match, the bank and the
    // channel assignments all have to follow.
    m_host.ports = {"SF Card"};
    SoundFontRematch();
    EXPECT_EQ(1, m_devices.nClosed);
    EXPECT_EQ(0, SoundFontDevicePort());
    EXPECT_TRUE(m_devices.banks.contains(1));
    CInstrument* pInstrument = DeviceInstrument();
    ASSERT_NE(nullptr, pInstrument);
    EXPECT_EQ(pInstrument, GetAssignedInstrument(0, 15));
    // Unloading a single bank also removes the patch name list made for it.
    SoundFontUnloadBank(1);
    EXPECT_FALSE(m_devices.banks.contains(1));
    EXPECT_FALSE(HasPatchList("SF: Song"));
}

// The built-in synth as the device: the General MIDI SoundFont beside the project plays in
// bank 1 and names its presets there.
TEST_F(SoundFontBanksTest, TheBuiltInSynthLoadsTheProjectsSoundFont)
{
    // Without a readable system font there is nothing to load, so the test is skipped rather than
    // failed.
    if (access(CGmSynth::DefaultSoundFont(), R_OK) != 0)
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    CGmSynth synth(false, CGmSynth::DefaultSoundFont());
    CGmSynthSoundFonts devices(&synth);
    // The synth's own output name stands at port 1, so the service matches it by name as it would
    // a card.
    m_host.ports = {"Out A", synth.GetOutputName(0)};
    // A link gives the font the project's stem without copying the file.
    fs::create_symlink(CGmSynth::DefaultSoundFont(), m_folder / "Song.SF2");
    ASSERT_TRUE(SoundFontStartup(&devices));
    ASSERT_TRUE(SoundFontLoadProject((m_folder / "Song.WRK").c_str(), m_pSeq.get()));
    EXPECT_TRUE(synth.HasBankFile(1));
    CInstrument* pInstrument = DeviceInstrument();
    ASSERT_NE(nullptr, pInstrument);
    CNameList* pList = pInstrument->GetPatchNames(1);
    EXPECT_STREQ("SF: Song", pList->GetTitle());
    EXPECT_EQ(synth.GetPresetName(1, 0), pList->GetName(0).str());
    EXPECT_FALSE(pList->GetName(0).IsEmpty());
    pList->Release();
    // The two refusals differ: a missing file is a bad path, while bank 0 is a bad bank even with
    // a readable font.
    EXPECT_EQ(kSoundFontInvalidPath, devices.LoadBank(0, 2, "/nonexistent/none.sf2"));
    EXPECT_EQ(kSoundFontInvalidBank, devices.LoadBank(0, 0, CGmSynth::DefaultSoundFont()));
    SoundFontReleaseProject(m_pSeq.get());
    EXPECT_FALSE(synth.HasBankFile(1));
    SoundFontShutdown();   // before the synth and its devices go
}

}   // namespace
