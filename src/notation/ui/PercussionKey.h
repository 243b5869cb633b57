#pragma once
// The bindings page's preview: a percussion staff on white with, at the selected key's staff
// position, every key bound there drawn with its notehead, stem, articulation and circle and
// named below by its instrument note name (its pitch name where the instrument names none),
// and the default binding labelled "(default)", coloured when the selected key is unbound.
// Thread: user-interface thread. The map and the names are borrowed and must outlive the
// control.
#include <vector>

#include "model/PercussionMap.h"
#include "platform/base/CString.h"
#include "platform/ui/CWnd.h"

class CPercussionKey : public CWnd
{
public:
    // keyNames: by key, empty where the instrument names none. nLines 1 for a one-line
    // percussion row, else 5.
    CPercussionKey(const CPercussionMap& map, const std::vector<CString>& keyNames, int nLines)
        : m_map(map), m_keyNames(keyNames), m_nLines(nLines)
    {
    }

    void SetKey(int nKey);

protected:
    void OnPaint() override;

private:
    const CPercussionMap& m_map;
    const std::vector<CString>& m_keyNames;
    int m_nLines;
    int m_nKey = -1;
};
