#pragma once
// The loop construction view's strings and cursors, registered with the views' resources.
void RegisterLoopConstrResources();
