#pragma once
// The "Mixing" tab of the plug-in dialog that applies an audio effect off-line: whether the
// processed audio replaces the source in place (mono or stereo) or goes to a submix send whose
// result lands on a return track. It is a COM property page (IPropertyPage) so that the plug-in
// dialog shows it in one tab set with the plug-in's own pages, and a property-bound page
// (CGenPropertyPage) so that presets store its settings.
// Thread: user-interface thread. The settings belong to the plug-in dialog, which also owns the
// page: the page's reference count never deletes it.
#include <vector>

#include "platform/audioengine/AudAMFilter.h"
#include "platform/ui/OlePropertyPage.h"
#include "uikit/PropNumeric.h"
#include "uikit/ui/GenDialog.h"

class CSeq;

// How the plug-in dialog writes its result, in this order in presets.
struct MixingTabProps
{
    CPropEnum<EAMFilterMixMode> mixMode{kMixInPlaceMono, kMixInPlaceMono, kMixSubmixSend};
    // A track number; -1 for none.
    CPropInt returnTrack{-1, -1, 0x7FFFFFFF};
    // With a submix send: on leaves the source audio as it is, off removes the processed span.
    CPropBool keepSource{TRUE};
};

class CMixingPropPage : public CGenPropertyPage, public IPropertyPage
{
public:
    explicit CMixingPropPage(MixingTabProps* pProps);

    // IUnknown: IPropertyPage and IUnknown give the IPropertyPage part.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IPropertyPage.
    HRESULT SetPageSite(IPropertyPageSite* pPageSite) override;
    // Also disables the submix send while the project's selection holds events of looped clips,
    // and fills the return-track box from the active song's tracks.
    HRESULT Activate(HWND hWndParent, const RECT* pRect, BOOL bModal) override;
    HRESULT Deactivate() override;
    // The title and size of the page's template (no window is made); without the template S_OK
    // with no title and 100 x 100.
    HRESULT GetPageInfo(PROPPAGEINFO* pPageInfo) override;
    HRESULT SetObjects(ULONG cObjects, IUnknown** ppUnk) override;
    // SW_HIDE, SW_SHOWNORMAL and SW_SHOW; E_INVALIDARG for any other.
    HRESULT Show(UINT nCmdShow) override;
    HRESULT Move(const RECT* pRect) override;
    HRESULT IsPageDirty() override;
    // The chosen return track and the controls into the settings.
    HRESULT Apply() override;
    HRESULT Help(LPCOLESTR pszHelpDir) override;
    HRESULT TranslateAccelerator(MSG* pMsg) override;

    // The track number "<new>" stands for in song: the first number at or above the number of
    // tracks that no track uses.
    static int NewReturnTrackNumber(CSeq* pSong);
    // The return track the plug-in dialog proposes: the lowest number from 0 to 2046 that no
    // track uses or whose track holds no clips (0 without a song; 2046 when all hold clips).
    static int DefaultReturnTrack(CSeq* pSong);

private:
    void FillReturnTracks();
    void UpdateEnabledStates();

    MixingTabProps* m_pProps;
    ULONG m_nRefs = 0;
    std::vector<int> m_comboTracks;   // the track number of each return-track entry, by index
};
