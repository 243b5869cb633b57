/*
 * Holds a track's tunings, settings and flag, and stores all but the flag as little-endian 32-bit
 * values. The tunings sit in a fixed array whose first m_nStringCount places are in use, so
 * SetStringCount runs before tunings are set, as in Clone and Read. Write and Read must keep the
 * same order: settings, count, then one key per string.
 */
#include "model/TablatureSettings.h"

#include <algorithm>
#include <new>

#include "platform/base/CFile.h"

namespace
{
const LONG kDefaultSettings[CTablatureSettings::kSettingCount] = {0, 0, 2, 4, 0, 21, 10, 0};
// Standard tunings of an eight-string instrument, highest string first; fewer strings use the
// tail of the table.
const LONG kStandardTunings[CTablatureSettings::kMaxStrings] = {90, 69, 64, 59, 55, 50, 45, 40};
constexpr int kDefaultStrings = 6;

constexpr int kStatusOk = 21;
constexpr int kStatusShortRead = 4;

void WriteLong(CFile& file, LONG nValue)
{
    const DWORD dw = static_cast<DWORD>(nValue);
    const BYTE bytes[4] = {BYTE(dw), BYTE(dw >> 8), BYTE(dw >> 16), BYTE(dw >> 24)};
    file.Write(bytes, 4);
}

bool ReadLong(CFile& file, LONG& nValue)
{
    BYTE bytes[4];
    if (file.Read(bytes, 4) != 4)
        return false;
    nValue = static_cast<LONG>(DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 |
                               DWORD(bytes[3]) << 24);
    return true;
}
}  // namespace

CTablatureSettings::CTablatureSettings()
{
    for (int i = 0; i < kSettingCount; ++i)
        m_settings[i] = kDefaultSettings[i];
    // The count is still 0 here, so all six places are filled from the table: 64, 59, 55, 50, 45,
    // 40.
    SetStringCount(kDefaultStrings);
}

CTablatureSettings* CTablatureSettings::Create()
{
    return new (std::nothrow) CTablatureSettings;
}

void CTablatureSettings::Delete(CTablatureSettings* pSettings)
{
    delete pSettings;
}

CTablatureSettings* CTablatureSettings::Clone() const
{
    CTablatureSettings* pCopy = Create();
    if (!pCopy)
        return nullptr;
    for (int i = 0; i < kSettingCount; ++i)
        pCopy->m_settings[i] = m_settings[i];
    pCopy->SetStringCount(m_nStringCount);
    for (int i = 0; i < m_nStringCount; ++i)
        pCopy->SetTuning(i, GetTuning(i));
    pCopy->m_bFlag = m_bFlag;
    return pCopy;
}

void CTablatureSettings::SetStringCount(int nCount)
{
    // A count from a damaged file must not remove more strings than there are.
    if (nCount > kMaxStrings)
        nCount = kMaxStrings;
    if (nCount < 0)
        nCount = 0;
    // The highest string comes first, so strings come and go at the front.
    if (nCount > m_nStringCount) {
        const int nAdd = nCount - m_nStringCount;
        // The kept strings move first, from the end, because source and target overlap. Going from
        // 6 to 7 moves places 0-5 to 1-6, then puts 69 in place 0.
        std::copy_backward(m_tunings, m_tunings + m_nStringCount, m_tunings + nCount);
        std::copy_n(kStandardTunings + kMaxStrings - nCount, nAdd, m_tunings);
    } else if (nCount < m_nStringCount) {
        std::copy(m_tunings + m_nStringCount - nCount, m_tunings + m_nStringCount, m_tunings);
    }
    m_nStringCount = nCount;
}

void CTablatureSettings::Write(CFile& file)
{
    // This changes the object itself, not only what is stored.
    if (m_bFlag)
        m_settings[1] = 0;
    for (LONG nSetting : m_settings)
        WriteLong(file, nSetting);
    WriteLong(file, m_nStringCount);
    for (int i = 0; i < m_nStringCount; ++i)
        WriteLong(file, GetTuning(i));
}

BOOL CTablatureSettings::Read(CFile& file, int* pnStatus)
{
    // Settings and count are read whole before any is stored, so a file that ends here leaves the
    // object unchanged.
    LONG values[kSettingCount + 1];
    for (LONG& nValue : values) {
        if (!ReadLong(file, nValue)) {
            *pnStatus = kStatusShortRead;
            return FALSE;
        }
    }
    for (int i = 0; i < kSettingCount; ++i)
        m_settings[i] = values[i];
    SetStringCount(values[kSettingCount]);
    for (int i = 0; i < m_nStringCount; ++i) {
        LONG nKey = 0;
        if (!ReadLong(file, nKey)) {
            *pnStatus = kStatusShortRead;
            // Strings not reached keep the tuning they had or got from SetStringCount.
            break;
        }
        SetTuning(i, nKey);
    }
    // Success is never written here, so the caller must pass the status in as 21.
    return *pnStatus == kStatusOk;
}
