#pragma once
// Progress of long engine operations (format conversion, slicing, stretching, mixdown). The
// application hands the engine one progress advise (AudSetProgressAdvise); each operation
// reports to it through a CAudProgress made with its title, told how far it got and ended
// when the operation ends (the advise is then told a total of 0, so that one that counts
// operations sees each end). Without an advise the figures are only kept.
// Thread: the thread running the operation; the advise is set on the user-interface thread
// between operations.
#include "platform/base/CString.h"

// Where progress goes.
class CAudProgressAdvise
{
public:
    // nDone of nTotal of the operation titled pszText; nTotal 0: the operation ended.
    // nOption: whether the operation may be cancelled. Answers 0 to cancel a cancellable
    // operation, nonzero to go on.
    virtual BOOL OnProgress(int nDone, int nTotal, LPCSTR pszText, int nOption) = 0;

protected:
    ~CAudProgressAdvise() = default;
};

// The advise operations report to from now on; null for none. The previous one is returned.
CAudProgressAdvise* AudSetProgressAdvise(CAudProgressAdvise* pAdvise);

class CAudProgress
{
public:
    // bCancellable: whether the user may cancel the operation.
    CAudProgress(LPCSTR pszTitle, BOOL bCancellable);
    // Tells the advise the operation ended.
    ~CAudProgress();
    CAudProgress(const CAudProgress&) = delete;
    CAudProgress& operator=(const CAudProgress&) = delete;

    // Returns 0 when the user cancelled a cancellable operation; the operation then stops.
    BOOL Update(int nDone, int nTotal);

    const CString& GetTitle() const { return m_strTitle; }
    BOOL IsCancellable() const { return m_bCancellable; }
    int GetDone() const { return m_nDone; }
    int GetTotal() const { return m_nTotal; }

private:
    CString m_strTitle;
    BOOL m_bCancellable;
    int m_nDone = 0;
    int m_nTotal = 0;
};
