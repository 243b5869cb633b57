#pragma once
// An undo action for the undo list tests: named by its number, undone and redone only from the
// right state, and recording its deletion.
#include <string>
#include <vector>

#include "editing/Command.h"

// Names itself by its number and records its deletion.
class CNamedAction final : public CUndoAction
{
public:
    CNamedAction(int nNumber, std::vector<int>& deleted) : m_nNumber(nNumber), m_deleted(deleted)
    {
        m_nState = kDone;
    }
    ~CNamedAction() override { m_deleted.push_back(m_nNumber); }
    CString GetName() override { return CString(std::to_string(m_nNumber)); }
    BOOL Undo() override { return Step(kDone, kUndone); }
    BOOL Redo() override { return Step(kUndone, kDone); }

private:
    BOOL Step(LONG nFrom, LONG nTo)
    {
        if (m_nState != nFrom)
            return FALSE;
        m_nState = nTo;
        return TRUE;
    }
    int m_nNumber;
    std::vector<int>& m_deleted;
};
