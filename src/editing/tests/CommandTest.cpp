#include "editing/Command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SongFixture.h"
#include "UndoDataFakes.h"
#include "editing/EditGuard.h"
#include "platform/resources/Resources.h"

namespace {

class Command : public ::testing::Test
{
protected:
    Command()
    {
        CTrack* pTrack = CTrack::Create(m_pSeq, 0);
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        CEvent note;
        note.SetKind(CEvent::Note, 0);
        note.SetKey(60);
        pStream->InsertEventAt(0, note);
        m_doc.SelectTracks({0});
    }

    CSong m_song;
    CSeq* m_pSeq = m_song.pSeq;
    CFakeDocument m_doc{m_pSeq};
};

}  // namespace

TEST_F(Command, TheRunnerKeepsOnlyDoneCommands)
{
    bool bKeptDeleted = false;
    RunDocumentCommand(&m_doc, new CCmdRaiseNotes(&bKeptDeleted));
    EXPECT_FALSE(bKeptDeleted);
    EXPECT_EQ(1, m_doc.m_undoList.GetCount());

    bool bFailedDeleted = false;
    auto* pFailing = new CCmdRaiseNotes(&bFailedDeleted);
    pFailing->m_bFail = true;
    RunDocumentCommand(&m_doc, pFailing);
    EXPECT_TRUE(bFailedDeleted);
    EXPECT_EQ(1, m_doc.m_undoList.GetCount());
    // The failed command's undo data went with it.
    EXPECT_EQ(1, m_doc.m_undoList.GetLiveUndoData());

    RunDocumentCommand(&m_doc, nullptr);
    EXPECT_EQ(1, m_doc.m_undoList.GetCount());

    // The kept command reports its deletion through a flag of this test, so it has to go before
    // the test returns, not with the fixture.
    m_doc.m_undoList.Clear();
    EXPECT_TRUE(bKeptDeleted);
}

TEST_F(Command, UndoAndRedoOnlyFromTheRightState)
{
    CCmdRaiseNotes command;
    EXPECT_FALSE(command.Undo());
    ASSERT_TRUE(command.Execute(m_doc.GetSelection()));
    EXPECT_FALSE(command.Redo());
    EXPECT_TRUE(command.Undo());
    EXPECT_FALSE(command.Undo());
    EXPECT_TRUE(command.IsUndone());
    EXPECT_TRUE(command.Redo());
    EXPECT_TRUE(command.IsDone());
}

TEST_F(Command, RecordingIsOffWhileACommandExecutes)
{
    CRecordingTransport transport;
    transport.m_bRecording = true;
    SetEditTransport(&transport);
    for (bool bFail : {false, true}) {
        SCOPED_TRACE(bFail ? "failing" : "succeeding");
        transport.m_calls.clear();
        CCmdRaiseNotes command;
        command.m_bFail = bFail;
        EXPECT_EQ(!bFail, command.Execute(m_doc.GetSelection()) != FALSE);
        EXPECT_EQ((std::vector<std::string>{"stop recording", "start recording"}), transport.m_calls);
    }
    SetEditTransport(nullptr);
}

TEST(CommandName, MenuTextsLoseEllipsisShortcutAndMnemonics)
{
    GetResources().RegisterMenu(
        "editing tests", kMainDocumentMenuId,
        {MenuPopup("&Правка", {MenuItem("&Квантование...", 32865), MenuItem("Вырезать\tCtrl+X", 57635),
                               MenuPopup("Звук", {MenuItem("Нормализовать\bX", 33001)})}),
         MenuPopup("&Файл", {MenuItem("Копи&ровать (&C)\tCtrl+C", 57634)})});
    struct CCase { UINT nId; BOOL bJapanese; const char* pszName; };
    const CCase kCases[] = {
        {32865, FALSE, "Квантование"},  {57635, FALSE, "Вырезать"},
        {33001, FALSE, "Нормализовать"}, {57634, FALSE, "Копировать (C)"},
        {57634, TRUE, "Копировать "},    {12345, FALSE, ""},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nId);
        EXPECT_STREQ(c.pszName, GetMenuCommandName(c.nId, c.bJapanese).c_str());
    }
    EXPECT_STREQ("Квантование", CCmdRaiseNotes().GetName().c_str());
}
