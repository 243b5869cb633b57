// The mixdown to files: levels of what is written, the song left as it was, the names of the
// files, and the temporary wave file of an encoded export.
#include "commands/AudMixdown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sndfile.h>
#include <cstdio>

#include "CommandSong.h"
#include "SoxMeasures.h"
#include "commands/DocumentCommands.h"
#include "engine/EngineThreads.h"
#include "engine/SeqAudBridge.h"
#include "fileio/tests/WorkFileBytes.h"
#include "foundation/ProgramIni.h"
#include "foundation/FaderLaw.h"
#include "foundation/ParamFormat.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudFileSys.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/base/tests/ShellScript.h"
#include "platform/audioengine/AudFx.h"
#include "plugins/Lv2ClassId.h"
#include "plugins/Lv2PlugInScan.h"
#include "plugins/tests/Lv2TestSupport.h"

namespace {

struct CMixdownWave
{
    int nChannels = 0;
    int nRate = 0;
    std::vector<float> samples;   // interleaved
};

CMixdownWave ReadMixdownWave(const std::string& strPath)
{
    CMixdownWave wave;
    SF_INFO info{};
    SNDFILE* pFile = sf_open(strPath.c_str(), SFM_READ, &info);
    if (!pFile)
        return wave;
    wave.nChannels = info.channels;
    wave.nRate = info.samplerate;
    wave.samples.resize(static_cast<std::size_t>(info.frames) * info.channels);
    sf_readf_float(pFile, wave.samples.data(), info.frames);
    sf_close(pFile);
    return wave;
}

double ChannelPeakDB(const CMixdownWave& wave, int nChannel)
{
    float fPeak = 0.0f;
    for (std::size_t i = nChannel; i < wave.samples.size(); i += wave.nChannels)
        fPeak = std::max(fPeak, std::fabs(wave.samples[i]));
    return 20.0 * std::log10(std::max(fPeak, 1e-9f));
}

// The engine's bridge, installed before the fixture's song is made, so that the song has an
// audio document the engine can render.
struct CMixdownBridge
{
    CMixdownBridge() { InstallSeqAudBridge(); }
    ~CMixdownBridge() { SetSeqAudBridgeFactory(nullptr); }
};

class AudMixdownCommand : private CMixdownBridge, public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false));
        m_folder = std::filesystem::path(std::getenv("TONVALE_CONFIG_DIR")) / "mixdown-command";
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }

    void TearDown() override
    {
        CAudTransport::SetPlayDocument(nullptr, FALSE);
        CAudStreamer::Get().SetDevice(nullptr);
        CommandTest::TearDown();
    }

    // One second of a -6 dBFS sine on audio track nTrack, to bus 0, panned hard left so that
    // the left side carries the source's level.
    void SineTrack(int nTrack)
    {
        song.Track(nTrack)->SetPort(-1);
        SineClip(song, nTrack);
        song.pSeq->GetAudDocument()->GetTrack(nTrack, TRUE)->SetPan(0.0);
    }

    // Runs the export with the options as set, answering the dialog with OK.
    BOOL Export(CCmdAudBounceToFile* pCommand)
    {
        CAnsweredOptions answer(CCmdAudBounceToFile::kCommandId);
        return pCommand->RunWithOptions(doc.GetSelection());
    }

    // An export command the test owns: run directly, nothing files it on the undo list.
    CCmdAudBounceToFile* NewExport(const std::string& strName)
    {
        auto* pCommand = m_exports.emplace_back(std::make_unique<CCmdAudBounceToFile>()).get();
        pCommand->m_options.sources = {0};
        pCommand->m_options.strFileName = (m_folder / strName).string().c_str();
        return pCommand;
    }

    std::filesystem::path m_folder;
    std::vector<std::unique_ptr<CCmdAudBounceToFile>> m_exports;
};

// The files in the engine's wave-file folder whose names end in ".TMP.WAV".
int CountTemporaryWaves()
{
    char szFolder[1024] = {};
    if (!CAudFileSys::GetWaveFileDir(szFolder, sizeof(szFolder)))
        return -1;
    int nCount = 0;
    for (const auto& entry : std::filesystem::directory_iterator(szFolder))
        nCount += entry.path().string().ends_with(".TMP.WAV") ? 1 : 0;
    return nCount;
}

// A bounce to clips whose engine loses the second output's result before the clips are made.
class CLosesSecondResult final : public CCmdAudMixdown
{
public:
    UINT GetCommandId() override { return CCmdAudBounceToClip::kCommandId; }
    BOOL RunWithOptions(CSelection* pSelection) override { return RunWithoutDialog(pSelection); }

protected:
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override
    {
        if (GetMixOutputs().size() > 1)
            CAudChannels::EnableOfflineMixdown(GetMixOutputs()[1], FALSE, TRUE);
        return CCmdAudMixdown::Prepare(pSelection, pUndoData);
    }
};

// A bounce to clips that notes, as its clips are made, whether MIDI input and the engine's loop
// were on, and the kinds of automation the render played.
class CNotesEngineSwitches final : public CCmdAudMixdown
{
public:
    UINT GetCommandId() override { return CCmdAudBounceToClip::kCommandId; }
    BOOL RunWithOptions(CSelection* pSelection) override { return RunWithoutDialog(pSelection); }

    bool bMidiInput = true;
    bool bLoop = true;
    LONG nRenderFlags = 0;

protected:
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override
    {
        bMidiInput = IsMidiInputEnabled() != 0;
        bLoop = CAudTransport::m_bLoopEnabled != 0;
        if (CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(CAudTransport::m_pPlayDoc)) {
            pAutomation->GetFlags(&nRenderFlags);
            pAutomation->Release();
        }
        return CCmdAudMixdown::Prepare(pSelection, pUndoData);
    }
};

// The export dialog's answer in the menu test: bus 0 to the file s_strExportName.
std::string s_strExportName;
BOOL ChooseExportFile(CCommand* pCommand, CSelection*)
{
    auto& options = static_cast<CCmdAudBounceToFile*>(pCommand)->m_options;
    options.sources = {0};
    options.strFileName = s_strExportName.c_str();
    return TRUE;
}

} // namespace

// A -6 dBFS sine on bus 0 is written at -6 dBFS, as long as the song; a muted track is mixed
// when mute and solo are off.
TEST_F(AudMixdownCommand, WritesTheSongsLevelToAWaveFile)
{
    SineTrack(0);
    struct Case
    {
        bool bMuted;
        int bMuteSolo;
        bool bSilent;
    };
    for (const Case& c : {Case{false, 1, false}, Case{true, 1, true}, Case{true, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.bMuted << c.bMuteSolo);
        song.Track(0)->SetMute(c.bMuted);
        CCmdAudBounceToFile* pCommand = NewExport("level.wav");
        pCommand->m_options.bMuteSolo = c.bMuteSolo;
        ASSERT_TRUE(Export(pCommand));
        const CMixdownWave wave = ReadMixdownWave((m_folder / "level.wav").string());
        ASSERT_EQ(2, wave.nChannels);
        EXPECT_EQ(song.pSeq->GetSampleRate(), wave.nRate);
        EXPECT_GE(static_cast<int>(wave.samples.size()) / 2, song.pSeq->GetSampleRate());
        if (c.bSilent) {
            EXPECT_LT(ChannelPeakDB(wave, 0), -90.0);
        } else {
            EXPECT_NEAR(-6.0, ChannelPeakDB(wave, 0), 0.1);
            EXPECT_LT(ChannelPeakDB(wave, 1), -90.0);
            EXPECT_NEAR(-6.0, SoxPeakDB((m_folder / "level.wav").string()), 0.1) << "as another reader measures it";
        }
        EXPECT_EQ(c.bMuted, (song.Track(0)->GetProps().GetFlags() & CTrackProps::kMute) != 0) << "only the copy was changed";
    }
    EXPECT_EQ(nullptr, CAudTransport::m_pPlayDoc) << "the engine's play document is back";
}

// The File menu's Export Audio is enabled once the song holds audio; it asks for the file and
// writes it.
TEST_F(AudMixdownCommand, FileMenuExportsOnceTheSongHoldsAudio)
{
    const CDocumentCommand* pRow = FindDocumentCommand(ID_FILE_EXPORT_AUDIO);
    ASSERT_NE(nullptr, pRow);
    CDocCommandContext context;
    context.pDoc = &doc;
    context.pTracks = &song.pSeq->GetTrackDict();
    CDocCommandUpdate update;
    pRow->pfnUpdate(context, update);
    EXPECT_FALSE(update.bEnable) << "no audio to mix";

    SineTrack(0);
    pRow->pfnUpdate(context, update);
    EXPECT_TRUE(update.bEnable);
    context.transport.bPlaying = true;
    pRow->pfnUpdate(context, update);
    EXPECT_FALSE(update.bEnable) << "not while playing";
    context.transport.bPlaying = false;

    s_strExportName = (m_folder / "menu.wav").string();
    CAnsweredOptions answer(CCmdAudBounceToFile::kCommandId, ChooseExportFile);
    pRow->pfnRun(context, ID_FILE_EXPORT_AUDIO);
    const CMixdownWave wave = ReadMixdownWave(s_strExportName);
    ASSERT_EQ(2, wave.nChannels);
    EXPECT_NEAR(-6.0, ChannelPeakDB(wave, 0), 0.1);
}

// Cancel in the dialog writes nothing.
TEST_F(AudMixdownCommand, CancelWritesNothing)
{
    SineTrack(0);
    CCmdAudBounceToFile command;
    command.m_options.sources = {0};
    command.m_options.strFileName = (m_folder / "cancel.wav").string().c_str();
    CAnsweredOptions answer(CCmdAudBounceToFile::kCommandId, [](CCommand*, CSelection*) -> BOOL { return FALSE; });
    EXPECT_FALSE(command.RunWithOptions(doc.GetSelection()));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "cancel.wav"));
}

// The bus part of a file name: digits, plain letters and " $%'-_@~`!(){}^#&+,;=[]" stay,
// anything else, a letter of several bytes included, becomes one '_'.
TEST(MixdownFileNames, SanitisesBusDescriptions)
{
    struct Case
    {
        const char* pszIn;
        const char* pszOut;
    };
    for (const Case& c : {Case{"Main Out 1/2", "Main Out 1_2"}, Case{"Aux: 3", "Aux_ 3"}, Case{"Caf\xC3\xA9", "Caf_"},
                          Case{"$ [x] (y) {z}", "$ [x] (y) {z}"}, Case{"a\\b*c?d", "a_b_c_d"}}) {
        CString strPart = c.pszIn;
        SanitizeFileNamePart(strPart);
        EXPECT_STREQ(c.pszOut, strPart.c_str()) << c.pszIn;
    }
}

// Each source separately names a file per bus, with "-L" and "-R" for separate sides; the
// files are the ones written, each at its bus's level.
TEST_F(AudMixdownCommand, EachSourceWritesAFilePerBusAndSide)
{
    SineTrack(0);
    CAudDocument* pAudio = song.pSeq->GetAudDocument();
    ASSERT_GE(pAudio->GetVirtualBusCount(), 2);
    pAudio->SetVirtualBusDescription(0, "Main Out 1/2");
    pAudio->SetVirtualBusDescription(1, "Aux: 3");
    CCmdAudBounceToFile* pCommand = NewExport("Mix*.wav");
    pCommand->m_options.sources = {0, 1};
    pCommand->m_options.bEachSourceSeparate = 1;
    pCommand->m_options.nChannelLayout = kExportLeftRight;
    ASSERT_TRUE(Export(pCommand));
    for (const char* pszName : {"Mix-Main Out 1_2-L.wav", "Mix-Main Out 1_2-R.wav", "Mix-Aux_ 3-L.wav", "Mix-Aux_ 3-R.wav"}) {
        const CMixdownWave wave = ReadMixdownWave((m_folder / pszName).string());
        EXPECT_EQ(1, wave.nChannels) << pszName;
    }
    EXPECT_NEAR(-6.0, ChannelPeakDB(ReadMixdownWave((m_folder / "Mix-Main Out 1_2-L.wav").string()), 0), 0.1);
    EXPECT_LT(ChannelPeakDB(ReadMixdownWave((m_folder / "Mix-Aux_ 3-L.wav").string()), 0), -90.0);
}

// An MP3 export renders "<name>.TMP.WAV" into the wave-file folder, hands it to the encoder
// with the final name in the chosen folder, and deletes it whether the encoder succeeds or not.
TEST_F(AudMixdownCommand, Mp3ExportDeletesItsTemporaryWave)
{
    SineTrack(0);
    const std::string strLog = (m_folder / "encoder.log").string();
    const std::string strEncoder = (m_folder / "encoder.sh").string();
    for (int nExit : {0, 1}) {
        SCOPED_TRACE(nExit);
        WriteShellScript(strEncoder, "for a in \"$@\"; do echo \"$a\"; done > " + strLog + "\nexit "
                                         + std::to_string(nExit));
        WritePrivateProfileString(kProgramIniSection, "MP3Encoder", strEncoder.c_str(), kProgramIniFile);
        CMessageBoxScript script;
        CCmdAudBounceToFile* pCommand = NewExport("song.mp3");
        pCommand->m_options.nFileType = kExportMp3;
        EXPECT_EQ(nExit == 0, Export(pCommand) != 0);
        std::ifstream log(strLog);
        const std::string strArgs((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, strArgs.find("song.mp3.TMP.WAV")) << strArgs;
        EXPECT_NE(std::string::npos, strArgs.find((m_folder / "song.mp3").string())) << strArgs;
        EXPECT_EQ(0, CountTemporaryWaves());
    }
    WritePrivateProfileString(kProgramIniSection, "MP3Encoder", nullptr, kProgramIniFile);
}

// A bounce puts each result on a track of its own from the first destination track on: new
// tracks at volume 101/127, panned 64 for a stereo result and 0, 127 for separate sides, on the
// result's bus; one undo step removes them again.
TEST_F(AudMixdownCommand, BounceMakesTracksPannedBySideAsOneUndoStep)
{
    SineTrack(0);
    struct Case
    {
        int nLayout;
        int bEachSource;
        std::vector<int> pans;
        std::vector<int> ports;
    };
    for (const Case& c : {Case{kExportStereo, 0, {64}, {-1}}, Case{kExportLeftRight, 1, {0, 127, 0, 127}, {-1, -1, -2, -2}}}) {
        SCOPED_TRACE(c.nLayout);
        const Bytes before = SaveBytes(song.pSeq);
        auto* pCommand = new CCmdAudBounceToClip;
        pCommand->m_options.sources = {0, 1};
        pCommand->m_options.nFirstTrack = 4;
        pCommand->m_options.nChannelLayout = c.nLayout;
        pCommand->m_options.bEachSourceSeparate = c.bEachSource;
        ASSERT_TRUE(Run(pCommand));
        for (std::size_t i = 0; i < c.pans.size(); ++i) {
            CTrack* pTrack = song.pSeq->GetTrack(4 + static_cast<int>(i));
            ASSERT_NE(nullptr, pTrack) << i;
            EXPECT_EQ(c.ports[i], pTrack->GetProps().GetPort()) << i;
            EXPECT_NEAR(c.pans[i] / 127.0, pTrack->GetProps().GetPan(), 0.01) << i;
            EXPECT_NEAR(101.0 / 127.0, pTrack->GetProps().GetVolume(), 1e-6) << i;
            ASSERT_EQ(1, pTrack->GetStreamArray().GetCount()) << i;
            CStream* pClip = pTrack->GetStreamArray().GetAt(0);
            ASSERT_EQ(1, pClip->GetEventCount());
            EXPECT_GE(pClip->GetChild(0)->GetAudEvent()->GetDuration(), song.pSeq->GetSampleRate());
        }
        EXPECT_EQ(nullptr, song.pSeq->GetTrack(4 + static_cast<int>(c.pans.size())));
        ASSERT_TRUE(doc.m_undoList.Undo());
        for (std::size_t i = 0; i < c.pans.size(); ++i)
            EXPECT_EQ(nullptr, song.pSeq->GetTrack(4 + static_cast<int>(i))) << i;
        EXPECT_EQ(before, SaveBytes(song.pSeq)) << "undo leaves the song as it was";
    }
}

// A range with selected tracks mixes only those tracks, over the range; a range without length
// mixes the whole song.
TEST_F(AudMixdownCommand, MixesTheSelectedTracksOverTheRange)
{
    SineTrack(0);
    SineTrack(1);
    struct Case
    {
        bool bRange;
        double dLeftDB;    // one track, or both adding up
        int nMinFrames;
    };
    const int nRate = song.pSeq->GetSampleRate();
    for (const Case& c : {Case{true, -6.0, 0}, Case{false, 20.0 * std::log10(2.0 * std::pow(10.0, -6.0 / 20.0)), nRate}}) {
        SCOPED_TRACE(c.bRange);
        if (c.bRange) {
            doc.SelectTracks({0});
            doc.GetSelection()->SetTimeRangeTicks(0, 960);
        } else {
            doc.GetSelection()->SetTimeRangeTicks(0, 0);
        }
        ASSERT_TRUE(Export(NewExport("range.wav")));
        const CMixdownWave wave = ReadMixdownWave((m_folder / "range.wav").string());
        ASSERT_EQ(2, wave.nChannels);
        EXPECT_NEAR(c.dLeftDB, ChannelPeakDB(wave, 0), 0.1);
        const int nFrames = static_cast<int>(wave.samples.size()) / 2;
        if (c.bRange) {
            CXTime thru(song.Conv(), 960);
            EXPECT_EQ(thru.GetSamples(nullptr, 0), nFrames);
        } else {
            EXPECT_GE(nFrames, c.nMinFrames);
        }
    }
}

// A mix the engine cannot prepare (a source bus the song lacks) says so, writes nothing, adds
// no undo step and leaves no track made; the engine's play document is back.
TEST_F(AudMixdownCommand, RefusedMixChangesNothing)
{
    SineTrack(0);
    const int nTracksBefore = song.pSeq->GetTrackDict().GetCount();
    for (bool bToTracks : {false, true}) {
        SCOPED_TRACE(bToTracks);
        CAnsweredOptions answer(CCmdAudBounceToFile::kCommandId);
        CMessageBoxScript script;
        // Run gives the command to the document, which deletes it when it fails.
        CCmdAudMixdown* pCommand = nullptr;
        if (bToTracks) {
            pCommand = new CCmdAudBounceToClip;
        } else {
            auto* pExport = new CCmdAudBounceToFile;
            pExport->m_options.strFileName = (m_folder / "refused.wav").string().c_str();
            pCommand = pExport;
        }
        pCommand->m_options.sources = {99};
        pCommand->m_options.bEachSourceSeparate = 1;
        EXPECT_FALSE(Run(pCommand));
        ASSERT_EQ(1u, script.GetCalls().size());
        EXPECT_EQ("Error creating audio mixdown file.", script.GetCalls()[0].strText);
        EXPECT_EQ(0, doc.m_undoList.GetCount());
        EXPECT_EQ(nTracksBefore, song.pSeq->GetTrackDict().GetCount());
        EXPECT_FALSE(std::filesystem::exists(m_folder / "refused.wav"));
        EXPECT_EQ(nullptr, CAudTransport::m_pPlayDoc);
    }
}

// A mix changes only its copy of the song: the song saves the same bytes before and after,
// whatever the options leave out.
TEST_F(AudMixdownCommand, TheSongSavesTheSameBytesAfterAMix)
{
    SineTrack(0);
    SineTrack(1);
    song.Track(1)->SetMute(TRUE);
    song.Track(0)->GetProps().SetSolo(TRUE);
    song.pSeq->SetNowTicks(480);
    doc.GetSelection()->SetTimeRangeTicks(0, 960);
    const Bytes before = SaveBytes(song.pSeq);
    CCmdAudBounceToFile* pCommand = NewExport("unchanged.wav");
    CMixdownOptions& options = pCommand->m_options;
    options.bMuteSolo = options.bTrackEffects = options.bReturns = options.bTopEffects = 0;
    options.bTrackAutomation = options.bClipAutomation = options.bMainAutomation = options.bEffectAutomation = 0;
    ASSERT_TRUE(Export(pCommand));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "unchanged.wav"));
    EXPECT_EQ(before, SaveBytes(song.pSeq));
    EXPECT_EQ(480, song.pSeq->GetNowTicks());
}

// Tracks numbered with gaps are all mixed: three sines of -20 dBFS in phase add up to
// -20 dB + 20 log 3.
TEST_F(AudMixdownCommand, MixesEveryTrackWhateverItsNumber)
{
    const int nRate = song.pSeq->GetSampleRate();
    for (int nTrack : {0, 2, 5}) {
        song.Track(nTrack)->SetPort(-1);
        CStream* pClip = CStream::Create(song.Track(nTrack), 0, TRUE);
        CAudEvent* pSine = MakeSineEvent(440.0, -20.0, nRate, nRate);
        CEvent audio;
        audio.InitAudio(pSine);
        CAudEvent::Destroy(pSine);
        ASSERT_TRUE(pClip->InsertEventAt(0, audio));
        song.pSeq->GetAudDocument()->GetTrack(nTrack, TRUE)->SetPan(0.0);
    }
    ASSERT_TRUE(Export(NewExport("gaps.wav")));
    const CMixdownWave wave = ReadMixdownWave((m_folder / "gaps.wav").string());
    ASSERT_EQ(2, wave.nChannels);
    EXPECT_NEAR(-20.0 + 20.0 * std::log10(3.0), ChannelPeakDB(wave, 0), 0.1);
}

// A result bounced onto a track the song has joins its clips; undo takes it away again and the
// song saves what it saved before.
TEST_F(AudMixdownCommand, BounceOntoAnExistingTrackAddsAClip)
{
    SineTrack(0);
    const Bytes before = SaveBytes(song.pSeq);
    auto* pCommand = new CCmdAudBounceToClip;
    pCommand->m_options.sources = {0};
    pCommand->m_options.nFirstTrack = 0;
    ASSERT_TRUE(Run(pCommand));
    ASSERT_EQ(2, song.Track(0)->GetStreamArray().GetCount());
    EXPECT_EQ(nullptr, song.pSeq->GetTrack(1));
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(1, song.Track(0)->GetStreamArray().GetCount());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
    ASSERT_TRUE(doc.m_undoList.Redo());
    EXPECT_EQ(2, song.Track(0)->GetStreamArray().GetCount());
}

// When a later output's result cannot be fetched, the tracks made for the earlier ones go
// again: the command is not done, the song and the undo list stay as they were.
TEST_F(AudMixdownCommand, ALostResultLeavesTheSongAsItWas)
{
    SineTrack(0);
    const Bytes before = SaveBytes(song.pSeq);
    CMessageBoxScript script;
    auto* pCommand = new CLosesSecondResult;
    pCommand->m_options.sources = {0, 1};
    pCommand->m_options.bEachSourceSeparate = 1;
    pCommand->m_options.nFirstTrack = 4;
    EXPECT_FALSE(Run(pCommand));
    ASSERT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ("Error creating audio mixdown file.", script.GetCalls()[0].strText);
    EXPECT_EQ(0, doc.m_undoList.GetCount());
    EXPECT_EQ(nullptr, song.pSeq->GetTrack(4));
    EXPECT_EQ(before, SaveBytes(song.pSeq));
    EXPECT_EQ(nullptr, CAudTransport::m_pPlayDoc);
}

// A gain of 0.25 (-12 dB, an LV2 effect) plays in the mix, in the track's insert with track
// effects, in the bus's master chain with master effects; without the option it is left out,
// and the song's effect stays as it was.
TEST_F(AudMixdownCommand, EffectsPlayOnlyWhenIncluded)
{
    CTestLv2Path path;
    CLv2World world;
    world.LoadSystemPlugins();
    CLv2PlugInScan scan(world);
    scan.Register();
    SineTrack(0);
    CAudDocument* pAudio = song.pSeq->GetAudDocument();
    ASSERT_NE(nullptr, pAudio->GetFxMaster(0));
    struct Case
    {
        const char* pszWhere;
        IFxChain* pChain;
        int CMixdownOptions::*pOption;
    };
    for (const Case& c : {Case{"insert", pAudio->GetFxInsert(0, TRUE)->GetChain(), &CMixdownOptions::bTrackEffects},
                          Case{"master", pAudio->GetFxMaster(0)->GetChain(), &CMixdownOptions::bTopEffects}}) {
        // The effect goes again before the plug-in world it was made in.
        struct CRemoveEffect
        {
            IFxChain* pChain;
            ~CRemoveEffect() { pChain->Remove(0); }
        } remove{c.pChain};
        CFxInfo gain;
        gain.dwVersion = 2;
        gain.clsid = Lv2ClassId("urn:tonvale:lv2:test:gain");
        ASSERT_EQ(S_OK, c.pChain->Insert(0, &gain));
        IUnknown* pEffect = nullptr;
        ASSERT_TRUE(c.pChain->GetUnknown(0, &pEffect));
        EXPECT_EQ(S_OK, LoadLv2State(pEffect, Lv2ControlState(4, 0.25f)));
        pEffect->Release();
        for (int bIncluded : {1, 0}) {
            SCOPED_TRACE(testing::Message() << c.pszWhere << bIncluded);
            CCmdAudBounceToFile* pCommand = NewExport("effects.wav");
            pCommand->m_options.*c.pOption = bIncluded;
            ASSERT_TRUE(Export(pCommand));
            const CMixdownWave wave = ReadMixdownWave((m_folder / "effects.wav").string());
            EXPECT_NEAR(bIncluded ? -6.0 + 20.0 * std::log10(0.25) : -6.0, ChannelPeakDB(wave, 0), 0.1);
        }
        EXPECT_EQ(1, c.pChain->GetCount()) << "the song keeps its effect";
        EXPECT_FALSE(c.pChain->IsBypassed(0));
    }
}

// A track's trim plays in the mix with clip automation; without it the trim is left out.
TEST_F(AudMixdownCommand, TrimsPlayOnlyWithClipAutomation)
{
    SineTrack(0);
    song.Track(0)->GetProps().SetVolumeTrim(0.5 - 6.0 / 36.0);
    for (int bClipAutomation : {1, 0}) {
        SCOPED_TRACE(bClipAutomation);
        CCmdAudBounceToFile* pCommand = NewExport("trim.wav");
        pCommand->m_options.bClipAutomation = bClipAutomation;
        ASSERT_TRUE(Export(pCommand));
        const CMixdownWave wave = ReadMixdownWave((m_folder / "trim.wav").string());
        EXPECT_NEAR(bClipAutomation ? -12.0 : -6.0, ChannelPeakDB(wave, 0), 0.1);
    }
    EXPECT_NEAR(-6.0, (song.Track(0)->GetProps().GetVolumeTrim() - 0.5) * 36.0, 1e-9) << "the song keeps its trim";
}

// Of a clip selected in part only the selected events are mixed: the clip's second sine, not
// selected, is silent in the mix. A clip on another track, panned right, reaches as far.
TEST_F(AudMixdownCommand, MixesOnlyTheSelectedEventsOfAClip)
{
    SineTrack(0);
    CStream* pClip = song.Track(0)->GetStreamArray().GetAt(0);
    const int nRate = song.pSeq->GetSampleRate();
    CXTime later(song.Conv(), 0);
    later.SetSamples(2 * nRate, 0);
    const auto SineAt = [&](CStream* pStream, int nIndex) {
        CAudEvent* pSine = MakeSineEvent(440.0, -6.0, nRate, nRate);
        CEvent audio;
        audio.InitAudio(pSine);
        CAudEvent::Destroy(pSine);
        audio.SetTime(later);
        ASSERT_TRUE(pStream->InsertEventAt(nIndex, audio));
    };
    SineAt(pClip, 1);
    song.Track(1)->SetPort(-1);
    CStream* pRight = CStream::Create(song.Track(1), 0, TRUE);
    SineAt(pRight, 0);
    song.pSeq->GetAudDocument()->GetTrack(1, TRUE)->SetPan(1.0);
    for (bool bBoth : {true, false}) {
        SCOPED_TRACE(bBoth);
        doc.GetSelection()->Clear();
        doc.GetSelection()->SelectEvent(pClip, 0);
        doc.GetSelection()->SelectEvent(pRight, 0);
        if (bBoth)
            doc.GetSelection()->SelectEvent(pClip, 1);
        ASSERT_TRUE(Export(NewExport("events.wav")));
        const CMixdownWave wave = ReadMixdownWave((m_folder / "events.wav").string());
        ASSERT_GE(static_cast<int>(wave.samples.size()) / 2, 3 * nRate - 1);
        CMixdownWave first = wave;
        first.samples.resize(static_cast<std::size_t>(2 * nRate));
        EXPECT_NEAR(-6.0, ChannelPeakDB(first, 0), 0.1);
        CMixdownWave rest = wave;
        rest.samples.erase(rest.samples.begin(), rest.samples.begin() + 4 * nRate);
        if (bBoth)
            EXPECT_NEAR(-6.0, ChannelPeakDB(rest, 0), 0.1);
        else
            EXPECT_LT(ChannelPeakDB(rest, 0), -90.0);
        EXPECT_NEAR(-6.0, ChannelPeakDB(rest, 1), 0.1) << "the other track's clip";
    }
}

// A track's send reaches its loop's return in the mix with returns; without them only the
// track's own signal is mixed, and the song keeps its send.
TEST_F(AudMixdownCommand, SendsPlayOnlyWithReturns)
{
    SineTrack(0);
    song.Track(0)->GetProps().SetAuxSendEnabled(0, TRUE);
    ASSERT_TRUE(song.Track(0)->GetProps().IsAuxSendEnabled(0));
    song.pSeq->GetAudDocument()->GetTrack(0, TRUE)->SetSendLevel(0, 1.0);
    double dWithReturns = 0.0;
    for (int bReturns : {1, 0}) {
        SCOPED_TRACE(bReturns);
        CCmdAudBounceToFile* pCommand = NewExport("returns.wav");
        pCommand->m_options.bReturns = bReturns;
        ASSERT_TRUE(Export(pCommand));
        const CMixdownWave wave = ReadMixdownWave((m_folder / "returns.wav").string());
        const double dLevel = std::max(ChannelPeakDB(wave, 0), ChannelPeakDB(wave, 1));
        if (bReturns)
            dWithReturns = dLevel;
        else
            EXPECT_NEAR(-6.0, dLevel, 0.1);
    }
    EXPECT_GT(dWithReturns, -5.0) << "the send adds to the track";
    EXPECT_TRUE(song.Track(0)->GetProps().IsAuxSendEnabled(0));
}

// While the mix renders, MIDI input and the engine's loop are off; both are back afterwards.
TEST_F(AudMixdownCommand, MidiInputAndTheLoopAreOffWhileTheMixRenders)
{
    SineTrack(0);
    SetMidiInputEnabled(TRUE);
    CAudTransport::EnableLoopPlay(1000, 9000);
    auto* pCommand = new CNotesEngineSwitches;
    pCommand->m_options.sources = {0};
    pCommand->m_options.nFirstTrack = 4;
    ASSERT_TRUE(Run(pCommand));
    EXPECT_FALSE(pCommand->bMidiInput);
    EXPECT_FALSE(pCommand->bLoop);
    EXPECT_TRUE(IsMidiInputEnabled());
    EXPECT_TRUE(CAudTransport::m_bLoopEnabled);
    EXPECT_EQ(1000, CAudTransport::m_lLoopFrom);
    EXPECT_EQ(9000, CAudTransport::m_lLoopThru);
    CAudTransport::DisableLoopPlay();
}

// Without track automation every audio track mixes at volume 101/127, centred, whatever its
// own levels: as the same track mixes with those levels set. The song keeps its levels.
TEST_F(AudMixdownCommand, WithoutTrackAutomationTracksMixAtTheirDefaultLevels)
{
    SineTrack(0);
    CTrackProps& props = song.Track(0)->GetProps();
    CAudTrack* pAudTrack = song.pSeq->GetAudDocument()->GetTrack(0, TRUE);
    const auto mix = [&](int bTrackAutomation) {
        CCmdAudBounceToFile* pCommand = NewExport("levels.wav");
        pCommand->m_options.bTrackAutomation = bTrackAutomation;
        EXPECT_TRUE(Export(pCommand));
        const CMixdownWave wave = ReadMixdownWave((m_folder / "levels.wav").string());
        return std::pair(ChannelPeakDB(wave, 0), ChannelPeakDB(wave, 1));
    };
    pAudTrack->SetVolume(FaderPosToGain(static_cast<float>(101.0 / 127.0)));
    pAudTrack->SetPan(0.5);
    const auto [dLeftDefault, dRightDefault] = mix(1);
    ASSERT_NEAR(dLeftDefault, dRightDefault, 0.05) << "centred";

    pAudTrack->SetVolume(0.3);
    pAudTrack->SetPan(0.1);
    props.SetVolume(0.3);
    props.SetPan(0.1);
    const double dVolume = props.GetVolume();
    const double dPan = props.GetPan();
    const auto [dLeftOwn, dRightOwn] = mix(1);
    EXPECT_LT(dLeftOwn, dLeftDefault - 3.0) << "the track's own volume plays";
    EXPECT_GT(dLeftOwn, dRightOwn + 3.0) << "and its own pan";
    const auto [dLeft, dRight] = mix(0);
    EXPECT_NEAR(dLeftDefault, dLeft, 0.05);
    EXPECT_NEAR(dRightDefault, dRight, 0.05);
    EXPECT_EQ(dVolume, props.GetVolume());
    EXPECT_EQ(dPan, props.GetPan());
    EXPECT_EQ(0.3, pAudTrack->GetVolume());
    EXPECT_EQ(0.1, pAudTrack->GetPan());
}

// Without bus automation the bus mixes at 101/127 and centred, its parameter's value left out;
// the parameter has its value back afterwards.
TEST_F(AudMixdownCommand, WithoutBusAutomationTheBusMixesAtItsDefaultLevel)
{
    SineTrack(0);
    CAudDocument* pAudio = song.pSeq->GetAudDocument();
    CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(pAudio);
    ASSERT_NE(nullptr, pAutomation);
    CParamDescription volume;
    volume.type = kMainBusOwnerClass;
    volume.nIndex = 0;
    volume.paramId = PARAMKIND_AudioVolume;
    CAudAutomationParam* pParam = pAutomation->ProvideParam(volume, volume, 0.4);
    pAutomation->Release();
    ASSERT_NE(nullptr, pParam);
    const auto mixLeft = [&](int bMainAutomation) {
        CCmdAudBounceToFile* pCommand = NewExport("bus.wav");
        pCommand->m_options.bMainAutomation = bMainAutomation;
        EXPECT_TRUE(Export(pCommand));
        return ChannelPeakDB(ReadMixdownWave((m_folder / "bus.wav").string()), 0);
    };
    const double dWithBusLevels = mixLeft(1);
    const double dDefault = mixLeft(0);
    const double dGain = FaderPosToGain(static_cast<float>(0.4));
    const double dDefaultGain = FaderPosToGain(static_cast<float>(101.0 / 127.0));
    EXPECT_NEAR(20.0 * std::log10(dGain / dDefaultGain), dWithBusLevels - dDefault, 0.5);
    double dValue = 0.0;
    EXPECT_EQ(S_OK, pParam->GetValue(&dValue));
    EXPECT_DOUBLE_EQ(0.4, dValue);
    pParam->Release();
}

// An archived track stays out of the mix unless the archive option is off; the song keeps
// the track archived either way.
TEST_F(AudMixdownCommand, ArchivedTracksMixOnlyWithoutTheArchiveOption)
{
    SineTrack(0);
    SineTrack(1);
    song.Track(1)->GetProps().SetArchived(TRUE);
    for (int bArchive : {1, 0}) {
        SCOPED_TRACE(bArchive);
        CCmdAudBounceToFile* pCommand = NewExport("archive.wav");
        pCommand->m_options.bArchive = bArchive;
        ASSERT_TRUE(Export(pCommand));
        const CMixdownWave wave = ReadMixdownWave((m_folder / "archive.wav").string());
        // Two sines in phase add up to 6 dB more than one.
        EXPECT_NEAR(bArchive ? -6.0 : 0.0, ChannelPeakDB(wave, 0), 0.1);
        EXPECT_TRUE(song.Track(1)->GetProps().IsArchived());
    }
}

// A bounce to clips renders with clip automation and the 0x200 kind only; the automation's
// flag word is back afterwards.
TEST_F(AudMixdownCommand, TheRenderPlaysOnlyTheChosenKindsOfAutomation)
{
    SineTrack(0);
    CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(song.pSeq->GetAudDocument());
    ASSERT_NE(nullptr, pAutomation);
    auto* pCommand = new CNotesEngineSwitches;
    pCommand->m_options = CCmdAudBounceToClip().m_options;
    pCommand->m_options.sources = {0};
    pCommand->m_options.nFirstTrack = 4;
    ASSERT_TRUE(Run(pCommand));
    EXPECT_EQ(IAutomationRender::kClips | IAutomationRender::kFlag200, pCommand->nRenderFlags);
    LONG nFlags = 0;
    EXPECT_EQ(S_OK, pAutomation->GetFlags(&nFlags));
    EXPECT_EQ(IAutomationRender::kAll, nFlags);
    pAutomation->Release();
}
