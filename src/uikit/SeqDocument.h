#pragma once
// What the editing views' shared objects without windows (the snap grid) ask of a project
// document: its song, asked afresh at each use, because a document may replace its song (a
// file opened into the same window). The editing core's document interface extends it.
// Thread: user-interface thread.
class CSeq;

struct ISeqDocument
{
    // Null while the document holds no song.
    virtual CSeq* GetSeq() = 0;

protected:
    ~ISeqDocument() = default;
};
