#pragma once
// The mixdown part of the export dialogs: the list of source buses (item data: the bus number,
// the text its description) and the rule that keeps a source chosen and allows a mix per source
// only while two or more are chosen.
// Thread: user-interface thread. The options record belongs to the export command.
#include "platform/base/Types.h"

class CSeq;
class CWnd;
struct CMixdownOptions;

constexpr int IDC_EXPORT_SOURCES = 1907;
constexpr int IDC_EXPORT_EACH_SOURCE = 1906;

class CMixDlgHlpr
{
public:
    CMixDlgHlpr(CSeq* pSeq, CMixdownOptions& options) : m_pSeq(pSeq), m_options(options) {}

protected:
    // Lists the project's buses in pDlg's source list, those of the options chosen (the first
    // when none is). FALSE when the project has no bus to export.
    BOOL FillSourceList(CWnd* pDlg);
    // The source list lost the focus: at least one source stays chosen; with fewer than two the
    // mix per source is switched off (option and box); its box is enabled only with two or more.
    void CheckSourceList(CWnd* pDlg);

    CSeq* m_pSeq;
    CMixdownOptions& m_options;
};
