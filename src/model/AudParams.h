#pragma once
// What the model asks of the audio engine's automation parameters: a parameter collection
// that holds a clip's own automation targets, and the factory that makes one on an audio
// document. The audio engine's bridge installs the factory when it starts; until then no
// collection can be made and clips stay without parameters.
// Thread: user-interface thread.
#include "platform/audioengine/AudClipParams.h"
#include "platform/base/Unknown.h"

class CAudDocument;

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
