#pragma once
// What the model asks of the audio engine's automation parameters: a parameter collection
// that holds a clip's own automation targets, and the factory that makes one on an audio
// document. The audio engine's bridge installs the factory when it starts; until then no
// collection can be made and clips stay without parameters.
// Thread: user-interface thread.
#include "platform/base/Unknown.h"

class CAudDocument;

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

class CAudParamCollectionFactory
{
public:
    using CreateFn = HRESULT (*)(IUnknown* pOuter, CAudDocument* pDocument,
                                 IAudParamCollection** ppCollection);

    // On success *ppCollection holds a new collection with one reference. Without an
    // installed factory: E_NOTIMPL and *ppCollection null.
    static HRESULT Create(IUnknown* pOuter, CAudDocument* pDocument,
                          IAudParamCollection** ppCollection);
    // pfn null removes the factory.
    static void Install(CreateFn pfn);
};
