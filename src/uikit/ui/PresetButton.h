#pragma once
// The small owner-drawn buttons of a preset row: save (a filled box: the state put away), delete
// (a cross: the preset taken away) and reset (a bent arrow: the state as it was), each drawn as a
// raised button with its sign, sunk while pressed, greyed while disabled and with a focus
// rectangle one pixel inside its frame while it has the focus.
// Thread: user-interface thread.
#include "platform/ui/Controls.h"

class CPresetButton final : public CButton
{
public:
    enum class ESign { Save, Delete, Reset };

    explicit CPresetButton(ESign sign) : m_sign(sign) {}
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

private:
    ESign m_sign;
};
