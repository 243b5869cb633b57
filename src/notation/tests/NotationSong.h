#pragma once
// A song of one track with one stream for the notation tests: notes appended with their key,
// duration, velocity and channel, read back by index as the layout reads them; and a row of a
// laid-out measure as text.
// Ownership: the song owns its sequence; the track and stream go with it.
#include <gtest/gtest.h>

#include <string>

#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "notation/RhythmModel.h"

// A row's voices as text: voices split by " | ", measures by " || "; a node is its length
// ("/3" in triplet units), "r" for a rest, or ":" and the chord's diatonic steps, "~" before a
// piece tied from the previous one and after one tied to the next.
inline std::string DescribeRow(const CMeasureSlot& slot, int nRow)
{
    std::string text;
    for (const CNotationVoice* pVoice = slot.pVoices[nRow]; pVoice; pVoice = pVoice->pNext) {
        if (!text.empty())
            text += " | ";
        for (const CRhythmNode* pNode = pVoice->pFirst; pNode; pNode = pNode->pNext) {
            if (pNode != pVoice->pFirst)
                text += ' ';
            const CNotationNote* pNote = pNode->pNotes;
            if (pNote && (pNote->nPosFlags & CNotationNote::kTiedFrom))
                text += '~';
            text += (pNote ? "" : "r") + std::to_string(pNode->nLength);
            if (pNode->nDivision == kTripletDivision)
                text += "/3";
            for (; pNote; pNote = pNote->pNext)
                text += (pNote == pNode->pNotes ? ":" : "+") + std::to_string(pNote->nStep);
            if (pNode->pNotes && (pNode->pNotes->nPosFlags & CNotationNote::kTiedNext))
                text += '~';
        }
    }
    return text;
}

struct CNotationSong
{
    CNotationSong() : pSeq(CSeq::Create()), pTrack(CTrack::Create(pSeq, 1)), pStream(CStream::Create(pTrack, 0, TRUE)) {}
    ~CNotationSong() { CSeq::Destroy(pSeq); }
    CNotationSong(const CNotationSong&) = delete;
    CNotationSong& operator=(const CNotationSong&) = delete;

    // Appends a note (its time stored as given) and returns its index in the stream.
    int AddNote(int nTick, int nDuration, int nKey = 60, int nVelocity = 64, int nChannel = 0)
    {
        CEvent event;
        event.SetKind(CEvent::Note, nTick);
        event.SetChannel(nChannel);
        event.SetKey(nKey);
        event.SetVelocity(nVelocity);
        event.SetDuration(nDuration);
        const int nIndex = pStream->GetEventCount();
        EXPECT_TRUE(pStream->InsertEvent(nIndex, event));
        return nIndex;
    }
    const CEvent& EventAt(int nIndex) const { return *pStream->GetChild(nIndex); }

    CSeq* pSeq;
    CTrack* pTrack;
    CStream* pStream;
};
