#pragma once
// The plug-in managers of MIDI effects and soft synths: process-wide lists, made on first use,
// started and filled once at start-up from the registry entries the plug-in scan writes, and let
// go at exit.
// Thread: user-interface thread.
#include "platform/base/Com.h"
#include "plugins/PlugInManager.h"

// The lifetime every kind of manager shares: made on first use, started with COM on the
// user-interface thread, let go at exit (when it uninitialises COM again).
template <class T>
class CPlugInManagerOf : public CPlugInManager
{
public:
    static T* GetInstance()
    {
        if (!s_pInstance)
            s_pInstance = new T;
        return s_pInstance;
    }
    // True when COM is usable on the calling thread.
    static bool Initialize()
    {
        GetInstance();
        return SUCCEEDED(CoInitialize(nullptr));
    }
    static void Shutdown()
    {
        delete s_pInstance;
        s_pInstance = nullptr;
        CoUninitialize();
    }

protected:
    using CPlugInManager::CPlugInManager;

private:
    static inline T* s_pInstance = nullptr;
};

class CMidiPlugInManager final : public CPlugInManagerOf<CMidiPlugInManager>
{
public:
    // Lists the MIDI filters of the registry but the excluded ones; always true.
    static bool Enumerate();

private:
    friend class CPlugInManagerOf<CMidiPlugInManager>;
    CMidiPlugInManager();
};

class CSynthPlugInManager final : public CPlugInManagerOf<CSynthPlugInManager>
{
public:
    // Lists the soft synths of the registry that have a description, help file and topic; true.
    static bool Enumerate();

private:
    friend class CPlugInManagerOf<CSynthPlugInManager>;
    CSynthPlugInManager();
};
