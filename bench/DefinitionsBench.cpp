// Reading and writing a large instrument definitions file: 5,000 name lists (patch, note and
// controller lists of 128 names, RPN and NRPN lists of 32) and 500 instruments using them, the
// same file on every run. Reading is measured in bytes of the file per second.
#include <benchmark/benchmark.h>

#include <string>

#include "instruments/DefinitionsFile.h"
#include "instruments/Instruments.h"
#include "platform/base/Paths.h"

namespace {

constexpr int kListsPerKind = 1000;
constexpr int kInstruments = 500;

// The list sections are written first and the instruments after them, since the instruments refer
// to the lists by their titles, such as "Patches 6".
std::string MakeDefinitionsFile()
{
    const char* kSections[] = {"Patch Names", "Note Names", "Controller Names", "RPN Names", "NRPN Names"};
    const char* kKinds[] = {"Patches", "Notes", "Controllers", "RPNs", "NRPNs"};
    std::string text;
    for (int kind = 0; kind < 5; ++kind) {
        text += "\r\n.";
        text += kSections[kind];
        text += "\r\n";
        const int nNames = kind < 3 ? 128 : 32;
        // RPN and NRPN numbers are spread out instead of consecutive. The last one is 31 * 509 =
        // 15779, still within the 14 bits (up to 16383) that MIDI gives such a number.
        const int nStep = kind < 3 ? 1 : 509;
        for (int nList = 0; nList < kListsPerKind; ++nList) {
            text += "\r\n[" + std::string(kKinds[kind]) + " " + std::to_string(nList) + "]\r\n";
            // One list in ten names an earlier one of its kind as its base: list 9 is based on
            // list 0, list 19 on list 10. It still writes out all its own names below.
            if (nList % 10 == 9)
                text += "BasedOn=" + std::string(kKinds[kind]) + " " + std::to_string(nList - 9) + "\r\n";
            for (int i = 0; i < nNames; ++i)
                text += std::to_string(i * nStep) + "=Name " + std::to_string(nList) + "/" + std::to_string(i) + "\r\n";
        }
    }
    text += "\r\n.Instrument Definitions\r\n";
    for (int n = 0; n < kInstruments; ++n) {
        // Instruments step through the lists two at a time: instrument 3 uses Controllers 6, and
        // the last instrument, 499, uses Controllers 998.
        const std::string strList = std::to_string(n * 2);
        text += "\r\n[Instrument " + std::to_string(n) + "]\r\n";
        text += "BankSelMethod=" + std::to_string(n % 4) + "\r\n";
        text += "Control=Controllers " + strList + "\r\nRPN=RPNs " + strList + "\r\nNRPN=NRPNs " + strList + "\r\n";
        text += "Patch[*]=Patches " + strList + "\r\n";
        for (int nBank = 0; nBank < 4; ++nBank)
            text += "Patch[" + std::to_string(nBank) + "]=Patches " + std::to_string(n * 2 + nBank) + "\r\n";
        // The first line takes the even list and the wildcard line the odd one after it.
        // Instrument 3 uses Notes 6 and Notes 7, and the 500 instruments together name all 1000
        // note lists.
        text += "Key[0,*]=Notes " + strList + "\r\nKey[*,*]=Notes " + std::to_string(n * 2 + 1) + "\r\n";
        text += "Drum[*,*]=0\r\nDrum[0,127]=1\r\n";
    }
    return text;
}

const std::string& DefinitionsFile()
{
    // Built on the first call and kept for the process, so both benchmarks share one text. Each
    // makes its first call before its timed loop, which keeps the building out of the result.
    static const std::string s_text = MakeDefinitionsFile();
    return s_text;
}

void BM_ReadDefinitions(benchmark::State& state)
{
    const std::string& text = DefinitionsFile();
    for (auto _ : state) {
        // Init and free belong to each pass, so their time is counted along with the reading.
        InitInstrumentDefinitions();
        LoadInstrumentDefinitionsFromBytes(text);
        benchmark::DoNotOptimize(GetInstruments()->size());
        FreeInstrumentDefinitions();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadDefinitions)->Unit(benchmark::kMillisecond);

void BM_SaveDefinitions(benchmark::State& state)
{
    InitInstrumentDefinitions();
    // Loaded once ahead of the loop, so only saving is timed.
    LoadInstrumentDefinitionsFromBytes(DefinitionsFile());
    const std::string strPath = GetConfigFolder() + "/bench-master.ins";
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveInstrumentDefinitions(strPath.c_str()));
    FreeInstrumentDefinitions();
    // The rate counts the bytes of the generated text, not of the file that was saved, whose
    // length may differ.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(DefinitionsFile().size()));
}
BENCHMARK(BM_SaveDefinitions)->Unit(benchmark::kMillisecond);

}   // namespace
