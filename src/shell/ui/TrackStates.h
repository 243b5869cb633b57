#pragma once
// Every track of a project at once: the global mute, solo and arm commands and the status
// bar's indicators release or set them all.
// Thread: user-interface thread.
#include <functional>

class CTrack;
class CZentrickDoc;

// Runs fn on each track of the project's track list (the bus pseudo-track left out).
void ForEveryTrack(CZentrickDoc* pProject, const std::function<void(CTrack*)>& fn);
