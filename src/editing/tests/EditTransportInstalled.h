#pragma once
// Test support: the engine's edit transport installed for a test's lifetime, so that an edit
// stops and restarts real playback as in the program.
#include "editing/EngineEditTransport.h"

struct CEditTransportInstalled
{
    CEditTransportInstalled() { InstallEngineEditTransport(); }
    ~CEditTransportInstalled() { RemoveEngineEditTransport(); }
    CEditTransportInstalled(const CEditTransportInstalled&) = delete;
    CEditTransportInstalled& operator=(const CEditTransportInstalled&) = delete;
};
