#pragma once
// A script run's surroundings for the tests: a song with one track of notes, a document over
// it, a host that records what the interpreter asked of the program, and runners that give
// back the result text and the warning boxes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "FakeDocument.h"
#include "SongFixture.h"
#include "UndoDataFakes.h"
#include "platform/base/Variant.h"
#include "uikit/Property.h"
#include "script/ZelHost.h"
#include "script/ZelInterpreter.h"
#include "script/ZelKeywords.h"
#include "script/ZelCommandKeywords.h"
#include "script/resources.h"

class CRecordingZelHost final : public IZelHost
{
public:
    void WarningBox(const char* pszText) override { warnings.emplace_back(pszText); }
    void SetStatusText(const char* pszText) override
    {
        strStatus = pszText;
        statuses.emplace_back(pszText);
    }
    BOOL IsMainWindowEnabled() override { return bMainWindowEnabled; }
    BOOL IsCommandEnabled(UINT nId) override { return disabled.count(nId) == 0; }
    void RunCommand(UINT nId) override { commands.push_back(nId); }
    // Down from the nEscapeAfter-th check on (counting from 1); never while it is 0.
    BOOL IsEscapeDown() override { return nEscapeAfter > 0 && ++nEscapeChecks >= nEscapeAfter; }
    void BeginWaitCursor() override { ++nWaitCursors; }
    void RestoreWaitCursor() override {}
    void EndWaitCursor() override { --nWaitCursors; }
    CUserPath* GetScriptsPath() override { return pScripts; }
    BOOL AskForScriptFile(const char*, std::string& strPath) override
    {
        strPath = strChosenFile;
        return !strChosenFile.empty();
    }
    void CloseSplash() override { ++nSplashClosed; }
    // The next answer of prompts (a value typed, or cancel when none is left).
    BOOL AskForValue(CProperty* pProp, const char* pszLabel, CSeq*) override
    {
        prompts.emplace_back(pszLabel);
        if (answers.empty())
            return FALSE;
        const VARIANT answer = answers.front();
        answers.erase(answers.begin());
        return pProp->SetValue(answer);
    }
    BOOL AskToGoOn(const char* pszText) override
    {
        pauses.emplace_back(pszText);
        return bGoOn;
    }
    void Beep() override { ++nBeeps; }
    void LetWindowsRun() override { ++nWindowPasses; }
    CStream* FindOrCreateClip(CSeq* pSeq, int nTrack) override
    {
        CTrack* pTrack = pSeq->GetTrack(nTrack);
        if (!pTrack)
            pTrack = CTrack::Create(pSeq, nTrack);
        if (!pTrack)
            return nullptr;
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        return streams.GetCount() > 0 ? streams.GetAt(0) : CStream::Create(pTrack, 0, TRUE);
    }

    std::vector<std::string> warnings;
    std::string strStatus = "untouched";
    std::vector<std::string> statuses;   // every text shown, the clearing ones too
    BOOL bMainWindowEnabled = TRUE;
    std::set<UINT> disabled;
    std::vector<UINT> commands;
    int nEscapeAfter = 0;
    int nEscapeChecks = 0;
    int nWaitCursors = 0;
    CUserPath* pScripts = nullptr;
    std::string strChosenFile;
    int nSplashClosed = 0;
    std::vector<std::string> prompts;
    std::vector<VARIANT> answers;
    std::vector<std::string> pauses;
    BOOL bGoOn = TRUE;
    int nBeeps = 0;
    int nWindowPasses = 0;
};

class ZelWorld : public ::testing::Test
{
protected:
    ZelWorld()
    {
        RegisterScriptResources();
        // The command keywords' handlers, as the program installs them, whatever tests ran before.
        InstallZelCommandKeywords();
        CZelInterpreter::Get().LoadSettings();
        SetZelHost(&m_host);
        CTrack* pTrack = CTrack::Create(m_pSeq, 0);
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        pStream->InsertEventAt(0, Note(0));
        m_doc.SelectTracks({0});
    }
    ~ZelWorld() override
    {
        SetZelHost(nullptr);
        SetZelBodyRunner(nullptr);
        SetZelCommandLink(nullptr);
    }

    // Runs the program as the session bus does and gives back its result text.
    std::string Run(const std::string& strProgram)
    {
        char szResult[64] = "stale";
        EXPECT_EQ(1, RunZelText(&m_doc, strProgram.c_str(), szResult, sizeof(szResult), nullptr,
                                nullptr));
        return szResult;
    }
    // The one warning box a run showed, or "" when it showed none.
    std::string RunForWarning(const std::string& strProgram)
    {
        m_host.warnings.clear();
        Run(strProgram);
        EXPECT_LE(m_host.warnings.size(), 1u) << strProgram;
        return m_host.warnings.empty() ? std::string() : m_host.warnings.front();
    }

    CRecordingZelHost m_host;
    CSong m_song;
    CSeq* m_pSeq = m_song.pSeq;
    CFakeDocument m_doc{m_pSeq};
};

// Installs a handler on a keyword whose own handler comes later, for one test.
class CInstalledHandler
{
public:
    CInstalledHandler(const char* pszKeyword, ZelHandler pfnHandler) : m_pszKeyword(pszKeyword)
    {
        EXPECT_TRUE(InstallZelHandler(pszKeyword, pfnHandler));
    }
    ~CInstalledHandler() { InstallZelHandler(m_pszKeyword, nullptr); }
    CInstalledHandler(const CInstalledHandler&) = delete;
    CInstalledHandler& operator=(const CInstalledHandler&) = delete;

private:
    const char* m_pszKeyword;
};
