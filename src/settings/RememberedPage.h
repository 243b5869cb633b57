#pragma once
// The page an options sheet opens on. Each sheet keeps its own index for the run of the
// program, 0 at first: opened with -1 it starts there and, when it closes, remembers the page
// that was active; opened on a given page it starts there and leaves the index alone.
// Thread: user-interface thread.
class CRememberedPage
{
public:
    int GetStartPage(int nRequested) const { return nRequested < 0 ? m_nRemembered : nRequested; }
    void OnSheetClosed(int nRequested, int nActive)
    {
        if (nRequested < 0 && nActive >= 0)
            m_nRemembered = nActive;
    }

private:
    int m_nRemembered = 0;
};
