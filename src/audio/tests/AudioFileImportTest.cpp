// Audio files filled into audio events: the extensions dropped files may have, the stereo
// split into two events and their names, the dialog asked when no path is given.
#include "audio/AudioFileImport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "SongFixture.h"
#include "audio/resources.h"
#include "model/Event.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/tests/SndfileWave.h"
#include "platform/base/MessageBox.h"
#include "platform/base/tests/TestFolder.h"

namespace {

// An audio event holding no audio yet.
void InitEmptyAudio(CEvent& event)
{
    CAudEvent* pEmpty = CAudEvent::Create();
    event.InitAudio(pEmpty);
    CAudEvent::Destroy(pEmpty);
}

class CFakeImportDialog : public IAudioImportDialog
{
public:
    BOOL AskAudioFile(CString& strPath) override
    {
        ++nAsked;
        strPath = strAnswer.c_str();
        return !strAnswer.empty();
    }
    std::string strAnswer;
    int nAsked = 0;
};

class AudioFileImport : public testing::Test
{
protected:
    AudioFileImport()
    {
        RegisterAudioResources();
        InitEmptyAudio(left);
        InitEmptyAudio(right);
        SetAudioImportDialog(&dialog);
    }
    ~AudioFileImport() override
    {
        SetAudioImportDialog(nullptr);
        SetAudioImportStereoSplit(FALSE);
    }
    std::string Wave(const char* pszName, int nChannels, int nFrames)
    {
        const std::string strPath = (MakeTestFolder() / pszName).string();
        WriteSndfileWave(strPath, nChannels, song.pSeq->GetSampleRate(), nFrames);
        return strPath;
    }

    CSong song;
    CEvent left;
    CEvent right;
    CFakeImportDialog dialog;
};

} // namespace

TEST(AudioImportExtensions, OnlyTheTableExtensionsPassInAnyCase)
{
    const struct
    {
        const char* pszExtension;
        BOOL bImportable;
    } kCases[] = {
        {".wav", TRUE}, {".WAV", TRUE}, {".Mp3", TRUE}, {".mpeg", TRUE}, {".aif", TRUE}, {".aiff", TRUE},
        {".asf", TRUE}, {".au", TRUE},  {".SND", TRUE}, {".mp2", TRUE},  {".mpg", TRUE}, {".wma", FALSE},
        {".wm", FALSE}, {".wmv", FALSE}, {".aifc", FALSE}, {"wav", FALSE}, {"", FALSE}, {nullptr, FALSE},
        {".wav2", FALSE},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszExtension ? c.pszExtension : "null");
        EXPECT_EQ(c.bImportable, IsImportableAudioExtension(c.pszExtension));
    }
}

TEST(AudioImportExtensions, BaseNameDropsFolderAndLastExtension)
{
    EXPECT_EQ("take", AudioFileBaseName("/songs/take.wav"));
    EXPECT_EQ("take.one", AudioFileBaseName("C:\\audio\\take.one.wav"));
    EXPECT_EQ("take", AudioFileBaseName("take"));
}

// With the switch set a stereo file fills both events, one channel each, named "<title>1" and
// "<title>2"; with it clear it stays one stereo event named after the title.
TEST_F(AudioFileImport, StereoSplitFollowsTheSwitch)
{
    const std::string strPath = Wave("drums.wav", 2, 4410);
    for (const BOOL bSplit : {TRUE, FALSE}) {
        SCOPED_TRACE(bSplit);
        CEvent l;
        CEvent r;
        InitEmptyAudio(l);
        InitEmptyAudio(r);
        SetAudioImportStereoSplit(bSplit);
        CString strGiven(strPath.c_str());
        ASSERT_TRUE(ImportAudioFile(song.pSeq, &l, &r, &strGiven));
        const CAudEvent* pLeft = l.GetAudEvent();
        const CAudEvent* pRight = r.GetAudEvent();
        EXPECT_EQ(4410, pLeft->GetDuration());
        if (bSplit) {
            EXPECT_EQ(1, pLeft->GetInterleave());
            EXPECT_EQ(4410, pRight->GetDuration());
            EXPECT_EQ(1, pRight->GetInterleave());
            EXPECT_STREQ("drums1", pLeft->GetName().c_str());
            EXPECT_STREQ("drums2", pRight->GetName().c_str());
            SHORT nLeft = 0;
            SHORT nRight = 0;
            ASSERT_TRUE(pLeft->GetWaveDataShort(100, 101, &nLeft));
            ASSERT_TRUE(pRight->GetWaveDataShort(100, 101, &nRight));
            EXPECT_NEAR(8192, nLeft, 2);
            EXPECT_NEAR(16384, nRight, 2);
        } else {
            EXPECT_EQ(2, pLeft->GetInterleave());
            EXPECT_EQ(0, pRight->GetDuration());
            EXPECT_STREQ("drums", pLeft->GetName().c_str());
        }
    }
    EXPECT_EQ(0, dialog.nAsked);
}

// A mono file with the switch set fills only the first event, named without a suffix.
TEST_F(AudioFileImport, MonoFileFillsTheFirstEventOnly)
{
    SetAudioImportStereoSplit(TRUE);
    CString strPath(Wave("voice", 1, 1000).c_str());
    ASSERT_TRUE(ImportAudioFile(song.pSeq, &left, &right, &strPath));
    EXPECT_EQ(1000, left.GetAudEvent()->GetDuration());
    EXPECT_EQ(0, right.GetAudEvent()->GetDuration());
    EXPECT_STREQ("voice", left.GetAudEvent()->GetName().c_str());
}

// Without a path the dialog asks; its choice is written back into the empty text, and a
// cancel imports nothing.
TEST_F(AudioFileImport, AnEmptyPathAsksTheDialog)
{
    CString strPath;
    EXPECT_FALSE(ImportAudioFile(song.pSeq, &left, &right, &strPath));
    EXPECT_EQ(1, dialog.nAsked);
    EXPECT_EQ(0, left.GetAudEvent()->GetDuration());
    dialog.strAnswer = Wave("chosen.wav", 1, 500);
    ASSERT_TRUE(ImportAudioFile(song.pSeq, &left, &right, &strPath));
    EXPECT_EQ(dialog.strAnswer, strPath.c_str());
    EXPECT_EQ(500, left.GetAudEvent()->GetDuration());
}

// Events of other kinds import nothing; a damaged file shows the engine's error and leaves the
// events empty.
TEST_F(AudioFileImport, WrongKindsAndDamagedFilesImportNothing)
{
    CString strPath(Wave("ok.wav", 1, 500).c_str());
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    EXPECT_FALSE(ImportAudioFile(song.pSeq, &note, &right, &strPath));
    EXPECT_FALSE(ImportAudioFile(song.pSeq, &left, &note, &strPath));
    const std::string strDamaged = (MakeTestFolder() / "damaged.wav").string();
    std::ofstream(strDamaged, std::ios::binary) << "RIFF\x10\0\0\0WAVEfmt garbage";
    CString strBad(strDamaged.c_str());
    CMessageBoxScript script;
    EXPECT_FALSE(ImportAudioFile(song.pSeq, &left, &right, &strBad));
    EXPECT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ(0, left.GetAudEvent()->GetDuration());
    EXPECT_EQ(0, dialog.nAsked);
}
