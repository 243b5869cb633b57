/*
 * Maps each keyword's name to its argument count, handler and menu command. Calls and handler
 * installs both go through FindKeywordEntry, which sorts the table first if that has not yet
 * happened. Entries move only during the sort, so a reference handed out by a lookup keeps naming
 * the same keyword. The table and its sorted flag are plain globals without a lock, so installing
 * or sorting must not overlap a lookup on another thread.
 */
#include "script/ZelKeywords.h"

#include <cstring>

#include "editing/GoToSearch.h"
#include "script/ZelBuiltins.h"
#include "script/ZelError.h"
#include "script/ZelScope.h"
#include "script/ZelSettingsKeywords.h"

namespace {

// The search procedures run on the script's document.
CZelValue ZelGotoSearch(int nWords, char** ppWords, CZelScope& scope)
{
    return ScriptGotoSearch(scope.GetDocument(), nWords, ppWords);
}

CZelValue ZelGotoSearchNext(int nWords, char** ppWords, CZelScope& scope)
{
    return ScriptGotoSearchNext(scope.GetDocument(), nWords, ppWords);
}

// The stored order: built-in procedures, event iteration, then the command keywords.
ZelKeyword g_keywords[kZelKeywordCount] = {
    {"do", -1, ZelDo, 0},
    {"if", -1, ZelIf, 0},
    {"while", 2, ZelWhile, 0},
    {"switch", -1, ZelSwitch, 0},
    {"int", -1, ZelDeclareInt, 0},
    {"word", -1, ZelDeclareWord, 0},
    {"long", -1, ZelDeclareLong, 0},
    {"dword", -1, ZelDeclareDword, 0},
    {"string", -1, ZelDeclareString, 0},
    {"=", 2, ZelAssign, 0},
    {"undef", 1, ZelUndef, 0},
    {"+", 2, ZelAdd, 0},
    {"-", 2, ZelSubtract, 0},
    {"*", 2, ZelMultiply, 0},
    {"/", 2, ZelDivide, 0},
    {"%", 2, ZelRemainder, 0},
    {"+=", 2, ZelAddTo, 0},
    {"-=", 2, ZelSubtractFrom, 0},
    {"*=", 2, ZelMultiplyInto, 0},
    {"/=", 2, ZelDivideInto, 0},
    {"%=", 2, ZelRemainderInto, 0},
    {"++", 1, ZelIncrement, 0},
    {"--", 1, ZelDecrement, 0},
    {"<", 2, ZelLess, 0},
    {"<=", 2, ZelLessOrEqual, 0},
    {">", 2, ZelGreater, 0},
    {">=", 2, ZelGreaterOrEqual, 0},
    {"==", 2, ZelEqual, 0},
    {"!=", 2, ZelNotEqual, 0},
    {"&&", 2, ZelAnd, 0},
    {"||", 2, ZelOr, 0},
    {"random", 2, nullptr, 0},
    {"message", -1, nullptr, 0},
    {"pause", -1, nullptr, 0},
    {"format", -1, nullptr, 0},
    {"beep", 0, nullptr, 0},
    {"delay", 1, nullptr, 0},
    {"error", -1, ZelErrorProc, 0},
    {"exit", 0, ZelExit, 0},
    {"getInt", 4, nullptr, 0},
    {"getWord", 4, nullptr, 0},
    {"getTime", 2, nullptr, 0},
    {"meas", 1, nullptr, 0},
    {"beat", 1, nullptr, 0},
    {"tick", 1, nullptr, 0},
    {"makeTime", 3, nullptr, 0},
    {"GetCurrentTrack", 0, nullptr, 0},
    {"SetCurrentTrack", 1, nullptr, 0},
    {"include", 1, nullptr, 0},
    {"sendMIDI", -1, nullptr, 0},
    {"DLL", -1, nullptr, 0},
    {"forEachEvent", 1, nullptr, 0},
    {"delete", 0, nullptr, 0},
    {"index", 0, nullptr, 0},
    {"insert", -1, nullptr, 0},
    {"EditControlFill", -1, nullptr, 32897},
    {"EditCopy", -1, nullptr, 57634},
    {"EditCopy40", -1, nullptr, 57634},
    {"EditCut", -1, nullptr, 57635},
    {"EditCut40", -1, nullptr, 57635},
    {"EditDelete40", -1, nullptr, 32800},
    {"EditGrooveQuantize40", -1, nullptr, 32866},
    {"EditLength", -1, nullptr, 32868},
    {"EditLength40", -1, nullptr, 32868},
    {"EditPaste", -1, nullptr, 57637},
    {"EditPaste40", -1, nullptr, 57637},
    {"EditPasteToTrack", -1, nullptr, 0},
    {"EditQuantize", -1, nullptr, 32865},
    {"EditQuantize40", -1, nullptr, 32865},
    {"EditSlide", -1, nullptr, 32835},
    {"EditSlide40", -1, nullptr, 32835},
    {"EditTranspose", -1, nullptr, 32870},
    {"EditTranspose40", -1, nullptr, 32870},
    {"EditRetrograde40", -1, nullptr, 32869},
    {"EditVelocityScale40", -1, nullptr, 32871},
    {"EditFitImprov40", -1, nullptr, 32873},
    {"EditFitToTime40", -1, nullptr, 32872},
    {"EditInterpolate", -1, nullptr, 32867},
    {"EditApplyTrimming", -1, nullptr, 33621},
    {"FileExtract", -1, nullptr, 0},
    {"FileMerge", -1, nullptr, 0},
    {"FileNew", -1, nullptr, 0},
    {"FileOpen", -1, nullptr, 57601},
    {"FileSave", 0, nullptr, 57603},
    {"FileSaveAs", -1, nullptr, 57604},
    {"GotoSearch", -1, ZelGotoSearch, 32912},
    {"GotoSearchNext", -1, ZelGotoSearchNext, 32913},
    {"Play", 0, nullptr, 32797},
    {"Record", 0, nullptr, 32796},
    {"ResetFilter", 2, nullptr, 0},
    {"Rewind", 0, nullptr, 32798},
    {"SetFilterKind", 3, nullptr, 0},
    {"SetFilterRange", 5, nullptr, 0},
    {"SettingsMetronome", 13, ZelSettings, 0},
    {"SettingsMidiIn", 16, ZelSettings, 0},
    {"SettingsMidiOut", 9, ZelSettings, 0},
    {"SettingsMidiThru", 6, ZelSettings, 0},
    {"SettingsRecordFilter", 8, ZelSettings, 0},
    {"TrackActive", -1, nullptr, 32916},
    {"TrackArchive", -1, nullptr, 32917},
    {"TrackArmAudio", 2, nullptr, 0},
    {"TrackBank", -1, nullptr, 32923},
    {"TrackChannel", -1, nullptr, 32919},
    {"TrackClone", -1, nullptr, 32929},
    {"TrackKey+", -1, nullptr, 32920},
    {"TrackName", -1, nullptr, 32915},
    {"TrackPan", -1, nullptr, 32926},
    {"TrackPatch", -1, nullptr, 32924},
    {"TrackPort", -1, nullptr, 32918},
    {"TrackRecordEnable", -1, nullptr, 32994},
    {"TrackSelect", -1, nullptr, 0},
    {"TrackSolo", -1, nullptr, 32927},
    {"TrackTime+", -1, nullptr, 32922},
    {"TrackVel+", -1, nullptr, 32921},
    {"TrackVolume", -1, nullptr, 32925},
};

// Set when the sort has finished. It lets a lookup made before the start-up call sort the table
// itself; halving an unsorted table would miss names that are there.
bool g_bSorted = false;

// Case matters, and a name precedes longer ones that begin with it: EditCopy comes before
// EditCopy40. By byte value "!=" ends up first and "||" last. Sort and search must share this
// order, or the search would turn the wrong way.
int CompareKeywordNames(const char* pszFirst, const char* pszSecond)
{
    // strcmp compares as unsigned char, as the table's order needs.
    return std::strcmp(pszFirst, pszSecond);
}

// Returns null for an unknown name, so that each caller chooses how to fail. The pointer leads
// into the table itself; InstallZelHandler writes through it.
ZelKeyword* FindKeywordEntry(const char* pszName)
{
    if (!g_bSorted)
        SortZelKeywords();
    int nLow = 0;
    int nHigh = kZelKeywordCount - 1;
    while (nLow <= nHigh) {
        // With 115 entries the first one tried is (0 + 114) / 2 = 57, then the search goes on in
        // 0..56 or 58..114. Leaving out the middle each time makes the range shrink to nothing
        // after at most seven comparisons.
        const int nMiddle = (nLow + nHigh) / 2;
        const int nOrder = CompareKeywordNames(pszName, g_keywords[nMiddle].pszName);
        if (nOrder == 0)
            return &g_keywords[nMiddle];
        if (nOrder < 0)
            nHigh = nMiddle - 1;
        else
            nLow = nMiddle + 1;
    }
    return nullptr;
}

} // namespace

void SortZelKeywords()
{
    // The gaps are 57, 28, 14, 7, 3 and 1. The wide ones move entries far in few steps; the last
    // pass is a plain insertion sort and is what guarantees the full order.
    for (int nGap = kZelKeywordCount / 2; nGap > 0; nGap /= 2) {
        for (int i = nGap; i < kZelKeywordCount; ++i) {
            // Copied out because larger names shift up by one gap over slot i; the copy then goes
            // into the slot left free at j.
            const ZelKeyword entry = g_keywords[i];
            int j = i;
            for (; j >= nGap && CompareKeywordNames(g_keywords[j - nGap].pszName, entry.pszName) > 0;
                 j -= nGap)
                g_keywords[j] = g_keywords[j - nGap];
            g_keywords[j] = entry;
        }
    }
    g_bSorted = true;
}

const ZelKeyword& FindZelKeyword(const char* pszName)
{
    const ZelKeyword* pEntry = FindKeywordEntry(pszName);
    // ThrowZelError must not return, since a null pEntry would be dereferenced below.
    if (!pEntry)
        ThrowZelError(kZelErrUnknownProcedure, pszName);
    return *pEntry;
}

// Replaces whatever handler the entry had, a built-in one included; its argument count and command
// stay as listed.
BOOL InstallZelHandler(const char* pszName, ZelHandler pfnHandler)
{
    ZelKeyword* pEntry = FindKeywordEntry(pszName);
    if (!pEntry)
        return FALSE;
    pEntry->pfnHandler = pfnHandler;
    return TRUE;
}

// Does not sort: before the first sort or lookup the entries come in their listed order.
std::span<const ZelKeyword> GetZelKeywords()
{
    return g_keywords;
}
