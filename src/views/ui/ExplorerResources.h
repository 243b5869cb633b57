#pragma once
// The media explorer's strings, tool bar, its pictures and the Views menu, registered with the
// views' resources.
void RegisterExplorerResources();
