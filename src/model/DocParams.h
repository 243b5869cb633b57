#pragma once
// How the model reaches an audio document's parameter collection (the automation document's
// IDocParamCollection). The automation subsystem installs the lookup; without it no document
// has one.
// Thread: user-interface thread.
#include "platform/audioengine/DocParamCollection.h"

class CAudDocument;

// The collection of pDocument with a reference added; null when it has none.
using DocParamCollectionLookup = IDocParamCollection* (*)(CAudDocument* pDocument);
// pfn null removes the lookup.
void SetDocParamCollectionLookup(DocParamCollectionLookup pfn);
// Null without lookup or document.
IDocParamCollection* GetDocParamCollection(CAudDocument* pDocument);
