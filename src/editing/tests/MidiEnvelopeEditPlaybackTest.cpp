// A MIDI track's reverb envelope edited while its song stays loaded, then played by the
// real transport on the virtual driver: what the driver sends follows each edit (a node added,
// changed, deleted, every node deleted), its undo and its redo.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "FakeDocument.h"
#include "UndoActionFixture.h"
#include "automation/tests/AutomationPlaybackFixture.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoShapeEdit.h"
#include "model/TrackProps.h"

namespace {

// A controller every MIDI track can automate and nothing else of the song sends.
constexpr BYTE kReverb = 91;

class MidiEnvelopeEdits : public AutomationPlayback
{
protected:
    MidiEnvelopeEdits()
    {
        RegisterUndoActionResources();
        m_pSong->Note(1, 2 * kOneBar, 0, 60, 100, 10);   // the song plays on past the envelope
        m_pSong->Track(1)->GetProps().SetChannel(2);
        // Silent from the start, full from beat 3.
        m_pEnvelope = AddEnvelope(1, ParamConnectionIds::kMidiControllerParam, kReverb,
                                  {{0, 0, kShapeJump, 0.0, 0.0}, {1920, 0, kShapeJump, 1.0, 1.0}});
    }

    // The reverb values (on the track's channel) the driver sends as the song plays from its
    // start through its first bar.
    std::vector<int> PlayedReverb()
    {
        m_pEngine->core.GetVirtual().ClearSent(0);
        PlayThrough(kOneBar);
        std::vector<int> values;
        for (const std::vector<BYTE>& m : Played(0xB2))
            if (m[1] == kReverb)
                values.push_back(m[2]);
        return values;
    }

    CFakeDocument m_doc{Seq()};
    CStream* m_pEnvelope = nullptr;
};

}   // namespace

TEST_F(MidiEnvelopeEdits, WhatPlaysFollowsEachEditItsUndoAndItsRedo)
{
    ASSERT_NE(nullptr, m_pEnvelope);
    const std::vector<int> kBefore = {0, 127};
    CSelection* pSelection = m_doc.GetCommandSelection();
    struct CCase
    {
        const char* pszWhat;
        std::function<BOOL()> edit;
        int nSteps;   // on the undo list
        std::vector<int> after;
    };
    // The last case takes the envelope's stream out of the song.
    const CCase cases[] = {
        {"a node added",
         [&] { return UndoableInsertShapeEvent(&m_doc, m_pEnvelope, 2, Node(m_pEnvelope, 2880, 0.0, 0.0), nullptr); },
         1, {0, 127, 0}},
        {"a node's value changed",
         [&] { return UndoableModifyShapeEvent(&m_doc, m_pEnvelope, 1, Node(m_pEnvelope, 1920, 0.0, 0.0), nullptr); },
         1, {0, 0}},
        {"a node deleted", [&] { return UndoableRemoveEvent(m_pEnvelope, 1, pSelection); }, 1, {0}},
        {"every node deleted",
         [&] { return UndoableRemoveEvent(m_pEnvelope, 1, pSelection) && UndoableRemoveEvent(m_pEnvelope, 0, pSelection); },
         2, {}},
    };
    ASSERT_EQ(kBefore, PlayedReverb());
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        auto repeat = [&](BOOL (CUndoList::*step)()) {
            for (int i = 0; i < c.nSteps; ++i)
                ASSERT_TRUE((m_doc.m_undoList.*step)());
        };
        ASSERT_TRUE(c.edit());
        EXPECT_EQ(c.after, PlayedReverb());
        repeat(&CUndoList::Undo);
        EXPECT_EQ(kBefore, PlayedReverb()) << "after undo";
        repeat(&CUndoList::Redo);
        EXPECT_EQ(c.after, PlayedReverb()) << "after redo";
        repeat(&CUndoList::Undo);
        m_doc.m_undoList.Clear();
    }
}
