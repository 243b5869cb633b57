#pragma once
// What lies under a point of a staff view: an existing note, lyric, chord symbol, expression,
// hairpin or pedal mark, or an empty position with the time and pitch a new note would get.
// The layout fills it; the view, its tools and its ruler read it.
// Thread: user-interface thread. A value; the stream and track pointers are borrowed.
#include "model/Event.h"
#include "notation/RhythmModel.h"

class CTrack;

enum StaffHitCode
{
    NoteHead = 1,          // an existing note head, the first of a tie chain
    TiedNoteHead = 2,      // a head continuing a tie
    StaffPosition = 3,     // an empty position where a note can go
    Lyric = 4,
    LyricSlot = 5,         // a note's place in the lyric band without a lyric
    Chord = 6,
    ChordBand = 7,
    Expression = 8,
    ExpressionBand = 9,
    Hairpin = 10,
    HairpinBand = 11,
    Pedal = 12,
    PedalBand = 13,
    OutOfRange = 14,       // outside the staff's steps, or on the other staff of a grand staff
    Nothing = 16,
    LeftOfMeasures = 17,
    RightOfView = 18,
};

struct StaffHitInfo
{
    CRhythmNode node;      // a copy of the hit note's node, zero for other hits
    // A copy of the hit note. For a position hit the step is the pointer's (0..77), the
    // spelling the key's; the stream is null and the index -1 when no event was hit.
    CNotationNote note;
    short nEntry;
    BYTE nRow;
    short nMeasure;        // 1 = the first shown measure
    short nTickOffset;     // from the start of that measure
    CTrack* pTrack;
    int x;                 // client pixels: the hit object's anchor, or the snapped point
    int y;
    CEvent event;          // the hit event, or a new note at the position's key and time
    BYTE nGridPosition;    // a hit note's or mark's position in its measure, in grid units
    int nRhythmX;          // a hit note's node x, head left and head y, layout pixels
    int nHeadLeft;
    int nHeadY;
};
