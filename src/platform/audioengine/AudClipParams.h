#pragma once
// A clip's own automation parameters (its volume and pan) on the automation document of an
// audio document. The model's clip makes one collection through the factory the engine's
// bridge installs and adds its targets; each target makes the document's parameter for it, or
// takes the one already there (an envelope drawn on the clip, or a loaded song, may have made
// it), and holds it while the clip lives. Close takes the parameters out of the document.
// The mix tells an audio event's clip by its id (IAudClip) and reads the clip's parameters
// from the document as it reads a track's (AudMixerLevels.h).
// Thread: user-interface thread.
#include <vector>

#include "platform/base/Unknown.h"

class CAudAutomationDoc;
class CAudAutomationParam;
class CAudDocument;

struct IAudParamCollection;
inline constexpr IID IID_IAudParamCollection = {0x0D6F3B41, 0x5C2E, 0x4A87,
                                                {0x9E, 0x13, 0x6A, 0xB8, 0x24, 0xC1, 0x7F, 0x52}};
template <> inline constexpr IID IidOf<IAudParamCollection> = IID_IAudParamCollection;

struct IAudParamCollection : IUnknown
{
    // Adds one automation target: its name, default value, parameter class, owner class, owner
    // index, owner id, target kind, an optional id (may be null), parameter id and two further
    // values the engine keeps with it.
    virtual HRESULT AddTarget(const char* pszName, double dDefault, REFGUID paramClass,
                              REFGUID ownerClass, DWORD dwOwnerIndex, REFGUID ownerId,
                              REFGUID kind, const GUID* pId, REFGUID paramId, DWORD dwValue,
                              LONG nValue) = 0;
    // Tells the collection that its owner goes; its targets stop answering.
    virtual HRESULT Close() = 0;

protected:
    ~IAudParamCollection() = default;
};

// What the engine asks of the clip an audio event belongs to: the id its parameters name.
struct IAudClip;
inline constexpr IID IID_IAudClip = {0x7A1C9E25, 0x3B64, 0x4F0D,
                                     {0xA2, 0x58, 0xC3, 0x19, 0x8E, 0x47, 0x06, 0xB1}};
template <> inline constexpr IID IidOf<IAudClip> = IID_IAudClip;

struct IAudClip : IUnknown
{
    virtual HRESULT GetGuid(GUID* pGuid) = 0;

protected:
    ~IAudClip() = default;
};

class CAudClipParams final : public CUnknownImpl<IAudParamCollection>
{
public:
    // The factory's function: a collection on pDocument's automation document with one
    // reference for the caller. E_INVALIDARG for a document without one, E_POINTER for a
    // null out pointer; aggregation (pOuter) is not offered: CLASS_E_NOAGGREGATION.
    static HRESULT Create(IUnknown* pOuter, CAudDocument* pDocument, IAudParamCollection** ppCollection);

    // A target's value 0..1 is its default until someone sets it. pId and dwValue are kept by
    // no one here; a second target with the same description takes the same parameter.
    // E_UNEXPECTED after Close.
    HRESULT AddTarget(const char* pszName, double dDefault, REFGUID paramClass, REFGUID ownerClass,
                      DWORD dwOwnerIndex, REFGUID ownerId, REFGUID kind, const GUID* pId,
                      REFGUID paramId, DWORD dwValue, LONG nValue) override;
    HRESULT Close() override;

private:
    explicit CAudClipParams(CAudAutomationDoc* pAutomation) : m_pAutomation(pAutomation) {}
    ~CAudClipParams() override;

    CAudAutomationDoc* m_pAutomation;            // counted; null after Close
    std::vector<CAudAutomationParam*> m_params;  // counted
};
