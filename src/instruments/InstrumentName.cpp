/*
 * Cleans a title in place: trims first, then swaps single bytes.
 */
#include "instruments/InstrumentName.h"

void CleanInstrumentName(CString& strName)
{
    strName.TrimLeft();
    strName.TrimRight();
    strName.Replace('=', '-');
    strName.Replace(';', ',');
    strName.Replace('"', '\'');
}
