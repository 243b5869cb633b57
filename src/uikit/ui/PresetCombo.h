#pragma once
// The preset row's combo box: it lists a plug-in's factory presets and the user's presets of one
// class id (CPresetStore), loads the chosen one into the plug-in or option page, saves the
// current state under the name typed into its field and deletes user presets. Item data tells
// the kinds apart: a factory preset's index, -1 for a user preset. The preset and tab chosen
// last for the class id are kept in the run's record (FindPresetMemory).
// Thread: user-interface thread. The combo box and the advise sink are borrowed and must outlive
// this object; the store holds a reference to the persistence object.
#include "platform/base/CString.h"
#include "plugins/PresetStore.h"

class CComboBox;

// Told after a preset was loaded, so that whoever shows the state shows it again.
struct IAdviseNewPreset
{
    virtual void OnNewPreset() = 0;

protected:
    ~IAdviseNewPreset() = default;
};

class CPresetCombo
{
public:
    // pAdvise may be null. pPersist null makes every operation do nothing and fail.
    CPresetCombo(CComboBox* pCombo, const GUID& classId, IAdviseNewPreset* pAdvise, IPersistStream* pPersist,
                 IUnknown* pPlugIn);

    // The run's record of the class id, added when missing.
    CPresetMemory* AttachRecord();
    // Kept in the record unless nTab is -1.
    void RememberTab(int nTab);
    // Lists the factory presets, then the user presets, selects the remembered preset when
    // bInitial (else none) and loads the selection.
    void Fill(BOOL bInitial);
    // FALSE without a selection or when the preset could not be loaded.
    BOOL LoadSelected();
    // Saves under the field's text; an existing item of that name is replaced only after the
    // user agreed to the overwrite question. TRUE when the state was stored.
    BOOL SaveCurrent();
    // Deletes the user preset named by the field's text (no question asked); a factory preset
    // only beeps. TRUE when a stored preset went.
    BOOL DeleteSelected();
    // Selects the item of exactly this text, adding it when missing, and sets its data.
    void AddItem(const CString& strName, INT_PTR nData);

    // Set while a user preset loads, so that the host's change notices are told apart.
    BOOL IsLoading() const { return m_store.IsLoading(); }
    int GetFactoryCount() const { return m_nFactory; }

private:
    CString GetFieldText() const;

    CComboBox* m_pCombo;
    GUID m_classId;
    IAdviseNewPreset* m_pAdvise;
    BOOL m_bUsable;
    CPresetStore m_store;
    int m_nFactory = 0;
    CPresetMemory* m_pRecord = nullptr;
};
