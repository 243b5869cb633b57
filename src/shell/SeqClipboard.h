#pragma once
// The song clipboard: copied tracks and events kept as a small sequence of the program's own,
// with the time range they were copied from. A merged file fills it as a copy does, so that
// it can be pasted; an extract writes it out.
// Thread: user-interface thread; one object for the run (GetSeqClipboard).
// Ownership: owns its sequence and the two range times; the source sequence is borrowed.
#include <memory>

#include "platform/base/Types.h"

class CSeq;
class CXTime;

class CSeqClipboard
{
public:
    CSeqClipboard();
    ~CSeqClipboard();
    CSeqClipboard(const CSeqClipboard&) = delete;
    CSeqClipboard& operator=(const CSeqClipboard&) = delete;

    // Frees what is held and starts an empty clipboard sequence from pSource (sharing its
    // filter graph and automation, with a time server of its own), the range at time 0.
    // FALSE without pSource, and, after saying so, when the sequence cannot be made.
    BOOL BeginCopy(CSeq* pSource);
    // Nothing when either time is missing or from is after thru; else both are copied and the
    // measures worked out (the last at least one after the first).
    void SetRange(const CXTime* pFrom, const CXTime* pThru);
    // Frees the sequence and the range and clears the measures, flags and source.
    void Release();

    CSeq* m_pSeq = nullptr;                  // owned; null when nothing is held
    std::unique_ptr<CXTime> m_pFrom;         // bound to m_pSeq
    std::unique_ptr<CXTime> m_pThru;
    int m_nFirstMeasure = 0;
    int m_nLastMeasure = 0;
    BOOL m_bHasData = FALSE;                 // data was imported or merged
    BOOL m_bHasData2 = FALSE;
    CSeq* m_pSourceSeq = nullptr;            // borrowed
};

CSeqClipboard& GetSeqClipboard();
