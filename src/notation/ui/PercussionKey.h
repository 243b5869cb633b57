#pragma once
// The bindings page's preview: a percussion staff on white with, at the selected key's staff
// position, every key bound there drawn with its notehead (and circle) and named below, and the
// default binding labelled "(default)", coloured when the selected key is unbound.
// Thread: user-interface thread. The map is borrowed and must outlive the control.
#include "model/PercussionMap.h"
#include "platform/ui/CWnd.h"

class CPercussionKey : public CWnd
{
public:
    // nLines 1 for a one-line percussion row, else 5.
    CPercussionKey(const CPercussionMap& map, int nLines) : m_map(map), m_nLines(nLines) {}

    void SetKey(int nKey);

protected:
    void OnPaint() override;

private:
    const CPercussionMap& m_map;
    int m_nLines;
    int m_nKey = -1;
};
