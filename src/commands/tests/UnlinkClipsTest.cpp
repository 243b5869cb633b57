/*
 * Runs the unlink command over three clips that share one event buffer and one clip with events of
 * its own, then checks which clips still share. The fixture's constructor builds the four clips,
 * Links() turns the sharing into a four-letter string, and the test compares that string before
 * the command, after it and after undo. The method to apply travels through g_method, which must
 * be set before Run.
 */
#include "commands/UnlinkClips.h"

#include <gtest/gtest.h>

#include <string>

#include "CommandSong.h"

namespace {

EUnlinkMethod g_method = EUnlinkMethod::kNewLinkedGroup;

// Stands in for the options dialog: it puts g_method into the command and returns TRUE, as a
// dialog closed with OK would.
BOOL ChooseMethod(CCommand* pCommand, CSelection*)
{
    static_cast<CCmdUnlinkClips*>(pCommand)->GetMethod().Set(g_method);
    return TRUE;
}

class UnlinkClipsTest : public CommandTest
{
protected:
    // Three linked clips on track 0 and a clip of its own on track 1.
    UnlinkClipsTest()
    {
        m_pLinked[0] = song.Stream(0, 0, {TimedNote(0, 10)}, 1000);
        for (int i = 1; i < 3; ++i) {
            m_pLinked[i] = m_pLinked[0]->Duplicate(song.Track(0), CStream::kDupLinked, nullptr);
            m_pLinked[i]->SetStart(song.Ticks(2000 * i));
        }
        m_pAlone = song.Stream(1, 0, {TimedNote(0, 10)}, 1000);
    }

    // Which of the four clips share events, as a letter per clip: equal letters share.
    std::string Links() const
    {
        CStream* clips[] = {m_pLinked[0], m_pLinked[1], m_pLinked[2], m_pAlone};
        std::string links;
        // A clip starts with the letter of its own position and takes over the letter of the first
        // earlier clip with the same buffer. With clips 0 and 1 sharing, clip 2 split off and the
        // lone clip last, the string is aacd.
        for (int i = 0; i < 4; ++i) {
            char cGroup = static_cast<char>('a' + i);
            for (int j = 0; j < i; ++j) {
                if (clips[j]->GetEventBuffer() == clips[i]->GetEventBuffer()) {
                    cGroup = links[static_cast<size_t>(j)];
                    break;
                }
            }
            links += cGroup;
        }
        return links;
    }

    CStream* m_pLinked[3] = {};
    CStream* m_pAlone = nullptr;
};

}  // namespace

TEST_F(UnlinkClipsTest, MethodsOverTheSelectedClips)
{
    const struct
    {
        const char* pszName;
        EUnlinkMethod method;
        int nSelected;   // the first n linked clips, and the clip of its own
        const char* pszLinks;
    } kCases[] = {
        {"two of three into a group of their own", EUnlinkMethod::kNewLinkedGroup, 2, "aacd"},
        {"two of three independent", EUnlinkMethod::kIndependent, 2, "abcd"},
        {"all three as a group: still linked", EUnlinkMethod::kNewLinkedGroup, 3, "aaad"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ("aaad", Links());
        doc.GetSelection()->Clear();
        for (int i = 0; i < c.nSelected; ++i)
            ASSERT_TRUE(doc.GetSelection()->SelectWholeStream(m_pLinked[i]));
        ASSERT_TRUE(doc.GetSelection()->SelectWholeStream(m_pAlone));
        g_method = c.method;
        CAnsweredOptions choose(CCmdUnlinkClips::kCommandId, ChooseMethod);
        ASSERT_TRUE(Run(new CCmdUnlinkClips));
        EXPECT_EQ(c.pszLinks, Links());
        EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 10}}), Spans(m_pAlone));
        // Undo has to bring back aaad, because the next case starts from it.
        ASSERT_TRUE(doc.m_undoList.Undo());
    }
    EXPECT_EQ("aaad", Links());
}
