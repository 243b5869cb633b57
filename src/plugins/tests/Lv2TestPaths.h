#pragma once
// The LV2 paths of the tests (standard library only, for tests that start the program as a
// process too): our own test bundle (build/lv2, where tests/lv2 puts it), found on the path as
// the system's plug-ins would be, a broken bundle beside it, the bundle of test interfaces and
// the bundle of plug-ins with atom ports.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/tests/EnvOverride.h"

// The build's pszFolder holding the bundle pszBundle, the first one above the running program.
inline std::string TestBundleFolder(const char* pszFolder, const char* pszBundle)
{
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    while (folder.has_relative_path() && !std::filesystem::exists(folder / pszFolder / pszBundle))
        folder = folder.parent_path();
    return (folder / pszFolder).string();
}

// The build's lv2 folder.
inline std::string TestLv2Path()
{
    return TestBundleFolder("lv2", "tonvale-test.lv2");
}

// The build's folder of the test bundle of plug-ins with interfaces of their own (build/lv2ui,
// where tests/lv2ui puts it), kept apart from the plain test bundle.
inline std::string TestLv2UiPath()
{
    return TestBundleFolder("lv2ui", "tonvale-test-ui.lv2");
}

// The build's folder of the test bundle of plug-ins with atom ports of their own (build/lv2atom,
// where tests/lv2atom puts it), kept apart from the plain test bundle.
inline std::string TestLv2AtomPath()
{
    return TestBundleFolder("lv2atom", "tonvale-test-atom.lv2");
}

// Points LV2_PATH at the test bundle while it lives.
class CTestLv2Path
{
public:
    CTestLv2Path() : m_path("LV2_PATH", TestLv2Path().c_str()) {}

private:
    CEnvOverride m_path;
};

// Writes the manifest of a bundle holding one stereo effect (two audio inputs, two outputs)
// whose library is strBinary, a path relative to the bundle or a file URI.
inline void WriteStereoEffectManifest(const std::filesystem::path& bundle, const char* pszUri, const char* pszName,
                                      const std::string& strBinary)
{
    std::ofstream manifest(bundle / "manifest.ttl");
    manifest << "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
             << "<" << pszUri << "> a lv2:Plugin ; doap:name \"" << pszName << "\" ;\n"
             << "    lv2:binary <" << strBinary << "> ;\n    lv2:port";
    for (int nPort = 0; nPort < 4; ++nPort)
        manifest << (nPort ? " ," : "") << " [ a lv2:AudioPort , " << (nPort < 2 ? "lv2:InputPort" : "lv2:OutputPort")
                 << " ; lv2:index " << nPort << " ; lv2:symbol \"p" << nPort << "\" ; lv2:name \"P" << nPort << "\" ]";
    manifest << " .\n";
}

// A bundle beside the test bundle, both on the LV2 path while it lives, whose stereo effect
// "Broken effect" (kBrokenLv2Uri) never loads: its library is not a library.
constexpr const char* kBrokenLv2Uri = "urn:tonvale:lv2:test:broken";
class CBrokenLv2Bundle
{
public:
    CBrokenLv2Bundle() : m_folder(std::filesystem::path(std::getenv("TONVALE_CONFIG_DIR")) / "broken-lv2")
    {
        const std::filesystem::path bundle = m_folder / "broken.lv2";
        std::filesystem::create_directories(bundle);
        std::ofstream(bundle / "broken.so") << "not a library";
        WriteStereoEffectManifest(bundle, kBrokenLv2Uri, "Broken effect", "broken.so");
        setenv("LV2_PATH", (TestLv2Path() + ":" + m_folder.string()).c_str(), 1);
    }
    ~CBrokenLv2Bundle()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    CBrokenLv2Bundle(const CBrokenLv2Bundle&) = delete;
    CBrokenLv2Bundle& operator=(const CBrokenLv2Bundle&) = delete;

private:
    CTestLv2Path m_path;   // puts the path back
    std::filesystem::path m_folder;
};
