/*
 * Checks the stored form of a panel by assembling the expected bytes by hand, and by reading good,
 * edited and cut bodies back. Small helpers make tags, 32-bit numbers and bare bodies, which go
 * through the memory-file functions shared with the fuzz target. One large sample panel serves the
 * round trip, damage and whole-file tests, so changing its password or tracks moves the offsets
 * the damage test computes. Further tests save real files in a temporary folder and replay the
 * stored fuzz inputs.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/PanelChunks.h"
#include "panels/WidgetRecord.h"
#include "panels/resources.h"
#include "panels/tests/BitmapBytes.h"
#include "panels/tests/PanelBodyBytes.h"
#include "panels/tests/PanelFileFuzzInput.h"
#include "panels/tests/PanelTestSupport.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Guid.h"
#include "platform/base/MessageBox.h"
#include "platform/resources/Resources.h"
#include "platform/testing/Corpus.h"

namespace {

// A bad literal is reported with EXPECT_TRUE, because the ASSERT macros return without a value and
// cannot be used in a function that returns a string.
std::string GuidBytes(const char* pszGuid)
{
    GUID guid;
    EXPECT_TRUE(GuidFromString(pszGuid, guid));
    std::string bytes(16, '\0');
    GuidToBytes(guid, reinterpret_cast<BYTE*>(bytes.data()));
    return bytes;
}

// Lengths, counts and header fields are stored as four bytes, lowest first, so 237 becomes ED 00
// 00 00.
std::string Dword(std::uint32_t n)
{
    std::string bytes;
    AppendLe(bytes, n, 4);
    return bytes;
}

// A body: an empty password, the header with the follow mode, customized flag and N, the
// track indexes, then whatever follows.
std::string AssembledBody(const std::vector<std::uint32_t>& tracks, BOOL bCustomized,
                          const std::string& strTail = {})
{
    // The header is 88 bytes, with the track count in its last four, at 84. Each replace swaps
    // four bytes for four, so the size and the later offsets do not shift.
    std::string header(CPanel::kHeaderSize, '\0');
    header.replace(48, 4, Dword(1));
    header.replace(52, 4, Dword(bCustomized ? 1 : 0));
    header.replace(84, 4, Dword(static_cast<std::uint32_t>(tracks.size())));
    std::string body = Dword(0) + header;
    for (std::uint32_t nIndex : tracks)
        body += Dword(nIndex);
    return body + strTail;
}

std::size_t CountOf(const std::string& bytes, const std::string& part)
{
    std::size_t nCount = 0;
    // The search resumes one byte past the start of the last match, so overlapping matches count
    // too: "aa" occurs twice in "aaa".
    for (std::size_t at = bytes.find(part); at != std::string::npos; at = bytes.find(part, at + 1))
        ++nCount;
    return nCount;
}

class PanelFileTest : public ::testing::Test
{
protected:
    // The queue belongs to the program and not to one test, so it is emptied here to keep updates
    // from reaching the next test. Panels local to the test are already destroyed by then.
    void TearDown() override { CDependent::ProcessUpdates(nullptr, nullptr); }

    CFixedPanelMetrics m_metrics;
    // Held by the fixture so that it outlives the panels a test makes on its stack, which are
    // given its address.
    CRecordingHost m_host;
};

// The length counts stored bytes, not UTF-8 ones: the three Cyrillic letters take 6 bytes in the
// literal but are stored as 3. The letter a is 61 in hex and is stored as 16.
TEST_F(PanelFileTest, CountedStringsSwapTheHalvesOfEveryByte)
{
    const struct
    {
        const char* pszText;
        // Built with an explicit size, as the zero bytes of the length field would otherwise end
        // the string early.
        std::string stored;
    } cases[] = {
        {"abc", std::string("\x03\0\0\0\x16\x26\x36", 7)},
        {"", std::string(4, '\0')},
        // Windows-1251: Х D5, о EE, р F0.
        {"Хор", std::string("\x03\0\0\0\x5D\xEE\x0F", 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszText);
        CMemFile file;
        WriteCountedString(file, c.pszText);
        const std::string stored = FileBytes(file);
        EXPECT_EQ(c.stored, stored);
        // FileBytes has read to the end, so the position must go back before the reader starts.
        file.SeekToBegin();
        CChunkReader reader(file, stored.size());
        // Starts non-empty, so the empty case shows that the reader replaces old text.
        std::string strRead = "old";
        ASSERT_TRUE(ReadCountedString(reader, strRead));
        EXPECT_EQ(c.pszText, strRead);
    }
}

// A failure here means the layout of saved files has changed. The root's record is taken from the
// panel itself, so the test fixes its place and size but not its contents.
TEST_F(PanelFileTest, ARootOnlyPanelFileHasTheTablesBytes)
{
    m_host.m_nCurrentTrack = 3;
    CPanel panel(nullptr, &m_host);
    // The leading blank is dropped: the body below stores two characters, p (70) as 07 and w (77)
    // as 77.
    panel.SetPassword(" pw");
    CWidgetRecord root;
    panel.GetRoot()->FillRecord(root);

    CMemFile file;
    ASSERT_TRUE(panel.WriteFile(file));

    GUID clusterGuid;
    GetFactory(kControlCluster)->GetTypeGuid(clusterGuid);
    std::string clusterTag(16, '\0');
    GuidToBytes(clusterGuid, reinterpret_cast<BYTE*>(clusterTag.data()));
    // Caption, source and six action texts empty; the target is the track text "1".
    std::string texts;
    for (int i = 0; i < 8; ++i)
        texts += Dword(0);
    // Eight empty texts take 32 bytes and this one takes 5, which gives the 37 in the chunk length
    // below. The character 1 is 31 in hex and is stored as 13.
    texts += Dword(1) + "\x13";
    // A chunk is a 16-byte tag, the length of its content and the content. Here that is 196 + 37 +
    // 4 = 237 bytes, the last four being a child count of zero.
    const std::string rootChunk =
        clusterTag + Dword(196 + 37 + 4) +
        std::string(reinterpret_cast<const char*>(root.bytes), sizeof root.bytes) + texts +
        Dword(0);
    // substr(4) drops the helper's empty password, which the two-character one replaces. The
    // closing zero is the number of bitmaps.
    const std::string body = Dword(2) + "\x07\x77" +
                             AssembledBody({}, FALSE).substr(4) + rootChunk + Dword(0);
    const std::string expected =
        GuidBytes("{94779820-F9BB-11CF-B2A5-00AA0061EA5D}") +
        GuidBytes("{84637821-1AF7-11D0-9D8D-00AA00A351BE}") + Dword(4) + Dword(3) +
        GuidBytes("{8DAE1E00-8003-11D0-B2A5-00AA0061EA5D}") +
        Dword(static_cast<std::uint32_t>(body.size())) + body +
        GuidBytes("{1464678F-F781-11CF-B2A5-00AA0061EA5D}") + Dword(0);
    EXPECT_EQ(expected, FileBytes(file));
    EXPECT_FALSE(panel.IsModified());
}

// A body may stop after its track list. Reading it still replaces the panel's content: the knob
// made beforehand is gone, and the tracks given as 4, 1 come back in ascending order.
TEST_F(PanelFileTest, ABodyWithoutTreeSetsTheTracksAndHeader)
{
    CPanel panel(nullptr, &m_host);
    CreateWidget(kControlKnob, &panel, panel.GetRoot());
    const std::string body = AssembledBody({4, 1}, TRUE);
    // The empty password's 4 bytes and the 88-byte header make 92; each track adds 4.
    ASSERT_EQ(92u + 4 * 2, body.size());

    ASSERT_TRUE(ReadBodyBytes(panel, body, CPanel::kReadInstance));
    EXPECT_EQ(0, panel.GetRoot()->GetChildCount());
    ASSERT_EQ(2, panel.GetTrackCount());
    EXPECT_EQ(1, panel.GetTrackIndexAt(0));
    EXPECT_EQ(4, panel.GetTrackIndexAt(1));
    EXPECT_TRUE(panel.IsCustomized());
    EXPECT_FALSE(panel.IsUnlocked());
    EXPECT_EQ(1, m_host.m_nRestores);
}

// In this mode track 0 and the customized flag in the bytes are not taken over: the panel keeps
// its own track 5, and its name comes from the host's pending name.
TEST_F(PanelFileTest, OpeningAPanelFileKeepsTheTracksAndTakesTheFilesName)
{
    CPanel panel(nullptr, &m_host);
    panel.AddTrack(5);
    panel.SetName("Old");
    m_host.m_strPendingName = "Mixer";

    ASSERT_TRUE(ReadBodyBytes(panel, AssembledBody({0}, TRUE), CPanel::kReadPanelFile));
    EXPECT_EQ("Mixer", panel.GetName());
    EXPECT_FALSE(panel.IsCustomized());
    ASSERT_EQ(1, panel.GetTrackCount());
    EXPECT_EQ(5, panel.GetTrackIndexAt(0));
}

// A panel with nested clusters, a group and a radio ring across clusters, actions of several
// kinds, a password and one bitmap on two widgets.
class CRichPanel
{
public:
    // Parents are made before their children. The order of creation is also the order of GetChild,
    // which tests rely on: the left cluster is the root's child 0, and the knob and button are its
    // children 0 and 1.
    explicit CRichPanel(IPanelorixHostApp* pHost) : m_panel(nullptr, pHost)
    {
        m_panel.SetPassword("Замок");
        m_panel.AddTrack(0);
        m_panel.AddTrack(3);
        CWCluster* pRoot = m_panel.GetRoot();
        pRoot->SetRect(0, 0, 400, 300);
        auto* pLeft = static_cast<CWCluster*>(CreateWidget(kControlCluster, &m_panel, pRoot));
        auto* pRight = static_cast<CWCluster*>(CreateWidget(kControlCluster, &m_panel, pRoot));
        auto* pInner = static_cast<CWCluster*>(CreateWidget(kControlCluster, &m_panel, pRight));
        pLeft->GetControl()->SetCaption("Левая");
        pLeft->SetRect(10, 10, 120, 90);
        pRight->SetRect(150, 10, 200, 120);
        pInner->SetRect(160, 30, 100, 80);

        CWidget* pKnob = CreateWidget(kControlKnob, &m_panel, pLeft);
        CWidget* pSlider = CreateWidget(kControlSlider, &m_panel, pInner);
        CWidget* pButton = CreateWidget(kControlButton, &m_panel, pLeft);
        CWidget* pOther = CreateWidget(kControlButton, &m_panel, pInner);
        CWidget* pText = CreateWidget(kControlText, &m_panel, pRight);
        pKnob->GetControl()->SetCaption("Хор");
        pKnob->SetRect(14, 30, 40, 40);
        pKnob->GetAction1().SetAction(kActionController, "1", "93", "", 0, 0);
        pSlider->SetValueSource("Volume");
        pSlider->SetRect(170, 40, 30, 60);
        pSlider->GetAction1().SetAction(kActionController, "2", "7", "", 0, 0);
        pButton->GetAction1().SetAction(kActionTrackParam, nullptr, nullptr, nullptr, 0, 0);
        pButton->SetTrackNumber(4);
        pOther->GetAction1().SetAction(kActionNote, "1", "60", "100", 0, 0);
        pOther->SetPortNumber(2);
        pText->SetValueSource("Pan = Volume / 2");
        pButton->SetRect(60, 30, 40, 20);
        pOther->SetRect(210, 40, 40, 20);
        pText->SetRect(280, 20, 50, 20);
        // The knob and button are in the left cluster, the slider and the other button in the
        // inner one, so the links must survive between widgets stored under different parents.
        pKnob->JoinGroup(pSlider, TRUE);
        pButton->JoinRadio(pOther);

        // The same picture and identity go to two widgets, so the writer can store it once. This
        // local object ends with the constructor, while the controls keep the image.
        CSharedBitmap picture;
        EXPECT_TRUE(picture.ReadStored(MakeBitmapFile(8, 6, 5)));
        pKnob->GetControl()->SetForeground(picture, picture.GetIdentity());
        pOther->GetControl()->SetBackground(picture, picture.GetIdentity());
    }

    CPanel m_panel;
};

// The checks between the two writings matter: content lost in reading is named there, where the
// byte comparison would only give an offset.
TEST_F(PanelFileTest, ARichPanelWritesReadsAndWritesTheSameBytes)
{
    CRichPanel rich(&m_host);
    const std::string first = BodyBytes(rich.m_panel);
    // One bitmap chunk for the two widgets sharing the picture.
    EXPECT_EQ(1u, CountOf(first, GuidBytes("{BCAB9320-6B24-11D0-BBF2-00AA00A8659C}")));

    CPanel copy(nullptr, &m_host);
    ASSERT_TRUE(ReadBodyBytes(copy, first, CPanel::kReadInstance));
    EXPECT_EQ("Замок", copy.GetPassword());
    EXPECT_EQ(2, copy.GetTrackCount());
    ASSERT_EQ(2, copy.GetRoot()->GetChildCount());
    auto* pLeft = static_cast<CWCluster*>(copy.GetRoot()->GetChild(0));
    EXPECT_EQ("Левая", pLeft->GetCaption());
    CWidget* pKnob = pLeft->GetChild(0);
    EXPECT_EQ("Хор", pKnob->GetCaption());
    EXPECT_EQ(2, pKnob->GroupSize());
    EXPECT_EQ(2, pLeft->GetChild(1)->RadioSize());
    EXPECT_TRUE(pKnob->GetControl()->GetForeground().HasImage());

    const std::string second = BodyBytes(copy);
    // std::mismatch with three iterators reads the second range as far as the first one goes, so
    // the sizes must agree before it is called.
    ASSERT_EQ(first.size(), second.size());
    const auto mismatch = std::mismatch(first.begin(), first.end(), second.begin());
    EXPECT_EQ(first.end(), mismatch.first) << "first difference at " << mismatch.first - first.begin();
}

// Each case changes one number in a good body or cuts it short. A refused read must still end its
// reading state, resume updates and enable actions.
TEST_F(PanelFileTest, DamagedBodiesFailCleanlyAndADamagedPictureCostsOnlyThePicture)
{
    CRichPanel rich(&m_host);
    const std::string good = BodyBytes(rich.m_panel);
    // Offsets: the password "Замок" takes 4 + 5 bytes; the header follows; two track entries;
    // then the root chunk with its header.
    const std::size_t nHeaderAt = 9;
    // 9 + 88 + 8 = 105, as the two tracks take four bytes each.
    const std::size_t nRootAt = nHeaderAt + 88 + 8;
    const std::size_t nBitmapsAt = good.rfind(GuidBytes("{BCAB9320-6B24-11D0-BBF2-00AA00A8659C}"));
    ASSERT_NE(std::string::npos, nBitmapsAt);
    // The bitmap file starts after the chunk's 16-byte tag, its 4-byte length and 4 more bytes.
    const std::size_t nBitmapFileAt = nBitmapsAt + 24;
    // Overwrites four bytes in a copy, so the total size and all other offsets stay valid.
    auto edited = [&](std::size_t nAt, std::uint32_t nValue) {
        std::string body = good;
        body.replace(nAt, 4, Dword(nValue));
        return body;
    };
    // The root chunk's content starts 20 bytes in, after tag and length. The caption's length
    // follows the 196-byte record, and the child count follows the 37 bytes of texts. Read as
    // signed, 0xFFFFFFF0 is -16; 0x40000000 tracks of 4 bytes make 2^32, which wraps to 0 in 32
    // bits.
    const struct
    {
        const char* pszWhat;
        std::string body;
    } cases[] = {
        {"password length past the end", edited(0, 100000)},
        {"negative password length", edited(0, 0xFFFFFFF0)},
        {"huge track count", edited(nHeaderAt + 84, 0x40000000)},
        {"root chunk longer than the body", edited(nRootAt + 16, 0x7FFFFFFF)},
        {"caption length past the chunk", edited(nRootAt + 20 + 196, 5000)},
        {"huge child count", edited(nRootAt + 20 + 196 + 37, 0x10000000)},
        {"huge bitmap count", edited(nBitmapsAt - 4, 0x10000000)},
        {"bitmap chunk past the end", edited(nBitmapsAt + 16, 0x7FFFFFFF)},
        {"cut inside the header", good.substr(0, nHeaderAt + 40)},
        {"cut inside the tree", good.substr(0, nRootAt + 300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CPanel panel(nullptr, &m_host);
        EXPECT_FALSE(ReadBodyBytes(panel, c.body, CPanel::kReadInstance));
        EXPECT_FALSE(panel.IsUpdateSuspended());
        EXPECT_FALSE(panel.IsReading());
        EXPECT_TRUE(panel.AreActionsEnabled());
    }
    // A damaged picture inside a whole chunk costs only the picture: the controls are read.
    const struct
    {
        const char* pszWhat;
        std::string body;
    } pictureCases[] = {
        {"huge colour count", edited(nBitmapFileAt + 46, 0x10000000)},
        {"pixel offset outside the chunk", edited(nBitmapFileAt + 10, 0x00100000)},
    };
    // In a bitmap file, offset 10 holds where the pixels start and offset 46 the number of colours
    // used. The chunk's own length is untouched.
    for (const auto& c : pictureCases) {
        SCOPED_TRACE(c.pszWhat);
        CPanel panel(nullptr, &m_host);
        ASSERT_TRUE(ReadBodyBytes(panel, c.body, CPanel::kReadInstance));
        ASSERT_EQ(2, panel.GetRoot()->GetChildCount());
        CWidget* pKnob = static_cast<CWCluster*>(panel.GetRoot()->GetChild(0))->GetChild(0);
        EXPECT_EQ("Хор", pKnob->GetCaption());
        EXPECT_FALSE(pKnob->GetControl()->GetForeground().HasImage());
    }
}

// The id lies far above the range for new widgets, so it shows that reading takes a stored id as
// it is and that the next new id does not continue from it.
TEST_F(PanelFileTest, ReadWidgetsKeepTheirIdsEvenHugeOnes)
{
    CPanel panel(nullptr, &m_host);
    CWidget* pKnob = CreateWidget(kControlKnob, &panel, panel.GetRoot());
    pKnob->SetRect(10, 10, 30, 30);
    pKnob->SetId(0x7FFFFFF0);
    const std::string body = BodyBytes(panel);

    CPanel read(nullptr, &m_host);
    ASSERT_TRUE(ReadBodyBytes(read, body, CPanel::kReadInstance));
    EXPECT_EQ(0x7FFFFFF0u, read.GetRoot()->GetChild(0)->GetId());
    EXPECT_TRUE(body == BodyBytes(read));
    // New widgets are still numbered from the ids a panel can reach.
    CWidget* pNew = CreateWidget(kControlKnob, &read, read.GetRoot());
    EXPECT_NE(0u, pNew->GetId());
    EXPECT_LT(pNew->GetId(), 0x40000000u);
}

TEST_F(PanelFileTest, AWidgetOfAnUnknownKindIsSkipped)
{
    CPanel panel(nullptr, &m_host);
    CreateWidget(kControlKnob, &panel, panel.GetRoot());
    CreateWidget(kControlSlider, &panel, panel.GetRoot());
    std::string body = BodyBytes(panel);
    GUID knobGuid;
    GetFactory(kControlKnob)->GetTypeGuid(knobGuid);
    std::string knobTag(16, '\0');
    GuidToBytes(knobGuid, reinterpret_cast<BYTE*>(knobTag.data()));
    const std::size_t nAt = body.find(knobTag);
    ASSERT_NE(std::string::npos, nAt);
    // The altered tag matches no kind, while the chunk's length stays right, so the reader can
    // step over the knob and go on to the slider.
    body[nAt] = static_cast<char>(body[nAt] ^ 0x5A);

    CPanel read(nullptr, &m_host);
    ASSERT_TRUE(ReadBodyBytes(read, body, CPanel::kReadInstance));
    ASSERT_EQ(1, read.GetRoot()->GetChildCount());
    EXPECT_EQ(kControlSlider, read.GetRoot()->GetChild(0)->GetControl()->GetKind());
}

TEST_F(PanelFileTest, SavingReplacesTheFileWhole)
{
    CRichPanel rich(&m_host);
    // The process id keeps test programs running at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("panel-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string strPath = (folder / "Mixer.ZentrickPanelorix").string();
    ASSERT_TRUE(rich.m_panel.SaveFile(strPath));
    CMemFile expected;
    ASSERT_TRUE(rich.m_panel.WriteFile(expected));
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(strPath, saved));
    EXPECT_EQ(FileBytes(expected), saved);
    EXPECT_FALSE(rich.m_panel.SaveFile((folder / "missing" / "x.ZentrickPanelorix").string()));
    std::filesystem::remove_all(folder);
}

// Each block has its own message box script, so its count starts at zero. The counts are part of
// the check: one box per refused name, one question before replacing, one error for a missing
// folder.
TEST_F(PanelFileTest, SavingIntoTheFolderChecksTheNameAndAsksBeforeReplacing)
{
    // The message texts come from the resources, which an earlier test in the same program may
    // have registered already.
    if (!GetResources().FindString(IDS_PANEL_INVALID_NAME))
        RegisterPanelsResources();
    const auto folder = std::filesystem::temp_directory_path() /
                        ("panel-folder-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    CPanel panel(nullptr, &m_host);
    {
        CMessageBoxScript script;
        for (const char* pszName : {"", "   ", "v1.2", "a/b", "Mix?", "\\x"})
            EXPECT_FALSE(panel.SaveToFolder(folder.string(), pszName)) << pszName;
        const std::vector<CMessageBoxCall> calls = script.GetCalls();
        ASSERT_EQ(6u, calls.size());
        EXPECT_EQ("Invalid name: 'v1.2'", calls[2].strText);
    }
    // Blanks around the name stay out of the file's name.
    const std::filesystem::path saved = folder / "Mixer.ZentrickPanelorix";
    ASSERT_TRUE(panel.SaveToFolder(folder.string(), " Mixer  "));
    EXPECT_TRUE(std::filesystem::exists(saved));
    {
        // Replacing asks first; Cancel keeps the file and shows nothing more.
        CMessageBoxScript script({IDCANCEL});
        // A size of 3 marks the old file: it is still 3 after Cancel and larger after OK.
        std::filesystem::resize_file(saved, 3);
        EXPECT_FALSE(panel.SaveToFolder(folder.string(), "Mixer"));
        ASSERT_EQ(1u, script.GetCalls().size());
        EXPECT_EQ("Replace existing layout? : '" + saved.string() + "'", script.GetCalls()[0].strText);
        EXPECT_EQ(3u, std::filesystem::file_size(saved));
    }
    {
        CMessageBoxScript script({IDOK});
        EXPECT_TRUE(panel.SaveToFolder(folder.string(), "Mixer"));
        EXPECT_GT(std::filesystem::file_size(saved), 3u);
    }
    {
        CMessageBoxScript script;
        const std::string strMissing = (folder / "missing").string();
        EXPECT_FALSE(panel.SaveToFolder(strMissing, "Mixer"));
        ASSERT_EQ(1u, script.GetCalls().size());
        // A result of 0 means the message begins with this text; the path after it varies with the
        // temporary folder.
        EXPECT_EQ(0u, script.GetCalls()[0].strText.find("Cannot create file: '"));
    }
    std::filesystem::remove_all(folder);
}

// Replays the fuzzing corpus: the seeds (bodies this writer made) and every input that once
// failed.
TEST(PanelFileFuzzCorpus, ReplaysClean)
{
    const std::vector<CCorpusFile> files = ReadCorpus("src/panels/tests/panel-file-corpus");
    for (const CCorpusFile& file : files) {
        SCOPED_TRACE(file.strName);
        EXPECT_TRUE(RunPanelFileFuzzInput(file.bytes.data(), file.bytes.size()));
    }
    // Without this check an empty corpus would pass, as the loop would have nothing to run.
    EXPECT_FALSE(files.empty());
}

}   // namespace
