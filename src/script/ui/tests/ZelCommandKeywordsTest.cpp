// The command keywords in the started program: each runs through the program's own start of
// the interpreter and host, on the project the program opened, and is checked on that project.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <set>
#include <string>
#include <vector>

#include "commands/Copy.h"
#include "commands/CutOrDelete.h"
#include "commands/FitImprovisation.h"
#include "commands/FitToTime.h"
#include "commands/GrooveQuantize.h"
#include "commands/InsertControllers.h"
#include "commands/Length.h"
#include "commands/Quantize.h"
#include "commands/Retrograde.h"
#include "commands/Slide.h"
#include "commands/TrackProperties.h"
#include "commands/Transpose.h"
#include "commands/VelocityScale.h"
#include "editing/ApplyTrimming.h"
#include "editing/EventFilter.h"
#include "editing/SearchReplace.h"
#include "editing/Selection.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"
#include "script/ZelInterpreter.h"
#include "script/ZelKeywords.h"
#include "script/resources.h"
#include "script/ui/ZelAppHost.h"
#include "shell/SeqClipboard.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/tests/ShellUiTestSupport.h"

namespace {

// Two notes of channel 1 on one track, keys 60 and 62, a quarter each (120 ticks a quarter).
const char kTwoNotesSong[] = "4d546864000000060000000100784d54726b00000014"
                             "00903c6478803c0000903e6478803e0000ff2f00";

class ZelCommandKeywords : public ::testing::Test
{
protected:
    ZelCommandKeywords()
    {
        InitShellUiForTesting();
        RegisterScriptResources();
        SetZelHost(&m_host);
        StartZelInterpreter();
        m_strSong = m_folder.filePath("TwoNotes.mid").toStdString();
        QFile song(QString::fromStdString(m_strSong));
        if (song.open(QIODevice::WriteOnly))
            song.write(QByteArray::fromHex(kTwoNotesSong));
    }
    ~ZelCommandKeywords() override
    {
        GetSeqClipboard().Release();
        SetZelHost(nullptr);
    }

    // The script's result text on pDoc; the warning boxes it raised go to m_warnings.
    std::string Run(CZentrickDoc* pDoc, const std::string& strScript)
    {
        CMessageBoxScript boxes;
        char szResult[256] = {};
        RunZelText(pDoc, strScript.c_str(), szResult, sizeof szResult, nullptr, nullptr);
        for (const CMessageBoxCall& call : boxes.GetCalls())
            m_warnings.push_back(call.strText);
        return szResult;
    }
    // The keys of track 0's notes, selected anew and read by the program's own event walk.
    std::string Keys(CZentrickDoc* pDoc)
    {
        Run(pDoc, "(TrackSelect 1 0)");
        return Run(pDoc, "(string s \"\")\n(= s (format s Note.Key))\ns");
    }

    CZelAppHost m_host;
    QTemporaryDir m_folder;
    std::string m_strSong;
    std::vector<std::string> m_warnings;
};

} // namespace

// After the program's start every keyword runs something, and every command that names a
// keyword finds it in the table.
TEST_F(ZelCommandKeywords, EveryKeywordHasAHandlerOrAMenuCommand)
{
    std::set<std::string> lacking;
    std::set<std::string> names;
    for (const ZelKeyword& keyword : GetZelKeywords()) {
        names.insert(keyword.pszName);
        if (!keyword.pfnHandler && keyword.nCommandId == 0)
            lacking.insert(keyword.pszName);
    }
    EXPECT_TRUE(lacking.empty()) << *lacking.begin();
    CCmdCopy copy;
    CCmdCut cut;
    CCmdDelete del;
    CCmdFitImprovisation fitImprovisation;
    CCmdFitToTime fitToTime;
    CCmdGrooveQuantize grooveQuantize;
    CCmdInsertControllers insertControllers;
    CCmdLength length;
    CCmdQuantize quantize;
    CCmdRetrograde retrograde;
    CCmdSlide slide;
    CCmdTranspose transpose;
    CCmdVelocityScale velocityScale;
    CCmdApplyTrimming trimming;
    CCmdInterpolate interpolate;
    CCmdTrackName name;
    CCmdTrackMute mute;
    CCmdTrackArchive archive;
    CCmdTrackKeyPlus keyPlus;
    CCmdTrackVelPlus velPlus;
    CCmdTrackTimePlus timePlus;
    CCmdTrackPort port;
    CCmdTrackChan channel;
    CCmdTrackBank bank;
    CCmdTrackPatch patch;
    CCmdTrackVolume volume;
    CCmdTrackPan pan;
    CCommand* const commands[] = {&copy,     &cut,     &del,      &fitImprovisation, &fitToTime, &grooveQuantize,
                                  &insertControllers, &length,   &quantize, &retrograde, &slide, &transpose,
                                  &velocityScale, &trimming, &interpolate, &name, &mute, &archive, &keyPlus,
                                  &velPlus,  &timePlus, &port,     &channel, &bank, &patch, &volume, &pan};
    for (CCommand* pCommand : commands) {
        const std::string strKeyword(pCommand->GetScriptKeyword().c_str());
        EXPECT_TRUE(names.count(strKeyword)) << strKeyword;
        EXPECT_EQ(pCommand->GetCommandId(), FindZelKeyword(strKeyword.c_str()).nCommandId) << strKeyword;
    }
}

// Edit keywords change the song as their commands do, each a step of the undo list; the
// argument rules of the 40 forms and of the older forms hold.
TEST_F(ZelCommandKeywords, EditKeywordsRunTheirCommandsWithoutDialogs)
{
    CStartedApp started({m_strSong});
    ASSERT_TRUE(started.bStarted);
    CZentrickDoc* pDoc = started.Project().pDoc;
    ASSERT_NE(nullptr, pDoc);
    EXPECT_EQ("60 62 ", Keys(pDoc));
    const int nSteps = pDoc->GetUndoList().GetCount();
    EXPECT_EQ("NIL", Run(pDoc, "(EditTranspose40 12 0)"));
    EXPECT_EQ(nSteps + 1, pDoc->GetUndoList().GetCount());
    EXPECT_EQ("72 74 ", Keys(pDoc));
    Run(pDoc, "(EditRetrograde40 0)");
    EXPECT_EQ("74 72 ", Keys(pDoc));
    // The older form sets the range and the filter switch, hands the rest to the 40 form and
    // leaves the filter off.
    Run(pDoc, "(EditTranspose 0 1920 1 -2 0)");
    EXPECT_EQ("72 70 ", Keys(pDoc));
    EXPECT_FALSE(CTrkEvtSelection::IsFilterActive());

    // Four quantize options: swing, window and offset as at program start, whatever the dialog
    // was last given.
    CQuantizeOptions& quantize = GetQuantizeOptions();
    quantize.swing.Set(66);
    quantize.window.Set(40);
    quantize.offset.Set(7);
    Run(pDoc, "(EditQuantize40 480 100 1 0)");
    EXPECT_EQ(50, quantize.swing.Get());
    EXPECT_EQ(100, quantize.window.Get());
    EXPECT_EQ(0, quantize.offset.Get());
    EXPECT_TRUE(m_warnings.empty()) << m_warnings.front();

    const struct { const char* pszScript; const char* pszWarning; } kRefused[] = {
        {"(EditSlide40 1 1 1)", "ZEL Error 003:\n  Wrong number of arguments\nEditSlide40"},
        {"(EditCopy 0 100 1 0 1 1)", "ZEL Error 003:\n  Wrong number of arguments\nEditCopy"},
        {"(EditPasteToTrack 0 1 0 1 1 1 1)", "ZEL Error 003:\n  Wrong number of arguments\nEditPasteToTrack"},
        {"(forEachEvent (Play))", "ZEL Error 016:\n  Not valid in (forEachEvent), or, body expression\nPlay"},
    };
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.pszScript);
        m_warnings.clear();
        Run(pDoc, c.pszScript);
        ASSERT_EQ(1u, m_warnings.size());
        EXPECT_EQ(c.pszWarning, m_warnings[0]);
    }

    // Nothing on the clipboard: the older paste answers NIL and changes nothing.
    GetSeqClipboard().Release();
    const int nBefore = pDoc->GetUndoList().GetCount();
    m_warnings.clear();
    EXPECT_EQ("NIL", Run(pDoc, "(EditPaste 0 1 0 1 1 1 1)"));
    EXPECT_TRUE(m_warnings.empty());
    // A command that reports itself not done leaves no step behind.
    Run(pDoc, "(TrackActive 5 0)");
    EXPECT_EQ(nBefore, pDoc->GetUndoList().GetCount());

    // Copy with a fifth argument copies as with four; paste puts the copy on track 3.
    m_warnings.clear();
    Run(pDoc, "(do (= From 0) (= Thru 240) (TrackSelect 1 0) (EditCopy40 1 0 0 0 (++ n)))");
    ASSERT_EQ(1u, m_warnings.size());   // the fifth argument was evaluated: n is unknown
    Run(pDoc, "(do (int n 0) (= From 0) (= Thru 240) (TrackSelect 1 0) (EditCopy40 1 0 0 0 (++ n)) n)");
    EXPECT_EQ("1 ", Run(pDoc, "(do (int n 0) (EditCopy40 1 0 0 0 (++ n)) n)"));
    EXPECT_TRUE(GetSeqClipboard().CanPaste());
    Run(pDoc, "(EditPasteToTrack 0 1 0 1 0 0 0 3)");
    EXPECT_NE(nullptr, pDoc->GetSeq()->GetTrack(3));
}

// Track keywords: solo and arm by number or on the selection (0 on, 1 off, -1 toggles),
// selection by mode, audio arming that makes its track, and the property commands.
TEST_F(ZelCommandKeywords, TrackKeywordsFollowTheirValueRules)
{
    CStartedApp started({m_strSong});
    ASSERT_TRUE(started.bStarted);
    CZentrickDoc* pDoc = started.Project().pDoc;
    ASSERT_NE(nullptr, pDoc);
    CSeq* pSeq = pDoc->GetSeq();
    CTrack* pTrack = pSeq->GetTrack(0);
    ASSERT_NE(nullptr, pTrack);

    Run(pDoc, "(TrackSolo 0 0)");
    EXPECT_TRUE(pTrack->GetProps().IsSolo());
    Run(pDoc, "(TrackSolo 1 0)");
    EXPECT_FALSE(pTrack->GetProps().IsSolo());
    Run(pDoc, "(TrackSelect 1 0)");
    Run(pDoc, "(TrackSolo -1 -1)");
    EXPECT_TRUE(pTrack->GetProps().IsSolo());
    Run(pDoc, "(TrackSolo -1 -1)");
    EXPECT_FALSE(pTrack->GetProps().IsSolo());
    Run(pDoc, "(TrackRecordEnable 0 0)");
    EXPECT_TRUE(pTrack->GetProps().GetRecordArm());

    CSelection* pSelection = pDoc->GetCommandSelection();
    Run(pDoc, "(TrackSelect 0 0)");
    EXPECT_FALSE(pSelection->IsTrackSelected(0, FALSE));
    Run(pDoc, "(TrackSelect -1 -1)");
    EXPECT_TRUE(pSelection->IsTrackSelected(0, FALSE));

    Run(pDoc, "(TrackName \"Bass\" 0)");
    EXPECT_STREQ("Bass", pTrack->GetName().c_str());
    // Volume v is v/127 of full scale; a port past the outputs wraps round their count.
    Run(pDoc, "(TrackVolume 127 0)");
    EXPECT_DOUBLE_EQ(1.0, pTrack->GetProps().GetVolume());
    Run(pDoc, "(TrackPort 1000 0)");
    EXPECT_GE(pTrack->GetProps().GetPort(), 0);
    EXPECT_LT(pTrack->GetProps().GetPort(), 1000);
    Run(pDoc, "(TrackArmAudio 5 0)");
    EXPECT_NE(nullptr, pSeq->GetTrack(5));
    m_warnings.clear();
    Run(pDoc, "(TrackSelect 1)");
    Run(pDoc, "(TrackSolo 1 2 3)");
    Run(pDoc, "(TrackSelect 2 0)");
    ASSERT_EQ(3u, m_warnings.size());
    EXPECT_EQ("ZEL Error 003:\n  Wrong number of arguments", m_warnings[0]);
    EXPECT_EQ("ZEL Error 014:\n  Value out of range\n2", m_warnings[2]);
}

// The event filter keywords set and reset the select record.
TEST_F(ZelCommandKeywords, FilterKeywordsSetTheEventFilter)
{
    CStartedApp started({m_strSong});
    ASSERT_TRUE(started.bStarted);
    CZentrickDoc* pDoc = started.Project().pDoc;
    ASSERT_NE(nullptr, pDoc);
    Run(pDoc, "(SetFilterKind 0 144 0)");
    EXPECT_EQ(0, GetEvtFilter(kFilterSelect)->nKinds[kFiltNote]);
    Run(pDoc, "(SetFilterRange 0 0 1 60 64)");
    EXPECT_EQ(60, GetEvtFilter(kFilterSelect)->criteria[kCritNoteKey].nMin);
    EXPECT_EQ(64, GetEvtFilter(kFilterSelect)->criteria[kCritNoteKey].nMax);
    Run(pDoc, "(ResetFilter -1 1)");
    EXPECT_EQ(1, GetEvtFilter(kFilterSelect)->nKinds[kFiltNote]);
    EXPECT_EQ(1, GetEvtFilter(kFilterSearch)->nKinds[kFiltNote]);
    EXPECT_EQ(0, GetEvtFilter(kFilterSelect)->criteria[kCritNoteKey].nMin);
    EXPECT_TRUE(m_warnings.empty());
}

// The file keywords switch the program's document: a missing file keeps it, a new project
// takes the later keywords, and a save under ".mid" writes a format 1 standard MIDI file.
TEST_F(ZelCommandKeywords, FileKeywordsChangeTheProgramsDocument)
{
    CStartedApp started({m_strSong});
    ASSERT_TRUE(started.bStarted);
    CZentrickDoc* pDoc = started.Project().pDoc;
    ASSERT_NE(nullptr, pDoc);
    const std::string strMissing = m_folder.filePath("Missing.wrk").toStdString();
    EXPECT_EQ("0 ", Run(pDoc, "(FileOpen \"" + strMissing + "\")"));
    Run(pDoc, "(TrackName \"Old\" 0)");
    EXPECT_STREQ("Old", pDoc->GetSeq()->GetTrack(0)->GetName().c_str());

    const std::string strSaved = m_folder.filePath("Saved.mid").toStdString();
    m_warnings.clear();
    // Without a start-up template the new project is empty: arming makes its track.
    // FileNew closes the song (single-document mode) and the rest of the script works on the
    // new project.
    Run(pDoc, "(FileNew)\n(TrackArmAudio 2 0)\n(TrackName \"Fresh\" 2)");
    CZentrickDoc* pNew = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pNew);
    EXPECT_EQ(nullptr, pNew->GetSeq()->GetTrack(0));
    ASSERT_NE(nullptr, pNew->GetSeq()->GetTrack(2));
    EXPECT_STREQ("Fresh", pNew->GetSeq()->GetTrack(2)->GetName().c_str());
    EXPECT_EQ("1 ", Run(pNew, "(FileSaveAs \"" + strSaved + "\")"));
    EXPECT_EQ(2, pNew->GetSeq()->GetFileKind());
    QFile saved(QString::fromStdString(strSaved));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << (m_warnings.empty() ? "" : m_warnings.back());
    const QByteArray bytes = saved.readAll();
    EXPECT_EQ(QByteArray("MThd", 4), bytes.left(4));
    EXPECT_EQ(QByteArray::fromHex("0001"), bytes.mid(8, 2));   // format 1

    Run(pNew, "(FileMerge \"a\" \"b\")");
    ASSERT_FALSE(m_warnings.empty());
    EXPECT_EQ("ZEL Error 003:\n  Wrong number of arguments", m_warnings.back());
}
