#include "notation/ui/StaffDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <QString>

#include "foundation/ResString.h"
#include "model/Event.h"
#include "model/Stream.h"
#include "notation/NoteGlyphs.h"
#include "notation/StaffPlacement.h"
#include "notation/resources.h"
#include "notation/ui/StaffFonts.h"
#include "platform/ui/CGdiObject.h"
#include "uikit/ColorTable.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kDraggedGrey = RGB(0x80, 0x80, 0x80);
constexpr int kSustainController = 64;

// The clef symbol of a shown clef and how many gaps below the top line its baseline lies.
struct CClefSymbol
{
    char chSymbol;
    int nGapsBelowTop;
};
CClefSymbol ClefSymbol(int nShownClef)
{
    switch (nShownClef) {
    case kClefTrebleOctaveDown: return {'O', 3};
    case kClefAlto: return {'B', 2};
    case kClefTenor: return {'B', 1};
    case kClefBass: return {'?', 1};
    case kClefBassOctaveDown: return {'@', 1};
    default: return {'&', 3};
    }
}

// The event a mark stands for.
const CEvent* MarkEvent(const CStaffMark& mark)
{
    return mark.pStream ? mark.pStream->GetChild(mark.nEventIndex) : nullptr;
}

// The note-font symbol of a spelling's accidental; 0 when no sign is drawn.
char AccidentalSymbol(BYTE nSpelling)
{
    switch (nSpelling) {
    case ' ': return 'n';
    case '"': return 'a';
    case '#': return '#';
    case 'b': return 'b';
    case 'x': return '!';
    default: return 0;
    }
}

}  // namespace

COLORREF GetEventColour(ENoteColor color)
{
    switch (color) {
    case ENoteColor::Dragged: return kDraggedGrey;
    case ENoteColor::Sounding: return GetAppColor(15);
    case ENoteColor::Selected: return GetAppColor(4);
    case ENoteColor::Black: break;
    }
    return kBlack;
}

void CStaffDrawing::Render(CDC& dc, const CRect& rcClient, int nNow)
{
    dc.FillSolidRect(&rcClient, kWhite);
    if (!m_fonts.HasFonts()) {
        DrawNoFontNotice(dc, rcClient);
        return;
    }
    const CPoint oldOrigin = dc.SetWindowOrg(m_layout.GetScrollX(), m_layout.GetScrollY());
    const COLORREF crOldText = dc.SetTextColor(kBlack);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    DrawSignatures(dc);
    DrawNotes(dc, nNow);
    DrawExpressions(dc, nNow);
    DrawPedalMarks(dc, nNow);
    dc.SetBkMode(nOldMode);
    dc.SetTextColor(crOldText);
    dc.SetWindowOrg(oldOrigin.x, oldOrigin.y);
}

void CStaffDrawing::DrawSignatures(CDC& dc)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    const int nSlots = m_layout.GetShownSlotCount();
    const auto startLine = [&](int nSlot) {
        const CMeasureSlot& prev = m_layout.GetSlot(nSlot - 1);
        return prev.x + (prev.GetUnits() * prev.nScale + 16) / 32;
    };
    const int xLeft = startLine(1);
    const int xRight = startLine(std::min(nSlots + 1, kMeasureSlots - 1));
    for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow)
        DrawStaffLines(dc, nRow, xLeft, xRight);
    for (int nSlot = 1; nSlot <= nSlots && nSlot < kMeasureSlots; ++nSlot) {
        const CMeasureSlot& slot = m_layout.GetSlot(nSlot);
        const bool bOpening = nSlot == 1 && m_layout.IsOpening();
        int x = startLine(nSlot);
        if (nSlot > 1) {
            for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow) {
                const CStaffRow& row = m_layout.GetRow(nRow);
                dc.FillSolidRect(x, row.y, 1, row.IsOneLine() ? 1 : 4 * g + 1, kBlack);
            }
        }
        if (bOpening) {
            for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow) {
                const CStaffRow& row = m_layout.GetRow(nRow);
                if (row.IsPercussion())
                    continue;
                const CClefSymbol clef = ClefSymbol(ShownClef(row.nClef));
                DrawGlyph(dc, clef.chSymbol, x + 2 * w / 3, row.y + clef.nGapsBelowTop * g);
            }
            x += w + m_fonts.GetGlyphWidth('?') + w;
            DrawMeasureNumber(dc, startLine(1), m_layout.GetFirstMeasure());
        }
        if (slot.nFlags & CMeasureSlot::kTimeSigDrawn) {
            for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow)
                DrawTimeSignature(dc, nRow, slot.x - slot.nLeadIn - w, slot.nNumerator, 32 / slot.nUnitsPerBeat);
        }
        for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow) {
            const BYTE nDraw = slot.rows[nRow].nKeySigDraw;
            if (!m_layout.IsPercussionRow(nRow) && (nDraw & 7))
                DrawKeySignature(dc, nRow, x, slot.rows[nRow].nKey, nDraw & 7, (nDraw & 8) != 0);
        }
    }
}

void CStaffDrawing::DrawMeasureNumber(CDC& dc, int x, int nMeasure)
{
    const int g = m_fonts.GetLineGap();
    CFont* pOldFont = dc.SelectObject(&m_fonts.GetTextFont(CStaffDoc::kFontMeasNum));
    const UINT nOldAlign = dc.SetTextAlign(TA_BOTTOM | TA_LEFT);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const std::string strNumber = std::to_string(nMeasure) + " ";
    dc.TextOut(x, m_layout.GetRow(0).y - 3 * g / 2, strNumber.c_str(), static_cast<int>(strNumber.size()));
    dc.SetBkMode(nOldMode);
    dc.SetTextAlign(nOldAlign);
    dc.SelectObject(pOldFont);
}

void CStaffDrawing::DrawKeySignature(CDC& dc, int nRow, int x, int nKey, int nCount, bool bNaturalsOfFlats)
{
    const char chSign = nKey > 0 ? '#' : nKey < 0 ? 'b' : 'n';
    const bool bFlatSteps = nKey < 0 || (nKey == 0 && bNaturalsOfFlats);
    const int nShownClef = ShownClef(m_layout.GetRow(nRow).nClef);
    for (int i = 0; i < std::min(nCount, 7); ++i) {
        DrawGlyph(dc, chSign, x, m_layout.StepToY(nRow, KeySignatureStep(nShownClef, bFlatSteps, i)));
        x += m_fonts.GetGlyphWidth('#');
    }
}

void CStaffDrawing::DrawTimeSignature(CDC& dc, int nRow, int xCentre, int nNumerator, int nDenominator)
{
    const CStaffRow& row = m_layout.GetRow(nRow);
    const int g = m_fonts.GetLineGap();
    const int yMiddle = row.IsOneLine() ? row.y : row.y + 2 * g;
    CFont* pOldFont = dc.SelectObject(&m_fonts.GetTextFont(CStaffFonts::kFontTimeSig));
    const UINT nOldAlign = dc.SetTextAlign(TA_BASELINE | TA_CENTER);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    // The numerator stands on the middle line, the denominator hangs from it.
    const std::string strNumerator = std::to_string(nNumerator);
    const std::string strDenominator = std::to_string(nDenominator);
    dc.TextOut(xCentre, yMiddle, strNumerator.c_str(), static_cast<int>(strNumerator.size()));
    dc.TextOut(xCentre, yMiddle + 2 * g, strDenominator.c_str(), static_cast<int>(strDenominator.size()));
    dc.SetBkMode(nOldMode);
    dc.SetTextAlign(nOldAlign);
    dc.SelectObject(pOldFont);
}

void CStaffDrawing::DrawNotes(CDC& dc, int nNow)
{
    for (int nSlot = 1; nSlot <= m_layout.GetShownSlotCount() && nSlot < kMeasureSlots; ++nSlot) {
        const CMeasureSlot& slot = m_layout.GetSlot(nSlot);
        for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow) {
            const CStaffRow& row = m_layout.GetRow(nRow);
            int nVoices = 0;
            for (const CNotationVoice* pVoice = slot.pVoices[nRow]; pVoice; pVoice = pVoice->pNext)
                ++nVoices;
            int nVoice = 0;
            for (const CNotationVoice* pVoice = slot.pVoices[nRow]; pVoice; pVoice = pVoice->pNext, ++nVoice) {
                int nPos96 = 0;
                const CRhythmNode* pGroupLast = nullptr;
                bool bStemUp = false;
                bool bBeamed = false;
                int nBeamStep = 0;
                for (const CRhythmNode* pNode = pVoice->pFirst; pNode;
                     nPos96 += pNode->GetFineLength(), pNode = pNode->pNext) {
                    if (!pGroupLast) {
                        CBeamGroup group;
                        m_layout.BeamGroup(nSlot, nRow, pVoice, pNode, group);
                        pGroupLast = group.pLast;
                        bStemUp = group.bStemUp;
                        bBeamed = group.nCount > 1;
                        nBeamStep = group.nBeamStep;
                        if (bBeamed)
                            DrawBeams(dc, nRow, slot, pNode, nPos96, group);
                    }
                    if (pNode == pGroupLast)
                        pGroupLast = nullptr;
                    const int x = static_cast<int>((static_cast<long long>(nPos96) * slot.nScale + 48) / 96) + slot.x;
                    if (pNode->IsRest()) {
                        if (pNode->pSharedRest)
                            continue;
                        const int nStep = nVoices > 1
                            ? RestStep(row.nTopStep, row.IsOneLine(), nVoice, nVoices, pNode->nOverlap, pNode->nVoiceRank)
                            : RestStep(row.nTopStep, row.IsOneLine(), 0, 1, 0, 0);
                        DrawRest(dc, nRow, pNode->nLength, x, nStep);
                        continue;
                    }
                    for (const CNotationNote* pNote = pNode->pNotes; pNote; pNote = pNote->pNext) {
                        const COLORREF cr = GetEventColour(m_layout.GetNoteColor(pNote->pStream, pNote->nEventIndex, nNow));
                        DrawNote(dc, nRow, *pNote, pNode->nLength, x, cr, bStemUp);
                    }
                    DrawStem(dc, nRow, *pNode, x, bStemUp, bBeamed ? &nBeamStep : nullptr);
                }
            }
        }
    }
}

void CStaffDrawing::DrawRest(CDC& dc, int nRow, int nLength, int x, int nStep)
{
    const CRestShape shape = RestShapeForLength(nLength);
    if (!shape.IsDrawn())
        return;
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    const int y = m_layout.StepToY(nRow, nStep);
    int xDot = x + w + 4 * w / 9;
    if (shape.chGlyph) {
        DrawGlyph(dc, shape.chGlyph, x, y);
        xDot = x + m_fonts.GetGlyphWidth(shape.chGlyph) + 4 * w / 9;
    } else {
        // A half rest stands on its line, a whole rest hangs from the line above.
        const int yLine = shape.block == CRestShape::kHalfBlock ? y : m_layout.StepToY(nRow, nStep + 2);
        const int yTop = shape.block == CRestShape::kHalfBlock ? yLine - g / 2 : yLine;
        dc.FillSolidRect(x, yTop, w, g / 2, kBlack);
        const CStaffRow& row = m_layout.GetRow(nRow);
        const int nLineStep = shape.block == CRestShape::kHalfBlock ? nStep : nStep + 2;
        const int nBottom = row.IsOneLine() ? row.nTopStep : row.nTopStep - 8;
        if (nLineStep > row.nTopStep || nLineStep < nBottom)
            dc.FillSolidRect(x - 2 * w / 5, yLine, w + 4 * w / 5, 1, kBlack);
    }
    if (shape.bDot) {
        const int r = std::max(1, 2 * g / 9);
        CBrush brush(kBlack);
        CBrush* pOldBrush = dc.SelectObject(&brush);
        dc.Ellipse(xDot - r, y - g / 2 - r, xDot + r + 1, y - g / 2 + r + 1);
        dc.SelectObject(pOldBrush);
    }
}

int CStaffDrawing::MarkX(const CMeasureSlot& slot, int nPosition) const
{
    return static_cast<int>((static_cast<long long>(nPosition) * slot.nScale + 1920) / 3840) + slot.x;
}

int CStaffDrawing::LowerEdge(int nRow) const
{
    const CStaffRow& row = m_layout.GetRow(nRow);
    const int g = m_fonts.GetLineGap();
    return std::max(row.nLowerEdge, row.y + (row.IsOneLine() ? 0 : 4 * g) + g);
}

void CStaffDrawing::DrawExpressions(CDC& dc, int nNow)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    CFont* pOldFont = dc.SelectObject(&m_fonts.GetTextFont(CStaffDoc::kFontExpr));
    const UINT nOldAlign = dc.SetTextAlign(TA_TOP | TA_LEFT);
    for (int nSlot = 1; nSlot <= m_layout.GetShownSlotCount() && nSlot < kMeasureSlots; ++nSlot) {
        const CMeasureSlot& slot = m_layout.GetSlot(nSlot);
        for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow) {
            for (const CStaffMark* pMark = slot.pMarks[nRow]; pMark; pMark = pMark->pNext) {
                const CEvent* pEvent = MarkEvent(*pMark);
                if (!pEvent || pEvent->GetKind() != CEvent::Expression || !pEvent->GetText())
                    continue;
                std::string_view text(pEvent->GetText());
                text = text.substr(0, text.find('\n'));
                if (!text.empty() && text.back() == '-')
                    text.remove_suffix(1);
                const std::vector<CExpressionRun> runs = SplitExpressionRuns(text);
                const auto fontOf = [&](const CExpressionRun& run) -> CFont& {
                    return m_fonts.GetTextFont(run.bBold ? static_cast<int>(CStaffFonts::kFontExprBold) : CStaffDoc::kFontExpr);
                };
                int nWidth = 0;
                for (const CExpressionRun& run : runs) {
                    dc.SelectObject(&fontOf(run));
                    nWidth += dc.GetTextExtent(run.text.data(), static_cast<int>(run.text.size())).cx;
                }
                dc.SetTextColor(GetEventColour(m_layout.GetNoteColor(pMark->pStream, pMark->nEventIndex, nNow)));
                int x = MarkX(slot, pMark->nPosition) + w / 2 - nWidth / 2;
                const int y = LowerEdge(nRow) + 2 * g;
                for (const CExpressionRun& run : runs) {
                    dc.SelectObject(&fontOf(run));
                    dc.TextOut(x, y, run.text.data(), static_cast<int>(run.text.size()));
                    x += dc.GetTextExtent(run.text.data(), static_cast<int>(run.text.size())).cx;
                }
            }
        }
    }
    dc.SetTextColor(kBlack);
    dc.SetTextAlign(nOldAlign);
    dc.SelectObject(pOldFont);
}

void CStaffDrawing::DrawPedalMarks(CDC& dc, int nNow)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    const int nPedalHeight = static_cast<int>(m_fonts.GetGlyph('P').gmBlackBoxY);
    for (int nSlot = 1; nSlot <= m_layout.GetShownSlotCount() && nSlot < kMeasureSlots; ++nSlot) {
        const CMeasureSlot& slot = m_layout.GetSlot(nSlot);
        for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow) {
            for (const CStaffMark* pMark = slot.pMarks[nRow]; pMark; pMark = pMark->pNext) {
                const CEvent* pEvent = MarkEvent(*pMark);
                if (!pEvent || pEvent->GetKind() != CEvent::Control || pEvent->GetControlNum() != kSustainController)
                    continue;
                const char chSymbol = PedalSymbol(pEvent->GetControlValue());
                dc.SetTextColor(GetEventColour(m_layout.GetNoteColor(pMark->pStream, pMark->nEventIndex, nNow)));
                const int xCentre = MarkX(slot, pMark->nPosition) + w / 2;
                DrawGlyph(dc, chSymbol, xCentre - m_fonts.GetGlyphWidth(chSymbol) / 2,
                          LowerEdge(nRow) + g / 2 + nPedalHeight);
            }
        }
    }
    dc.SetTextColor(kBlack);
}

void CStaffDrawing::DrawStaffLines(CDC& dc, int nRow, int xLeft, int xRight)
{
    const CStaffRow& row = m_layout.GetRow(nRow);
    const int g = m_fonts.GetLineGap();
    const int nLines = row.IsOneLine() ? 1 : 5;
    for (int nLine = 0; nLine < nLines; ++nLine)
        dc.FillSolidRect(xLeft, row.y + nLine * g, xRight - xLeft, 1, kBlack);
}

void CStaffDrawing::DrawNote(CDC& dc, int nRow, const CNotationNote& note, int nLength, int x, COLORREF cr,
                             bool bStemUp)
{
    const CNoteShape shape = NoteShapeForLength(nLength);
    if (!shape.chHead)
        return;
    const CStaffRow& row = m_layout.GetRow(nRow);
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    const int y = m_layout.StepToY(nRow, note.nStep);

    // Ledger lines every two steps from the first line outside the staff out to the note.
    const int nTopLine = row.nTopStep;
    const int nBottomLine = row.IsOneLine() ? row.nTopStep : row.nTopStep - 8;
    for (int nStep = nTopLine + 2; nStep <= note.nStep; nStep += 2)
        dc.FillSolidRect(x - 2 * w / 5, m_layout.StepToY(nRow, nStep), w + 4 * w / 5, 1, cr);
    for (int nStep = nBottomLine - 2; nStep >= note.nStep; nStep -= 2)
        dc.FillSolidRect(x - 2 * w / 5, m_layout.StepToY(nRow, nStep), w + 4 * w / 5, 1, cr);

    RECT head;
    const int nShift = m_layout.NoteHeadRect(x, note, nLength, nRow, bStemUp, head);
    const COLORREF crOldText = dc.SetTextColor(cr);
    DrawGlyph(dc, shape.chHead, x + nShift, y);
    if (shape.bDot) {
        const int r = std::max(1, 2 * g / 9);
        const int xDot = x + m_fonts.GetGlyphWidth(shape.chHead) + 4 * w / 9 + std::max(0, nShift);
        CBrush brush(cr);
        CPen pen(PS_SOLID, 1, cr);
        CBrush* pOldBrush = dc.SelectObject(&brush);
        CPen* pOldPen = dc.SelectObject(&pen);
        dc.Ellipse(xDot - r, y - r, xDot + r + 1, y + r + 1);
        dc.SelectObject(pOldPen);
        dc.SelectObject(pOldBrush);
    }
    if (const char chSign = (note.nSpelling & 0x80) ? 0 : AccidentalSymbol(note.nSpelling)) {
        const int xEnd = x + std::min(0, nShift) - w / 4;
        DrawGlyph(dc, chSign, xEnd - m_fonts.GetGlyphWidth(chSign), y);
    }
    dc.SetTextColor(crOldText);
}

void CStaffDrawing::DrawStem(CDC& dc, int nRow, const CRhythmNode& node, int x, bool bStemUp, const int* pBeamStep)
{
    const CNoteShape shape = NoteShapeForLength(node.nLength);
    if (!shape.chHead || shape.nFlags < 0 || !node.pNotes)
        return;
    int nLowest = node.pNotes->nStep;
    int nHighest = nLowest;
    for (const CNotationNote* pNote = node.pNotes; pNote; pNote = pNote->pNext) {
        nLowest = std::min<int>(nLowest, pNote->nStep);
        nHighest = std::max<int>(nHighest, pNote->nStep);
    }
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    const int xStem = bStemUp ? x + w - 1 : x;
    const int yStart = m_layout.StepToY(nRow, bStemUp ? nLowest : nHighest);
    // Three gaps beyond the far note, or to the beam line.
    const int nReach = (g * (nHighest - nLowest + 6) + 1) / 2;
    const int yEnd = pBeamStep ? m_layout.StepToY(nRow, *pBeamStep) : bStemUp ? yStart - nReach : yStart + nReach;
    dc.FillSolidRect(xStem, std::min(yStart, yEnd), 1, std::abs(yEnd - yStart) + 1, kBlack);
    if (pBeamStep)
        return;
    // The font has no flag characters: each flag is a slanted band from the stem end towards
    // the head, the next one 3g/4 further in, thin enough to leave paper between them.
    const int nToHead = bStemUp ? 1 : -1;
    const int t = std::max(1, g / 3);
    CBrush brush(kBlack);
    CPen pen(PS_SOLID, 1, kBlack);
    CBrush* pOldBrush = dc.SelectObject(&brush);
    CPen* pOldPen = dc.SelectObject(&pen);
    for (int nFlag = 0; nFlag < shape.nFlags; ++nFlag) {
        const int y = yEnd + nToHead * nFlag * 3 * g / 4;
        const POINT band[] = {
            {xStem, y},
            {xStem + 2 * w / 3, y + nToHead * 3 * g / 2},
            {xStem + 2 * w / 3, y + nToHead * (3 * g / 2 + t)},
            {xStem, y + nToHead * t},
        };
        dc.Polygon(band, 4);
    }
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);
}

void CStaffDrawing::DrawBeams(CDC& dc, int nRow, const CMeasureSlot& slot, const CRhythmNode* pFirst, int nPos96,
                              const CBeamGroup& group)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    const int t = std::max(1, std::min(g / 2, 3 * g / 4 - 1));
    const int yBeam = m_layout.StepToY(nRow, group.nBeamStep);
    const auto stemX = [&](int nAt96) {
        const int x = static_cast<int>((static_cast<long long>(nAt96) * slot.nScale + 48) / 96) + slot.x;
        return group.bStemUp ? x + w - 1 : x;
    };
    const auto flags = [](const CRhythmNode& node) { return std::clamp(NoteShapeForLength(node.nLength).nFlags, 0, 4); };
    // Beam k lies 3g/4 further towards the notes than beam k - 1.
    const auto beamTop = [&](int nBeam) {
        return group.bStemUp ? yBeam + nBeam * 3 * g / 4 : yBeam - nBeam * 3 * g / 4 - t + 1;
    };
    int nAt96 = nPos96;
    for (const CRhythmNode* pNode = pFirst; pNode && pNode != group.pLast; pNode = pNode->pNext) {
        const CRhythmNode& next = *pNode->pNext;
        const int xFrom = stemX(nAt96);
        nAt96 += pNode->GetFineLength();
        const int xTo = stemX(nAt96);
        const int nFrom = flags(*pNode);
        const int nTo = flags(next);
        for (int nBeam = 0; nBeam < std::min(nFrom, nTo); ++nBeam)
            dc.FillSolidRect(xFrom, beamTop(nBeam), xTo - xFrom + 1, t, kBlack);
        // The extra beams of the node with more flags: a stub of one head width, to the right of
        // the earlier node, to the left of the later one.
        for (int nBeam = nTo; nBeam < nFrom; ++nBeam)
            dc.FillSolidRect(xFrom, beamTop(nBeam), w, t, kBlack);
        for (int nBeam = nFrom; nBeam < nTo; ++nBeam)
            dc.FillSolidRect(xTo - w + 1, beamTop(nBeam), w, t, kBlack);
    }
}

void CStaffDrawing::DrawGlyph(CDC& dc, char chSymbol, int x, int y)
{
    const CNoteGlyph* pGlyph = FindNoteGlyph(chSymbol);
    if (!pGlyph || !pGlyph->chCodePoint)
        return;
    const QByteArray utf8 = QString::fromUcs4(&pGlyph->chCodePoint, 1).toUtf8();
    const int yBaseline = y + pGlyph->nBaselineHalfGaps * m_fonts.GetLineGap() / 2;
    CFont* pOldFont = dc.SelectObject(&m_fonts.GetNoteFont());
    const UINT nOldAlign = dc.SetTextAlign(TA_BASELINE | TA_LEFT);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(x - m_fonts.GetGlyph(chSymbol).gmptGlyphOrigin.x, yBaseline, utf8.constData(),
               static_cast<int>(utf8.size()));
    dc.SetBkMode(nOldMode);
    dc.SetTextAlign(nOldAlign);
    dc.SelectObject(pOldFont);
}

void CStaffDrawing::DrawNoFontNotice(CDC& dc, const CRect& rcClient)
{
    CFont* pOldFont = static_cast<CFont*>(dc.SelectStockObject(DEFAULT_GUI_FONT));
    const COLORREF crOldText = dc.SetTextColor(kBlack);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    CRect rcText = rcClient;
    rcText.DeflateRect(8, 8);
    dc.DrawText(LoadResString(nullptr, IDS_STAFF_NO_NOTATION_FONT), -1, &rcText, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    dc.SetBkMode(nOldMode);
    dc.SetTextColor(crOldText);
    dc.SelectObject(pOldFont);
}
