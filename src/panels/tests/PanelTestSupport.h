#pragma once
// What the widget tests share: fixed text metrics (X is 13 pixels high in the value font and 8
// in the caption font), a host that records the tracks it is told of, and a song whose tracks
// the widgets drive, made with the subsystems the program installs behind the song model.
#include <functional>
#include <string>
#include <vector>

#include "model/Seq.h"
#include "model/Track.h"
#include "panels/PanelDisplay.h"
#include "panels/PanelorixHost.h"
#include "plugins/SongSubsystems.h"

class CFixedPanelMetrics final : public IPanelTextMetrics
{
public:
    static constexpr int kValueXHeight = 13;
    static constexpr int kCaptionXHeight = 8;

    CFixedPanelMetrics() { SetPanelTextMetrics(this); }
    ~CFixedPanelMetrics() override { SetPanelTextMetrics(nullptr); }
    int GetXHeight(const CPanelFont& font) override
    {
        return font.nPoints >= 8 ? kValueXHeight : kCaptionXHeight;
    }
    void GetPanelCharSize(int& nAverageWidth, int& nLineHeight) override
    {
        nAverageWidth = 7;
        nLineHeight = 14;
    }
    int GetScreenHeight() override { return m_nScreenHeight; }

    int m_nScreenHeight = 768;
};

class CRecordingHost final : public IPanelorixHostApp
{
public:
    void TrackChanged(int nTrackIndex) override { m_changedTracks.push_back(nTrackIndex); }
    void TitleChanged() override { ++m_nTitleChanges; }
    void RestoreView() override { ++m_nRestores; }
    int GetCurrentTrack() override { return m_nCurrentTrack; }
    int IsTrackUsable(int) override { return 1; }
    void SetDocumentModified() override { ++m_nDocumentModified; }
    std::string GetPendingPanelName() override { return m_strPendingName; }
    std::string GetPanelFolder() override { return m_strPanelFolder; }
    int GetMaxPanelUndoSteps() override { return m_nMaxUndoSteps; }
    int GetBaseOctave() override { return m_nBaseOctave; }
    int GetShowWidgetBitmaps() override { return m_nShowWidgetBitmaps; }
    int IsPlaying() override { return m_bPlaying; }
    int IsRecording() override { return m_bRecording; }
    void SetPanelRecording(int nRecording) override { m_panelRecording.push_back(nRecording); }
    void RecordTakes(CWidgetTakes& takes) override
    {
        ++m_nTakeLists;
        if (m_recordTakes)
            m_recordTakes(takes);
    }
    void RunCommand(UINT nCommandId) override
    {
        m_commands.push_back(nCommandId);
        if (m_runCommand)
            m_runCommand(nCommandId);
    }
    int RunScript(const char* pszProgram, const char*, int* pnValue) override
    {
        m_scripts.push_back(pszProgram);
        if (pnValue)
            *pnValue += 1;
        return 0;
    }
    int GetHardwareMode() override { return m_nHardwareMode; }
    void SendHardwareCommand(const char* pszCommand, int nValue) override
    {
        m_hardwareCommands.push_back(std::string(pszCommand) + " " + std::to_string(nValue));
    }

    std::vector<int> m_changedTracks;
    int m_nTitleChanges = 0;
    int m_nRestores = 0;
    int m_nCurrentTrack = 1;
    int m_nDocumentModified = 0;
    std::string m_strPendingName;
    std::string m_strPanelFolder;
    int m_nMaxUndoSteps = 128;
    int m_nBaseOctave = 0;
    int m_nShowWidgetBitmaps = 1;
    int m_bPlaying = 0;
    int m_bRecording = 0;
    std::vector<int> m_panelRecording;
    int m_nTakeLists = 0;
    // What RecordTakes does with the takes besides counting them (a test runs the command).
    std::function<void(CWidgetTakes&)> m_recordTakes;
    std::vector<UINT> m_commands;
    // What RunCommand does besides recording the command (a test closes a panel with it).
    std::function<void(UINT)> m_runCommand;
    std::vector<std::string> m_scripts;
    int m_nHardwareMode = 0;
    std::vector<std::string> m_hardwareCommands;
};

// A song with tracks at the given 0-based indexes, with the song subsystems installed while it
// lives.
class CPanelSong
{
public:
    explicit CPanelSong(std::initializer_list<int> trackIndexes)
    {
        InstallSongSubsystems();
        m_pSeq = CSeq::Create();
        for (int nIndex : trackIndexes)
            CTrack::Create(m_pSeq, nIndex);
    }
    ~CPanelSong()
    {
        CSeq::Destroy(m_pSeq);
        InstallSongSubsystems(false);
    }
    CPanelSong(const CPanelSong&) = delete;
    CPanelSong& operator=(const CPanelSong&) = delete;

    CSeq* Get() const { return m_pSeq; }
    CTrack* Track(int nIndex) const { return m_pSeq->GetTrack(nIndex); }

private:
    CSeq* m_pSeq = nullptr;
};
