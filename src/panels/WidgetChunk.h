#pragma once
// Reads one widget chunk of a panel body: the widget of the chunk's kind is made under pParent
// (or the given widget reads it, as the root does) and reads its body. A chunk of a kind this
// program does not know is skipped by its length, pWidget left null, so the rest of the panel
// still loads. FALSE for a short or damaged chunk; widgets read until then stay.
#include "platform/base/Types.h"

class CChunkReader;
class CPanel;
class CWCluster;
class CWidget;

BOOL ReadWidgetChunk(CChunkReader& reader, CPanel* pPanel, CWCluster* pParent, CWidget*& pWidget);
