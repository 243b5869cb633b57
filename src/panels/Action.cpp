/*
 * Compiles the texts of a panel action into graph nodes and byte entries, and takes them apart
 * again. SetAction chooses by kind which texts count; a number text goes through CompileText,
 * which tries a formula first, then an expression, and normally ties the result to the action with
 * a link. CompileByte and ParseSysxTemplate record the results as template entries that refer to
 * their nodes by link number. ReleaseNode undoes this, unlinking variables and deleting the other
 * nodes, so the text members, the template and the links have to change together.
 */
#include "panels/Action.h"

#include <algorithm>
#include <cctype>

#include "panels/ExprCompiler.h"
#include "panels/ExprScanner.h"
#include "panels/Expression.h"
#include "panels/FormulaError.h"
#include "panels/Panel.h"
#include "panels/PanelText.h"
#include "panels/Variable.h"

namespace {

// The MIDI kinds whose numbers are channel and data texts.
bool IsMidiNumberKind(int nKind)
{
    switch (nKind) {
    case kActionRpn:
    case kActionNrpn:
    case kActionNote:
    case kActionKeyAftertouch:
    case kActionController:
    case kActionPatch:
    case kActionChannelAftertouch:
    case kActionPitchWheel:
    case kActionSysxBank:
        return true;
    default:
        return false;
    }
}

}   // namespace

int ActionKindNeedsTarget(int nKind)
{
    // Kinds 1 and 2 (text and lyric events) build no message but still name a track.
    return nKind == 1 || nKind == 2 || nKind == kActionSysxData || nKind == kActionTrackParam ||
                   IsMidiNumberKind(nKind)
               ? 1
               : 0;
}

// The prefix is compared without regard to case and at least one digit must follow: "checksum_5"
// gives 5, while "Checksum_" and "Checksum_5a" give -1.
int ParseChecksumName(std::string_view strName)
{
    constexpr std::string_view kPrefix = "CHECKSUM_";
    if (strName.size() <= kPrefix.size())
        return -1;
    for (size_t i = 0; i < kPrefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(strName[i])) != kPrefix[i])
            return -1;
    }
    long long nStart = 0;
    for (size_t i = kPrefix.size(); i < strName.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(strName[i])))
            return -1;
        // Capped at each digit, so a long run of digits overflows neither the 64-bit value nor the
        // int returned.
        nStart = std::min(nStart * 10 + (strName[i] - '0'), 1LL << 30);
    }
    return static_cast<int>(nStart);
}

CAction::CAction(CPanel* pPanel, CWidget* pWidget) : CDependent(pPanel), m_pWidget(pWidget)
{
    // Without a panel there is no registry to enter; SetPanel enters the action once it gets one.
    if (pPanel)
        pPanel->Register(this);
}

CAction::~CAction()
{
    ClearTemplate();
    ClearTexts();
    if (GetOwner()) {
        GetOwner()->ForgetTakeAction(this);
        GetOwner()->UnregisterAction(this);
    }
}

// The flags are cleared after Execute, so the action still counts as updating while it sends. They
// are cleared even when nothing was executed.
int CAction::EndUpdate(int nNowTicks)
{
    if (IsUpdating())
        Execute(nNowTicks);
    SetPendingFlag(FALSE);
    SetUpdatingFlag(FALSE);
    return 1;
}

// Empties the caller's pointer before the node goes, so no member is left naming a deleted node.
// Formulas and expressions belong to the action and are deleted; a variable only loses this link.
void CAction::ReleaseNode(CDependent*& pNode)
{
    if (!pNode)
        return;
    CDependent* pOld = pNode;
    pNode = nullptr;
    // Asked before Unlink, which may drop the last reference to a variable; pOld must not be
    // touched after that unless it is a node the action owns.
    const bool bVariable = pOld->IsVariable();
    // The link's reference keeps a variable alive only as long as something else names it.
    Unlink(pOld);
    if (!bVariable)
        delete pOld;
}

// The null test comes first because an empty text member would otherwise equal a null node.
bool CAction::IsTextNode(const CDependent* pNode) const
{
    return pNode && (pNode == m_pChannel || pNode == m_pData1 || pNode == m_pData2);
}

void CAction::ClearTexts()
{
    ReleaseNode(m_pChannel);
    ReleaseNode(m_pData1);
    ReleaseNode(m_pData2);
    m_strChannel.clear();
    m_strData1.clear();
    m_strData2.clear();
}

void CAction::ClearTemplate()
{
    for (const CTemplateByte& entry : m_template) {
        CDependent* pNode = GetLink(entry.nLink);
        // The MIDI kinds' entries name the text nodes, which the texts release.
        if (pNode && !IsTextNode(pNode))
            ReleaseNode(pNode);
    }
    m_template.clear();
}

// A blank text gives a null node without bFailed, so callers can tell "nothing entered" from "does
// not compile".
CAction::CCompiled CAction::CompileText(const char* pszText, ELinkRule rule)
{
    CCompiled result;
    if (!GetOwner() || IsBlankPanelText(pszText))
        return result;
    CFormula* pFormula = nullptr;
    if (CompileFormula(GetOwner(), pszText, &pFormula) && pFormula) {
        result.pNode = pFormula;
        result.nLink = Link(pFormula, kInput);
        return result;
    }
    // The failed formula attempt left its error in the record; it is dropped so that the record
    // tells only what the expression attempt found.
    ClearFormulaError();
    CExpression* pExpression = nullptr;
    if (!CompileExpression(GetOwner(), pszText, &pExpression) || !pExpression) {
        result.bFailed = true;
        return result;
    }
    // A text that is just a variable is linked to the variable itself, in both directions, so
    // events can be written back into it. The link is made before the expression around it is
    // deleted, so the variable is held throughout.
    if (CVariable* pVariable = pExpression->GetVariable()) {
        result.nLink = Link(pVariable, kBoth);
        delete pExpression;
        result.pNode = pVariable;
    } else {
        // Under kKeepConstantsUnlinked a constant comes back with link 0: it never changes, so it
        // need not queue the action, but the caller still owns the node.
        if (rule == kLinkConstantsToo || !pExpression->IsConstant())
            result.nLink = Link(pExpression, kInput);
        result.pNode = pExpression;
    }
    return result;
}

// The old node is released before compiling, so after a failure the member is null and strText
// holds the failing text. nBytes may be 1 or 2, the size of the local array.
bool CAction::CompileByte(const char* pszText, CDependent*& pNode, std::string& strText, int nBytes,
                          std::vector<CTemplateByte>& bytes)
{
    ReleaseNode(pNode);
    strText = pszText ? pszText : "";
    const CCompiled compiled = CompileText(pszText, kLinkConstantsToo);
    pNode = compiled.pNode;
    CTemplateByte entries[2];
    if (compiled.pNode && compiled.pNode->IsConstant()) {
        const int nValue = compiled.pNode->GetValue();
        // The low seven bits come first: 300 gives 44 and then 2, since 2 * 128 + 44 is 300.
        entries[0] = {compiled.nLink, 255, static_cast<BYTE>(nValue & 0x7F)};
        entries[1] = {compiled.nLink, 255, static_cast<BYTE>((nValue >> 7) & 0x7F)};
    } else if (compiled.pNode) {
        entries[0] = entries[1] = {compiled.nLink, 0, 0};
    } else {
        // A blank or failing text still fills its place with a fixed 0, so the entries after it
        // keep their positions.
        entries[0] = entries[1] = {0, 255, 0};
    }
    bytes.insert(bytes.end(), entries, entries + nBytes);
    return !compiled.bFailed;
}

// Works in two passes: the first finds where items start, the second compiles each slice. An
// expression with several operands needs parentheses, because inside them nothing opens an item:
// "240 (Vol+1) 247" gives three items.
bool CAction::ParseSysxTemplate(const char* pszText, std::vector<CTemplateByte>& bytes)
{
    bytes.clear();
    if (!pszText || !GetOwner())
        return true;
    // Item starts in characters: at depth 0 a '(', a name or a number opens an item; what
    // follows up to the next start (operators included) belongs to it.
    std::vector<int> starts;
    CExprScanner scanner(pszText);
    int nDepth = 0;
    for (;;) {
        const int nPosition = scanner.GetPosition();
        const ExprToken& token = scanner.Look();
        if (token.nKind == kTokenNone)
            break;
        const bool bOpen =
            token.nKind == kTokenOperator && token.nOperator == ExprOperatorCode('(');
        if (nDepth == 0 && (bOpen || token.nKind != kTokenOperator))
            starts.push_back(nPosition);
        if (bOpen)
            ++nDepth;
        else if (token.nKind == kTokenOperator && token.nOperator == ExprOperatorCode(')') &&
                 nDepth > 0)
            --nDepth;
        scanner.Consume();
    }
    if (static_cast<int>(starts.size()) > kMaxTemplateItems)
        starts.resize(kMaxTemplateItems);

    const std::string_view text(pszText);
    for (size_t i = 0; i < starts.size(); ++i) {
        // The scanner counts characters while the slices are cut in bytes; the two differ once a
        // name holds a multi-byte character.
        const size_t nFrom = PanelTextByteOffset(text, starts[i]);
        const size_t nTo =
            i + 1 < starts.size() ? PanelTextByteOffset(text, starts[i + 1]) : text.size();
        const std::string strItem(text.substr(nFrom, nTo - nFrom));
        CExprScanner itemScanner(strItem.c_str());
        const ExprToken& first = itemScanner.Look();
        // A leading number makes the whole item a fixed byte. Eight bits are kept, not seven,
        // because the framing bytes 240 and 247 have the top bit set.
        if (first.nKind == kTokenNumber) {
            bytes.push_back({0, 255, static_cast<BYTE>(first.nValue & 0xFF)});
            continue;
        }
        CExpression* pExpression = nullptr;
        if (!CompileExpression(GetOwner(), strItem.c_str(), &pExpression) || !pExpression) {
            // One bad item discards the whole template; the nodes compiled for earlier items are
            // released here because no member refers to them yet.
            for (const CTemplateByte& entry : bytes) {
                CDependent* pNode = GetLink(entry.nLink);
                ReleaseNode(pNode);
            }
            bytes.clear();
            return false;
        }
        int nLink = 0;
        if (CVariable* pVariable = pExpression->GetVariable()) {
            // A checksum byte is written by the action, never read from the variable.
            nLink = Link(pVariable, ParseChecksumName(pVariable->GetName()) >= 0 ? kOutput : kBoth);
            delete pExpression;
        } else {
            nLink = Link(pExpression, kInput);
        }
        bytes.push_back({nLink, 0, 0});
    }
    return true;
}

int CAction::SetAction(int nKind, const char* pszChannel, const char* pszData1,
                       const char* pszData2, int nParam1, int nParam2)
{
    // Stored before anything is compiled, so the new kind stays even when the call answers a
    // failure.
    m_nKind = nKind;
    ClearFormulaError();
    switch (nKind) {
    case kActionNone:
    case kActionCommand:
    case kActionSameAsAbove:
        ClearTemplate();
        ClearTexts();
        m_nParam1 = nParam1;
        return kSetActionOk;
    case kActionTrackParam: {
        ClearTemplate();
        ClearTexts();
        m_strData2 = pszData2 ? pszData2 : "";
        // SetTrackProperty reads the node through m_pData2, not through a template entry, so a
        // constant works without a link.
        m_pData2 = CompileText(pszData2, kKeepConstantsUnlinked).pNode;
        m_nParam2 = nParam2;
        return GetFormulaError(nullptr, nullptr) ? kSetActionData2Failed : kSetActionOk;
    }
    case kActionMci:
    case kActionSysxData:
    case kActionScript:
    case kActionKeystrokes:
    case kActionHardware: {
        // The texts are emptied before pszData1 is read, so the caller must not pass a pointer
        // into this action's own strings.
        ClearTemplate();
        ClearTexts();
        m_strData1 = pszData1 ? pszData1 : "";
        if (nKind == kActionSysxData) {
            std::vector<CTemplateByte> bytes;
            ParseSysxTemplate(pszData1, bytes);
            m_template = std::move(bytes);
        }
        return GetFormulaError(nullptr, nullptr) ? kSetActionData2Failed : kSetActionOk;
    }
    default:
        if (!IsMidiNumberKind(nKind))
            return kSetActionUnknownKind;
        break;
    }

    // A wide number takes two seven-bit entries. With the channel's single entry an RPN has five,
    // a patch four, and a note or pitch wheel three.
    const bool bWideData1 = nKind == kActionRpn || nKind == kActionNrpn || nKind == kActionPatch ||
                            nKind == kActionPitchWheel;
    const bool bWideData2 = nKind == kActionRpn || nKind == kActionNrpn;
    const bool bNoData2 =
        nKind == kActionChannelAftertouch || nKind == kActionPitchWheel || nKind == kActionSysxBank;
    // Entries are gathered aside and replace m_template only when every text has compiled.
    std::vector<CTemplateByte> bytes;
    if (!CompileByte(pszChannel, m_pChannel, m_strChannel, 1, bytes))
        return kSetActionChannelFailed;
    if (!CompileByte(pszData1, m_pData1, m_strData1, bWideData1 ? 2 : 1, bytes))
        return bNoData2 && nKind != kActionPitchWheel ? kSetActionData2Failed
                                                      : kSetActionData1Failed;
    if (bNoData2) {
        // Releasing the second node keeps a variable from an earlier kind from still triggering
        // the action.
        ReleaseNode(m_pData2);
        m_strData2.clear();
    } else if (!CompileByte(pszData2, m_pData2, m_strData2, bWideData2 ? 2 : 1, bytes)) {
        return kSetActionData2Failed;
    }
    // The old entries that named replaced text nodes now name removed links and are skipped.
    ClearTemplate();
    m_template = std::move(bytes);
    return kSetActionOk;
}

void CAction::CopyFrom(const CAction* pOther, CWidget* pWidget)
{
    m_pWidget = pWidget ? pWidget : (pOther ? pOther->m_pWidget : nullptr);
    if (!pOther) {
        SetAction(kActionNone, nullptr, nullptr, nullptr, 0, 0);
        return;
    }
    // Copies first: the other may be this action.
    const std::string strChannel = pOther->m_strChannel;
    const std::string strData1 = pOther->m_strData1;
    const std::string strData2 = pOther->m_strData2;
    // The texts are compiled anew for this action's own panel, so the two actions share no formula
    // or expression nodes.
    SetAction(pOther->m_nKind, strChannel.c_str(), strData1.c_str(), strData2.c_str(),
              pOther->m_nParam1, pOther->m_nParam2);
}

void CAction::SetPanel(CPanel* pPanel, CWidget* pWidget)
{
    m_pWidget = pWidget;
    if (pPanel == GetOwner())
        return;
    // The old panel has to be left before SetOwner, after which GetOwner no longer names it.
    if (GetOwner())
        GetOwner()->UnregisterAction(this);
    SetOwner(pPanel);
    if (pPanel)
        pPanel->Register(this);
}

// Tries formula and expression in the same order as CompileText. After an answer of 0 from the
// compilers, the record holds the expression's error.
int CAction::CheckText(const char* pszText, BOOL bRequired)
{
    if (!GetOwner())
        return 0;
    if (IsBlankPanelText(pszText) && !bRequired)
        return 1;
    if (CompileFormula(GetOwner(), pszText ? pszText : "", nullptr))
        return 1;
    ClearFormulaError();
    return CompileExpression(GetOwner(), pszText ? pszText : "", nullptr) ? 1 : 0;
}
