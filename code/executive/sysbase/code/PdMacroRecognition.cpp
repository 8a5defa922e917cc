// PdMacroRecognition: LAD and FBD instructions recognised from native instruction sequences.
#include "Sysbase/code/PdMacroRecognition.h"

#include "Sysbase/code/PdAddressOperand.h"
#include "Sysbase/code/PdBaseOperand.h"
#include "Sysbase/code/PdLiteralOperand.h"
#include "Sysbase/code/PdMacroOperand.h"
#include "Sysbase/code/PdVariableOperand.h"

#include <Ifaceset/object/StatusCode.h>
#include <Signserver/SigZelInterfaces.h>

#include <array>
#include <bit>
#include <cstdint>
#include <iterator>
#include <vector>

namespace
{
constexpr WORD ID_AENO = 865;
constexpr WORD ID_CALL = 1001;

bool In(WORD id, WORD first, WORD last)
{
    return id >= first && id <= last;
}

template <class... T> bool OneOf(WORD id, T... ids)
{
    return ((id == ids) || ...);
}

// The operand that stands in an FBD box's ENO position when the box's ENO is not used.
const PdAddressOperand& Placeholder()
{
    static const PdAddressOperand operand = []
    {
        ADDRESS_STRUCT address;
        address.m_eMode = ADDR_DIRECT;
        address.m_eArea = AREA_V;
        address.m_eSize = OPSIZE_RESERVED;
        address.m_ulOffset = 0;
        PdAddressOperand placeholder(address);
        placeholder.SetFlags(0x4);
        return placeholder;
    }();
    return operand;
}

bool Resolve(const CBaseOperand* pOperand, ADDRESS_STRUCT& address)
{
    return PdMacroOperand::ResolveAddress(pOperand, address);
}

// The same element number: the byte offsets of the two resolved addresses.
bool SameNumber(const CBaseOperand* pA, const CBaseOperand* pB)
{
    ADDRESS_STRUCT a;
    ADDRESS_STRUCT b;
    if (!Resolve(pA, a) || !Resolve(pB, b))
        return false;
    return PdMacroOperand::ByteOffset(a) == PdMacroOperand::ByteOffset(b);
}

bool Same(const CBaseOperand* pA, const CBaseOperand* pB)
{
    return PdMacroOperand::EqualAddress(pA, pB, 0, 1) != 0;
}

bool EqualOps(const CBaseOperand* pA, const CBaseOperand* pB)
{
    return PdMacroOperand::EqualOperands(pA, pB) != 0;
}

bool IsAddressOf(const CBaseOperand* pOperand)
{
    return pOperand != nullptr && pOperand->GetAddressingMode() == ADDR_ADDRESSOF;
}

bool LiteralValueIs(const CBaseOperand* pOperand, DWORD value)
{
    LITERAL_STRUCT literal;
    return PdMacroOperand::ResolveLiteral(pOperand, literal) && literal.m_Data.m_ulValue == value;
}

// An input that a box takes from a native instruction: a constant gets a copy of its own,
// whose format CheckOperandTypes may adjust; any other operand is placed as it is (the list
// copies it then).
class BoxInput
{
public:
    explicit BoxInput(const CBaseOperand* pOperand)
        : m_pOperand(pOperand), m_pCopy(CLiteralOperand::From(pOperand) != nullptr ? pOperand->Copy() : nullptr)
    {
    }

    // The constant's own copy, or null for any other operand.
    CBaseOperand* Adjustable() const { return m_pCopy.get(); }
    const CBaseOperand* Placed() const { return m_pCopy != nullptr ? m_pCopy.get() : m_pOperand; }

private:
    const CBaseOperand* m_pOperand;
    std::unique_ptr<CBaseOperand> m_pCopy;
};

// The native instructions that come back alone as an editor instruction, by how their
// operands land in the editor's box.
enum class SingleForm : std::uint8_t
{
    BitLogic,       // LAD only: the bit; the version is the place in its load, and, or triple
    StackLogic,     // LAD only: no operand
    Edge,           // the bit if any; FBD: two power-flow positions behind it
    BitWithEn,      // the bit; FBD: EN behind it
    CopyAll,        // the first operand; a Tessaly LAD box takes every operand in its place
    BitAndValue,    // the bit and the value; FBD: EN between them
    LadBit,         // LAD: the bit; FBD: nothing
    Bit,            // the bit in both editors
    Box,            // FBD: EN; the picked operands; FBD: the ENO placeholder
    BoxWithoutEn,   // the picked operands; FBD: the ENO placeholder
    Selector,       // the picked operands and the selector literal the id stands for
    Compare,        // the two values; the version is the place in its triple
    TessalyTimer,   // Tessaly mode only: the timer and its preset
    MultiplyDivide, // the word inputs of a 32-bit product or quotient
    Refused,        // a label or an end: no editor instruction
    Frame,          // FBD: EN; no operand
    VersionOnly,    // no operand
    EnoFirst,       // the operand behind the FBD frame's EN and ENO
};

// A native operand (by index) that lands at a position of the editor's box.
struct Pick
{
    std::int8_t position;
    std::int8_t operand;
};

// The native ids first to last (inclusive) share a form, a version (-1: left as it is), an
// ENO position (-1: no ENO handling) and, for the boxes, their picked operands.
struct SingleRow
{
    WORD first;
    WORD last;
    SingleForm form;
    std::int8_t version;
    std::int8_t eno;
    std::int8_t picks;
    std::array<Pick, 4> pick;
};

// The native ids the forms name.
constexpr WORD kBitLogicFirst = 510;
constexpr WORD kBitLogicLast = 521;
constexpr WORD kStackLogic = 522;
constexpr WORD kEdgeFirst = 523;
constexpr WORD kEdgeLast = 526;
constexpr WORD kCompareFirst = 570;
constexpr WORD kCompareLast = 647;
constexpr WORD kTimerOnDelay = 700;
constexpr WORD kTimerRetentive = 702;
constexpr WORD kTimerPairFirst = 855;
constexpr WORD kTimerPairLast = 857;
constexpr WORD kMultiplyWords = 729;
constexpr WORD kDivideWords = 732;
constexpr WORD kSelectFirst = 842;
constexpr WORD kSelectLast = 845;
// The IEC bistables (SR, RS) and counters in their one-instruction forms.
constexpr WORD kIecSetReset = 870;
constexpr WORD kIecResetSet = 871;
constexpr WORD kIecSingleLast = 874;

constexpr SingleRow Row(WORD first, WORD last, SingleForm form, int version = -1, int eno = -1)
{
    return {first, last, form, static_cast<std::int8_t>(version), static_cast<std::int8_t>(eno), 0, {}};
}

constexpr SingleRow Row(WORD id, SingleForm form, int version = -1, int eno = -1)
{
    return Row(id, id, form, version, eno);
}

// A box: FBD EN, the picks (position, native operand), the ENO position.
constexpr SingleRow BoxRow(WORD first, WORD last, std::initializer_list<Pick> picks, int eno,
                           SingleForm form = SingleForm::Box)
{
    SingleRow row = Row(first, last, form, -1, eno);
    for (const Pick& pick : picks)
        row.pick[static_cast<std::size_t>(row.picks++)] = pick;
    return row;
}

constexpr SingleRow BoxRow(WORD id, std::initializer_list<Pick> picks, int eno, SingleForm form = SingleForm::Box)
{
    return BoxRow(id, id, picks, eno, form);
}

using F = SingleForm;
// In1 at 1, In2 at 3: the operation on a value and OUT.
constexpr std::initializer_list<Pick> kInOut = {{1, 0}, {3, 1}};
constexpr std::initializer_list<Pick> kInPlace = {{1, 0}, {3, 0}};
constexpr std::initializer_list<Pick> kInNOut = {{1, 0}, {2, 2}, {4, 1}};
constexpr std::initializer_list<Pick> kIn1In2Out = {{1, 0}, {2, 1}, {4, 2}};
constexpr std::initializer_list<Pick> kInOutOut = {{1, 0}, {2, 1}, {4, 1}};
constexpr std::initializer_list<Pick> kOutInOut = {{1, 1}, {2, 0}, {4, 1}};
constexpr std::initializer_list<Pick> kInOutIn = {{1, 0}, {2, 1}, {4, 0}};
constexpr std::initializer_list<Pick> kThreeIn = {{1, 0}, {2, 1}, {3, 2}};

constexpr SingleRow kSingleRows[] = {
    Row(kBitLogicFirst, kBitLogicLast, F::BitLogic),
    Row(kStackLogic, F::StackLogic, 1),
    Row(kEdgeFirst, kEdgeLast, F::Edge, 1),
    Row(532, 533, F::BitWithEn, 0),
    Row(534, F::CopyAll, 0),
    Row(535, F::BitAndValue, 0),
    Row(536, F::CopyAll, 0),
    Row(537, F::BitAndValue, 0),
    Row(538, F::LadBit, 0),
    BoxRow(550, 553, {{1, 0}}, 2),
    BoxRow(560, 565, {{1, 0}, {2, 1}}, 3, F::BoxWithoutEn),
    Row(kCompareFirst, kCompareLast, F::Compare),
    BoxRow(670, 676, kInOut, 2),
    BoxRow(677, 678, kInPlace, 2),
    BoxRow(679, 681, kInNOut, 3),
    BoxRow(682, 683, kInOut, 2),
    BoxRow(684, 685, kInNOut, 3),
    BoxRow(686, kInOut, 2),
    BoxRow(687, 689, kInNOut, 3),
    BoxRow(690, 692, kIn1In2Out, 3),
    Row(kTimerOnDelay, kTimerRetentive, F::TessalyTimer),
    BoxRow(703, {{1, 0}, {2, 1}}, 3, F::BoxWithoutEn),
    BoxRow(704, 705, {{1, 0}}, 2),
    BoxRow(706, {{1, 0}, {2, 1}}, 3, F::BoxWithoutEn),
    BoxRow(710, kInOutOut, 3),
    BoxRow(711, kOutInOut, 3),
    BoxRow(712, kInOutOut, 3),
    BoxRow(713, kOutInOut, 3),
    BoxRow(714, kInOut, 2),
    BoxRow(715, {{1, 0}, {2, 1}}, 3, F::BoxWithoutEn),
    BoxRow(716, 720, kInOut, 2),
    BoxRow(725, 726, kInOutOut, 3),
    BoxRow(727, 728, kOutInOut, 3),
    Row(kMultiplyWords, F::MultiplyDivide),
    BoxRow(730, 731, kInOutOut, 3),
    Row(kDivideWords, F::MultiplyDivide),
    BoxRow(733, 734, kOutInOut, 3),
    BoxRow(735, 740, kInPlace, 2),
    Row(750, 751, F::Refused),
    Row(752, F::Frame, 1),
    Row(753, 754, F::Frame, 0),
    BoxRow(755, {{1, 0}, {2, 1}}, 3, F::BoxWithoutEn),
    BoxRow(756, 757, {{1, 0}}, 2),
    BoxRow(760, 762, kInPlace, 2),
    BoxRow(763, 771, kInOutOut, 3),
    BoxRow(772, kIn1In2Out, 3),
    BoxRow(773, kThreeIn, 4),
    BoxRow(774, {{1, 0}, {2, 1}}, 3),
    BoxRow(780, 783, kInOut, 2),
    BoxRow(784, 786, kInNOut, 3),
    BoxRow(787, {{1, 0}}, 2),
    BoxRow(788, 789, kInOut, 2),
    BoxRow(795, kThreeIn, 4),
    Row(796, F::Frame, 0),
    Row(797, F::BitWithEn, 0),
    Row(798, 799, F::Bit, 0),
    Row(800, F::BitWithEn, 0),
    Row(801, F::VersionOnly, 0),
    Row(802, F::Refused),
    Row(803, F::Frame, 1),
    Row(804, F::Refused),
    Row(805, F::Frame, 1),
    Row(806, F::Refused),
    Row(807, 808, F::Frame, 0),
    Row(809, F::Frame, 1),
    Row(811, F::Frame, 1),
    BoxRow(812, {{1, 0}}, 2),
    BoxRow(820, 831, kInOutIn, 3),
    BoxRow(832, kThreeIn, 4),
    BoxRow(840, kInNOut, 3),
    BoxRow(841, {{1, 0}, {2, 1}}, 3, F::BoxWithoutEn),
    BoxRow(kSelectFirst, kSelectLast, kThreeIn, 5, F::Selector),
    BoxRow(846, 847, kInOut, 2),
    Row(kTimerPairFirst, kTimerPairLast, F::TessalyTimer),
    Row(858, F::EnoFirst, -1, 1),
    BoxRow(859, kInOut, 2),
    BoxRow(915, 916, kInOut, 2),
    BoxRow(917, {{1, 0}, {2, 1}, {3, 2}, {5, 3}}, 4),
    BoxRow(918, kInOut, 2),
    BoxRow(919, 920, kIn1In2Out, 3),
};

constexpr WORD kSingleIdLimit = 1024;

// The row of every id below the limit (0: none, else the row's index plus one). Building it
// in a constant expression refuses rows that overlap or run past the limit.
constexpr std::array<std::uint8_t, kSingleIdLimit> SingleIndex()
{
    std::array<std::uint8_t, kSingleIdLimit> index{};
    std::size_t r = 0;
    for (const SingleRow& row : kSingleRows)
    {
        ++r;
        if (row.first > row.last || row.last >= kSingleIdLimit)
            throw "a row runs past the limit";
        for (WORD id = row.first; id <= row.last; ++id)
        {
            if (index[id] != 0)
                throw "two rows name one id";
            index[id] = static_cast<std::uint8_t>(r);
        }
    }
    return index;
}

constexpr std::array<std::uint8_t, kSingleIdLimit> kSingleIndex = SingleIndex();
static_assert(std::size(kSingleRows) < 255);

const SingleRow* SingleRowOf(WORD id)
{
    if (id >= kSingleIdLimit || kSingleIndex[id] == 0)
        return nullptr;
    return &kSingleRows[kSingleIndex[id] - 1];
}

// The first natives of the macros (the cases of Recognize's dispatch).
constexpr WORD kMacroFirsts[] = {512, 522, 532, 700, 701, 712, 726, 761, 762, 780, 781, 782, 783, 855, 857};

constexpr std::array<bool, kSingleIdLimit> MacroStarts()
{
    std::array<bool, kSingleIdLimit> starts{};
    for (const WORD id : kMacroFirsts)
        starts[id] = true;
    return starts;
}

constexpr std::array<bool, kSingleIdLimit> kMacroStarts = MacroStarts();

bool StartsMacro(WORD id)
{
    return id < kSingleIdLimit && kMacroStarts[id];
}

// The instruction's sub id: only a call has one (as GetSubID says, without its call).
int SubIdOf(const PdInstruction& instruction)
{
    return instruction.GetID() == ID_CALL ? instruction.GetSubID() : 0;
}

// Whether the list starts with these instruction ids, in this order.
bool StartsWith(const PdInstructionFront& list, std::initializer_list<WORD> ids)
{
    if (list.GetSize() < static_cast<int>(ids.size()))
        return false;
    int index = 0;
    for (const WORD id : ids)
    {
        if (list[index++].GetID() != id)
            return false;
    }
    return true;
}
} // namespace

// The answers a LookupScope keeps: per instruction id below the call's, asked with sub id 0
// of one server (another sub id or server is asked directly). An entry is the open scope's
// when it carries the scope's number; an older one counts as never asked.
struct PdMacroRecognition::KnownAnswers
{
    unsigned scope = 0;
    std::uint8_t asked = 0;
    HRESULT signature = S_OK;
    HRESULT overloaded = S_OK;
    HRESULT ladResult = S_OK;
    HRESULT fbdResult = S_OK;
    int lad = 0;
    int fbd = 0;
};

// What a native instruction alone comes back as in one mode and editor, as the server's
// answers about its id decide it: the status returned before anything is built, or the
// editor id and version to build with. The same for every instruction of the id while the
// answers are kept.
struct PdMacroRecognition::SinglePlan
{
    enum Kind : std::uint8_t
    {
        kReturn,       // status returned, the instruction untouched
        kTargetFailed, // the status returned once the native's status is copied
        kBuild,        // built with id and version
        kOther,        // recognised another way (multiply and divide)
    };
    unsigned scope = 0;
    LONG status = 0;
    WORD id = 0;
    Kind kind = kReturn;
    // The version set (-1: left as it is) and the row of the id (an index in kSingleRows).
    std::int8_t version = -1;
    std::uint8_t row = 0;
};

// Modes 0 and 1, each with the LAD and the FBD editor.
constexpr int kPlanTables = 4;

struct PdMacroRecognition::Known
{
    using Answers = KnownAnswers;
    enum : std::uint8_t
    {
        kSignature = 1,
        kOverloaded = 2,
        kLad = 4,
        kFbd = 8,
    };

    // The entry of the id in the open scope, or null when the server must be asked directly.
    Answers* For(ISigZelServer* pServer, int id, int subId)
    {
        // Calls and library instructions (their ids from ID_CALL on) are always asked: their
        // signatures follow the program's units and libraries.
        if (id < 0 || id >= ID_CALL || subId != 0)
            return nullptr;
        if (m_pServer == nullptr)
        {
            // Held while bound: no other server can take its place at the same address.
            m_pServer = pServer;
            m_Held = pServer;
        }
        else if (m_pServer != pServer)
            return nullptr;
        Answers& answers = m_aAnswers[static_cast<std::size_t>(id)];
        if (answers.scope != m_nScope)
        {
            answers.scope = m_nScope;
            answers.asked = 0;
        }
        return &answers;
    }

    void Open()
    {
        if (m_aAnswers.empty())
        {
            m_aAnswers.resize(kSingleIdLimit);
            m_aPlans.resize(kPlanTables * kSingleIdLimit);
        }
        Forget();
        m_pList = nullptr;
        m_pListServer = nullptr;
    }

    // Every answer and plan kept so far counts as never asked, and no server is bound.
    void Forget() noexcept
    {
        // Number 0 is the one a fresh entry carries: it never names an open scope.
        if (++m_nScope == 0)
        {
            for (Answers& answers : m_aAnswers)
                answers.scope = 0;
            for (SinglePlan& plan : m_aPlans)
                plan.scope = 0;
            m_nScope = 1;
        }
        m_pServer = nullptr;
        m_Held.Release();
    }

    // The server of a list, the one kept for the scope's own list.
    ISigZelServer* ServerOf(const PdInstructionList& list) const
    {
        return &list == m_pList ? m_pListServer : list.GetSigServer().p;
    }

    ISigZelServer* m_pServer = nullptr;
    CComPtr<ISigZelServer> m_Held;
    // The list the scope was opened for (or null) and its server.
    const PdInstructionList* m_pList = nullptr;
    ISigZelServer* m_pListServer = nullptr;
    unsigned m_nScope = 0;
    std::vector<Answers> m_aAnswers;
    // The single-instruction plans of each mode and editor (kPlanTables tables of an entry
    // per id), kept as the answers are: for the scope that made them, of the bound server.
    std::vector<SinglePlan> m_aPlans;
};

PdMacroRecognition::Known*& PdMacroRecognition::OpenKnown()
{
    thread_local Known* t_pKnown = nullptr;
    return t_pKnown;
}

PdMacroRecognition::LookupScope::LookupScope()
{
    Known*& pOpen = OpenKnown();
    if (pOpen != nullptr)
        return;
    thread_local Known known;
    known.Open();
    pOpen = &known;
    m_bOwner = true;
}

PdMacroRecognition::LookupScope::LookupScope(const PdInstructionList& list) : LookupScope()
{
    // A nested scope keeps its own list's server while it is open, and then the outer one's.
    Known& known = *OpenKnown();
    m_pOuterList = known.m_pList;
    m_pOuterListServer = known.m_pListServer;
    m_bKeepsList = true;
    known.m_pList = &list;
    known.m_pListServer = list.GetSigServer().p;
}

PdMacroRecognition::LookupScope::~LookupScope()
{
    Known*& pOpen = OpenKnown();
    if (m_bKeepsList && pOpen != nullptr)
    {
        pOpen->m_pList = m_pOuterList;
        pOpen->m_pListServer = m_pOuterListServer;
    }
    if (!m_bOwner)
        return;
    if (pOpen != nullptr)
        pOpen->Forget();
    pOpen = nullptr;
}

void PdMacroRecognition::LookupScope::ForgetKept() noexcept
{
    if (Known* pOpen = OpenKnown())
        pOpen->Forget();
}

// Inline: every recognition asks this several times.
[[gnu::always_inline]] inline PdMacroRecognition::KnownAnswers* PdMacroRecognition::Kept(int id, int subId) const
{
    // Once the scope keeps this recognition's server's answers, an entry is read straight
    // from them: the same entry For gives, without its questions about the server.
    if (m_pAnswers != nullptr)
    {
        if (static_cast<unsigned>(id) >= ID_CALL || subId != 0)
            return nullptr;
        KnownAnswers& answers = m_pAnswers[id];
        if (answers.scope != m_nScope)
        {
            answers.scope = m_nScope;
            answers.asked = 0;
        }
        return &answers;
    }
    if (m_pKnown == nullptr)
        return nullptr;
    KnownAnswers* pAnswers = m_pKnown->For(m_pServer, id, subId);
    if (pAnswers != nullptr)
        BindAnswers();
    return pAnswers;
}

void PdMacroRecognition::BindAnswers() const
{
    // The scope keeps this recognition's server's answers from the first one it kept on.
    if (m_pKnown != nullptr && m_pServer != nullptr && m_pKnown->m_pServer == m_pServer)
    {
        m_pAnswers = m_pKnown->m_aAnswers.data();
        m_nScope = m_pKnown->m_nScope;
        if ((m_nMode == 0 || m_nMode == 1) && (m_nLanguage == PD_LANG_LAD || m_nLanguage == PD_LANG_FBD))
        {
            const int table = m_nMode * 2 + (m_nLanguage == PD_LANG_FBD ? 1 : 0);
            m_pPlans = m_pKnown->m_aPlans.data() + static_cast<std::size_t>(table) * kSingleIdLimit;
        }
    }
}

[[gnu::always_inline]] inline HRESULT PdMacroRecognition::FindSignature(int id, int subId) const
{
    KnownAnswers* pAnswers = Kept(id, subId);
    if (pAnswers != nullptr && (pAnswers->asked & Known::kSignature) != 0)
        return pAnswers->signature;
    return AskSignature(id, subId, pAnswers);
}

HRESULT PdMacroRecognition::AskSignature(int id, int subId, KnownAnswers* pAnswers) const
{
    CComPtr<ISigZelSignature> signature;
    const HRESULT hr = m_pServer->GetSignature(id, subId, &signature);
    if (pAnswers != nullptr)
    {
        pAnswers->signature = hr;
        pAnswers->asked |= Known::kSignature;
    }
    return hr;
}

[[gnu::always_inline]] inline HRESULT PdMacroRecognition::FindOverloaded(int id, int subId) const
{
    KnownAnswers* pAnswers = Kept(id, subId);
    if (pAnswers != nullptr && (pAnswers->asked & Known::kOverloaded) != 0)
        return pAnswers->overloaded;
    int overloaded = 0;
    const HRESULT hr = m_pServer->GetInstructionIsOverloaded(id, subId, &overloaded);
    if (pAnswers != nullptr)
    {
        pAnswers->overloaded = hr;
        pAnswers->asked |= Known::kOverloaded;
    }
    return hr;
}

HRESULT PdMacroRecognition::FindVersion(int id, bool fbd, int& version) const
{
    KnownAnswers* pAnswers = Kept(id, 0);
    const std::uint8_t bit = fbd ? Known::kFbd : Known::kLad;
    if (pAnswers != nullptr && (pAnswers->asked & bit) != 0)
    {
        version = fbd ? pAnswers->fbd : pAnswers->lad;
        return fbd ? pAnswers->fbdResult : pAnswers->ladResult;
    }
    const HRESULT hr = fbd ? m_pServer->GetFBDVersion(id, &version) : m_pServer->GetLADVersion(id, &version);
    if (pAnswers != nullptr)
    {
        (fbd ? pAnswers->fbd : pAnswers->lad) = version;
        (fbd ? pAnswers->fbdResult : pAnswers->ladResult) = hr;
        pAnswers->asked |= bit;
    }
    return hr;
}

namespace
{
// Whether an operand of the instruction holds status values.
bool HoldsStatusValues(const PdInstruction& instruction)
{
    const PdOperandList* pOperands = instruction.GetModelOperands();
    const int count = pOperands != nullptr ? pOperands->GetSize() : 0;
    for (int i = 0; i < count; ++i)
    {
        // A model list holds model operands of the class their type names (its copies make
        // them so): the model part is had without asking the operand for it.
        const CBaseOperand* pOperand = pOperands->GetAt(static_cast<WORD>(i));
        if (pOperand == nullptr)
            continue;
        const PdBaseOperand* pModel = nullptr;
        switch (pOperand->GetOperandType())
        {
        case OPERAND_LITERAL:
            pModel = static_cast<const PdLiteralOperand*>(pOperand);
            break;
        case OPERAND_ADDRESS:
            pModel = static_cast<const PdAddressOperand*>(pOperand);
            break;
        case OPERAND_VARIABLE:
            pModel = static_cast<const PdVariableOperand*>(pOperand);
            break;
        default:
            pModel = PdBaseOperand::FromCore(pOperand);
            break;
        }
        if (pModel != nullptr && pModel->GetOperandPtrCnt() > 0)
            return true;
    }
    return false;
}
} // namespace

LONG PdMacroRecognition::Run(const PdInstructionList& list, int& position, PROGRAMMING_MODE mode, LANGUAGE language,
                             PdInstruction& instruction, int& eno, INSTRUCTION_VERSION& version)
{
    return ZelCatchStatus(
        [&]() -> LONG
        {
            PdMacroRecognition recognition(list, position, mode, language);
            const LONG status = recognition.Recognize(instruction, eno, version);
            position = recognition.m_List.Position();
            if (status != 0)
                return status;
            // Id 0 (a refused multiply or divide) and a fresh instruction's id: nothing was built.
            if (instruction.GetID() == 0 || instruction.GetID() == CInstruction::ID_NONE ||
                recognition.m_pServer == nullptr)
                return 0;
            const HRESULT hr = recognition.FindOverloaded(instruction.GetID(), SubIdOf(instruction));
            if (FAILED(hr))
                return hr;
            // Only status values change there: an instruction built from operands without any
            // (every one in a compile's draw-back) is left as it is.
            if (HoldsStatusValues(instruction))
                instruction.AdjustInstDisplayAttributes();
            return 0;
        });
}

PdMacroRecognition::PdMacroRecognition(const PdInstructionList& list, int position, PROGRAMMING_MODE mode,
                                       LANGUAGE language)
    : m_List(list, position), m_pServer(nullptr), m_pKnown(OpenKnown()), m_nMode(mode), m_nLanguage(language)
{
    m_pServer = m_pKnown != nullptr ? m_pKnown->ServerOf(list) : list.GetSigServer().p;
    BindAnswers();
}

bool PdMacroRecognition::IdAt(int index, WORD id) const
{
    return index >= 0 && index < m_List.GetSize() && m_List[index].GetID() == id;
}

const CBaseOperand* PdMacroRecognition::Op(int index, int operand) const
{
    if (index < 0 || index >= m_List.GetSize())
        return nullptr;
    // The model list is final: its size and entries are read without a virtual call.
    const PdOperandList* pOperands = m_List[index].GetModelOperands();
    if (pOperands == nullptr || operand < 0 || operand >= pOperands->GetSize())
        return nullptr;
    return pOperands->GetAt(static_cast<WORD>(operand));
}

void PdMacroRecognition::Place(PdInstruction& instruction, int position, const CBaseOperand* pOperand)
{
    // Operands are mostly placed in order: appended, not added empty and then replaced. The
    // instruction's own model list takes them directly (it is final: no virtual calls).
    PdOperandList* pOperands = instruction.GetModelOperands();
    if (pOperands == nullptr)
        return;
    while (pOperands->GetSize() < position)
        pOperands->Add(nullptr);
    if (pOperands->GetSize() == position)
        pOperands->Add(pOperand);
    else
        pOperands->ReplaceAt(static_cast<WORD>(position), pOperand);
}

void PdMacroRecognition::PlaceFbdFrame(PdInstruction& instruction, int enoPosition, int eno) const
{
    if (!Fbd())
        return;
    Place(instruction, 0, nullptr);
    Place(instruction, enoPosition, eno != 0 ? nullptr : &Placeholder());
}

int PdMacroRecognition::IsAENO(int index) const
{
    return IdAt(index, ID_AENO) ? 1 : 0;
}

int PdMacroRecognition::AENOForParallelandSerialCombination(int& index, int eno, int serial) const
{
    if (eno != 0)
    {
        if (IsAENO(index) == 0)
            return 1;
        if (serial != 0 && index < Last())
            ++index;
        return 0;
    }
    if (index != Last() && IsAENO(index) != 0)
        return 1;
    return 0;
}

int PdMacroRecognition::VarTypesMatch(const CBaseOperand* pA, const CBaseOperand* pB)
{
    if (pA == nullptr || pB == nullptr)
        return 0;
    ADDRESS_STRUCT address;
    LITERAL_STRUCT literal;
    return PdMacroOperand::ResolveLiteral(pA, literal) || PdMacroOperand::ResolveAddress(pA, address) ? 1 : 0;
}

int PdMacroRecognition::CheckIECOverloaded(int k, int j) const
{
    if (!Iec())
        return 1;
    return VarTypesMatch(Op(0, 0), Op(k, j));
}

int PdMacroRecognition::CheckOperandTypes(WORD id, int parameter, CBaseOperand* pX, const CBaseOperand* pY) const
{
    if (m_pServer == nullptr)
        return 1;
    CComPtr<ISigZelSignature> signature;
    if (FAILED(m_pServer->GetSignature(id, 0, &signature)))
        return 1;
    eSIGZel_LITERAL_TYPE format{};
    if (FAILED(signature->GetParameterDefStatusType(parameter, &format)))
        return 1;
    CLiteralOperand* pLiteral = CLiteralOperand::From(pX);
    if (pLiteral == nullptr || CAddressOperand::From(pY) == nullptr)
        return 0;
    // Show the constant the way the parameter shows its values.
    LITERAL_STRUCT literal = pLiteral->GetLiteral();
    const LONG type = static_cast<LONG>(format);
    if (literal.m_eType == LITERAL_SIGNED &&
        (type == LITERAL_UNSIGNED || type == LITERAL_REAL || type == LITERAL_ASCII || type == LITERAL_STRING))
    {
        literal.m_eType = LITERAL_UNSIGNED;
        pLiteral->SetLiteral(literal);
    }
    else if (literal.m_eType == LITERAL_UNSIGNED && type == LITERAL_HEX)
    {
        if (literal.m_eSize == OPSIZE_BYTE)
            literal.m_Data.m_ulValue = ZelSignExtend8(literal.m_Data.m_ulValue);
        else if (literal.m_eSize == OPSIZE_WORD)
            literal.m_Data.m_ulValue = ZelSignExtend16(literal.m_Data.m_ulValue);
        pLiteral->SetLiteral(literal);
    }
    return 0;
}

int PdMacroRecognition::ProcessENO(PdInstruction& instruction, int count)
{
    // Every signature is looked up before anything is consumed, so that a failing lookup
    // leaves the list as it was. Each recognised instruction takes the AENO instructions
    // behind it along.
    const int size = m_List.GetSize();
    const auto isAeno = [this, size](int index) { return index < size && m_List[index].GetID() == ID_AENO; };
    bool setsEno = false;
    int last = -1;
    int index = 0;
    for (int n = 0; n < count && index < size; ++n)
    {
        const PdInstruction& native = m_List[index];
        CComPtr<ISigZelSignature> signature;
        HRESULT hr =
            m_pServer != nullptr ? m_pServer->GetInstructionSignatureByID(native.GetID(), &signature) : E_POINTER;
        int flag = 0;
        if (SUCCEEDED(hr))
            hr = signature->GetSetsENO(&flag);
        if (FAILED(hr))
            THROW_STATUS(hr);
        setsEno = setsEno || flag != 0;
        last = index;
        ++index;
        while (isAeno(index))
            ++index;
    }
    if (last >= 0 && (setsEno || OneOf(instruction.GetID(), 140, 141)))
        instruction.CopyExeStatus(m_List[last]);
    m_List.Consume(index);
    return 0;
}

WORD PdMacroRecognition::ConvertToIECLD(WORD id)
{
    switch (id)
    {
    case 29:
        return 30;
    case 32:
        return 33;
    case 170:
    case 176:
    case 182:
    case 188:
        return 200;
    case 171:
    case 177:
    case 183:
    case 189:
        return 201;
    case 172:
    case 178:
    case 184:
    case 190:
        return 202;
    case 173:
    case 179:
    case 185:
    case 191:
        return 203;
    case 174:
    case 180:
    case 186:
    case 192:
        return 204;
    case 175:
    case 181:
    case 187:
    case 193:
        return 205;
    case 194:
        return 206;
    case 195:
        return 207;
    default:
        break;
    }
    // The rows both editors share.
    if (In(id, 270, 274))
        return static_cast<WORD>(id - 20);
    switch (id)
    {
    case 275:
        return 256;
    case 276:
        return 257;
    case 277:
        return 255;
    case 287:
        return 260;
    case 288:
        return 259;
    case 289:
        return 258;
    case 290:
        return 263;
    case 291:
        return 262;
    case 292:
        return 261;
    case 310:
        return 300;
    case 311:
        return 301;
    case 312:
        return 302;
    case 330:
    case 345:
    case 346:
        return 320;
    case 331:
    case 347:
    case 348:
        return 321;
    case 332:
    case 350:
    case 351:
        return 322;
    case 333:
    case 353:
    case 354:
        return 323;
    case 500:
        return 505;
    case 502:
        return 506;
    default:
        break;
    }
    if (In(id, 355, 357))
        return 324;
    if (In(id, 358, 360))
        return 325;
    if (In(id, 380, 391))
        return static_cast<WORD>(400 + (id - 380) / 3);
    if (In(id, 415, 418))
        return 410;
    if (In(id, 419, 421))
        return 411;
    if (In(id, 470, 481))
        return static_cast<WORD>(460 + (id - 470) / 3);
    return id;
}

WORD PdMacroRecognition::ConvertToIECFBD(WORD id)
{
    switch (id)
    {
    case 124:
        return 129;
    case 126:
        return 130;
    case 234:
        return 246;
    case 235:
        return 247;
    default:
        break;
    }
    if (In(id, 210, 233))
        return static_cast<WORD>(240 + (id - 210) % 6);
    if (In(id, 29, 33) || In(id, 170, 195))
        return id; // LAD-only rows
    return ConvertToIECLD(id);
}

LONG PdMacroRecognition::GetTargetId(const PdInstruction& native, WORD& id, int& subId) const
{
    if (native.GetID() == ID_CALL)
    {
        id = ID_CALL;
        subId = native.GetSubID();
        return 0;
    }
    subId = 0;
    if (m_pServer == nullptr)
        return E_POINTER;
    if (m_nLanguage != PD_LANG_FBD && m_nLanguage != PD_LANG_LAD)
        return SC_MACRO_BAD_OPERAND;
    int version = 0;
    const HRESULT hr = FindVersion(native.GetID(), m_nLanguage == PD_LANG_FBD, version);
    if (FAILED(hr))
        return hr;
    if (m_nMode == 0)
    {
        if (m_nLanguage == PD_LANG_LAD && version < 0)
            version = native.GetID();
        id = static_cast<WORD>(version);
        return 0;
    }
    if (m_nMode == 1)
    {
        const WORD editor = static_cast<WORD>(version);
        id = m_nLanguage == PD_LANG_FBD ? ConvertToIECFBD(editor) : ConvertToIECLD(editor);
        return 0;
    }
    return SC_MACRO_BAD_OPERAND;
}

LONG PdMacroRecognition::Recognize(PdInstruction& instruction, int& eno, INSTRUCTION_VERSION& version)
{
    const int count = m_List.GetSize();
    const PdOperandList* pOperands = instruction.GetModelOperands();
    if (count == 0 || (pOperands != nullptr && pOperands->GetSize() != 0))
        return SC_MACRO_BAD_OPERAND;
    eno = 0;
    version = 0;
    // Each instruction is fetched once: a look-up in the list walks its blocks.
    const PdInstruction& front = m_List[0];
    if (count == 1)
        return RecognizeSingleSTLInstruction(front, nullptr, eno, instruction, version);
    if (m_pServer == nullptr)
        return E_POINTER;

    const PdInstruction& second = m_List[1];
    eno = second.GetID() == ID_AENO ? 1 : 0;
    int k = 1;
    const PdInstruction* pKth = &second;
    while (k < count - 1 && pKth->GetID() == ID_AENO)
        pKth = &m_List[++k];
    const PdInstruction& kth = *pKth;
    const HRESULT hr = FindSignature(kth.GetID(), SubIdOf(kth));
    if (FAILED(hr))
        return hr;

    const WORD first = front.GetID();
    // Most instructions start no macro: they go to the single forms at once.
    if (!StartsMacro(first))
        return RecognizeSingleSTLInstruction(front, &second, eno, instruction, version);
    const WORD d = kth.GetID();
    int done = 0;
    switch (first)
    {
    case 512:
        done = Iec() && count >= 9 ? RecognizeIECTP(instruction) : 0;
        break;
    case 522:
        if (count >= 4)
            done = RecognizeIECSR(instruction, eno);
        if (done == 0 && count > 7)
            done = RecognizeIECRS(instruction, eno);
        break;
    case 532:
        done = Iec() && count >= 18 ? RecognizeIECCTUD(instruction) : 0;
        break;
    case 700:
        done = Iec() && count >= 7 ? RecognizeIECCTU(instruction) : 0;
        break;
    case 701:
        done = Iec() && count >= 7 ? RecognizeIECCTD(instruction) : 0;
        break;
    case 855:
        done = Iec() && count >= 7 ? RecognizeIECTON(instruction) : 0;
        break;
    case 857:
        done = Iec() && count > 6 ? RecognizeIECTOF(instruction) : 0;
        break;
    case 712:
        done = RecognizeSubR(instruction, eno, 0);
        break;
    case 726:
        done = count >= 4 ? Recognize_Mul_Div_Pointer(instruction, eno) : 0;
        break;
    case 761:
        done = count >= 3 ? RecognizeSubI(instruction, eno, 0) : 0;
        break;
    case 762:
        done = count >= 3 ? RecognizeSubDI(instruction, eno, 0) : 0;
        break;
    case 780:
    case 781:
    case 782:
    case 783:
    {
        enum
        {
            NONE,
            IN_OUT,
            IN1_IN2_OUT,
            IN1_N_OUT,
            MUL_DIV
        } kind = NONE;
        if (first == 780)
        {
            if (OneOf(d, 735, 738, 760))
                kind = IN_OUT;
            else if (OneOf(d, 763, 766, 769))
                kind = IN1_IN2_OUT;
            else if (OneOf(d, 820, 823, 826, 829))
                kind = IN1_N_OUT;
        }
        else if (first == 781)
        {
            if (OneOf(d, 677, 678, 736, 739, 761))
                kind = IN_OUT;
            else if (OneOf(d, 725, 727, 730, 733, 764, 767, 770))
                kind = IN1_IN2_OUT;
            else if (OneOf(d, 729, 732))
                kind = MUL_DIV;
            else if (OneOf(d, 821, 824, 827, 830))
                kind = IN1_N_OUT;
        }
        else if (first == 782)
        {
            if (OneOf(d, 737, 740, 762))
                kind = IN_OUT;
            else if (OneOf(d, 726, 728, 731, 734, 765, 768, 771))
                kind = IN1_IN2_OUT;
            else if (OneOf(d, 822, 825, 828, 831))
                kind = IN1_N_OUT;
        }
        else if (In(d, 710, 713))
        {
            kind = IN1_IN2_OUT;
        }
        switch (kind)
        {
        case IN_OUT:
            done = CheckIECOverloaded(k, 0) ? RecognizeIn_Out(instruction, eno, k) : 0;
            break;
        case IN1_N_OUT:
            done = CheckIECOverloaded(k, 0) ? RecognizeIn1_N_Out(instruction, eno, k) : 0;
            break;
        case IN1_IN2_OUT:
            done = CheckIECOverloaded(k, 1) ? RecognizeIn1_In2_Out(instruction, eno, k) : 0;
            break;
        case MUL_DIV:
            done = CheckIECOverloaded(k, 1) ? Recognize_Mul_Div(instruction, eno, k) : 0;
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    if (done != 0)
        return 0;
    // A recogniser that found nothing consumed nothing: the front is where it was.
    return RecognizeSingleSTLInstruction(front, &second, eno, instruction, version);
}

int PdMacroRecognition::Build(PdInstruction& instruction, WORD id, std::initializer_list<const CBaseOperand*> operands,
                              int count)
{
    instruction.SetID(id);
    int position = 0;
    for (const CBaseOperand* pOperand : operands)
        Place(instruction, position++, pOperand);
    ProcessENO(instruction, count);
    return 1;
}

int PdMacroRecognition::BuildSetReset(PdInstruction& instruction, WORD id, const CBaseOperand* pBit, int count,
                                      int& eno)
{
    instruction.SetID(id);
    Place(instruction, 0, pBit);
    if (Fbd())
    {
        Place(instruction, 1, nullptr);
        Place(instruction, 2, nullptr);
    }
    ProcessENO(instruction, count);
    const bool next = m_List.GetSize() > 0;
    const bool stackNext = next && (IdAt(0, 530) || IdAt(0, 531));
    if (next)
        eno = stackNext ? 0 : 1;
    if (Fbd())
        Place(instruction, 3, next && !stackNext ? nullptr : &Placeholder());
    return 1;
}

int PdMacroRecognition::RecognizeIECCTU(PdInstruction& instruction)
{
    if (!StartsWith(m_List, {700, 597, 781, 531, 510, 532, 531}))
        return 0;
    const CBaseOperand* pCounter = Op(0, 0);
    if (!EqualOps(Op(0, 1), Op(1, 1)) || !Same(pCounter, Op(1, 0)) || !Same(pCounter, Op(2, 0)) ||
        !SameNumber(Op(4, 0), pCounter))
        return 0;
    return Build(instruction, 300, {pCounter, nullptr, nullptr, Op(0, 1), Op(5, 0), Op(2, 1)}, 7);
}

int PdMacroRecognition::RecognizeIECCTD(PdInstruction& instruction)
{
    if (!StartsWith(m_List, {701, 510, 781, 531, 510, 532, 531}))
        return 0;
    const CBaseOperand* pCounter = Op(0, 0);
    if (!Same(pCounter, Op(2, 0)) || !SameNumber(Op(4, 0), pCounter))
        return 0;
    return Build(instruction, 301, {pCounter, nullptr, nullptr, Op(0, 1), Op(5, 0), Op(2, 1)}, 7);
}

int PdMacroRecognition::RecognizeIECCTUD(PdInstruction& instruction)
{
    if (!StartsWith(m_List, {532, 531, 702, 597, 781, 532, 531, 522, 511, 596, 781, 532, 532, 510, 781, 531, 522, 510}))
        return 0;
    const CBaseOperand* pCounter = Op(2, 0);
    const CBaseOperand* pPV = Op(2, 1);
    if (!EqualOps(pPV, Op(9, 1)) || !EqualOps(pPV, Op(10, 0)))
        return 0;
    if (!Same(Op(0, 0), Op(8, 0)) || !Same(Op(0, 0), Op(17, 0)))
        return 0;
    if (!Same(pCounter, Op(3, 0)) || !Same(pCounter, Op(4, 1)) || !Same(pCounter, Op(9, 0)) ||
        !Same(pCounter, Op(10, 1)) || !Same(pCounter, Op(14, 0)))
        return 0;
    if (!SameNumber(Op(12, 0), pCounter))
        return 0;
    return Build(instruction, 302, {pCounter, nullptr, nullptr, nullptr, nullptr, pPV, Op(11, 0), Op(5, 0), Op(14, 1)},
                 18);
}

int PdMacroRecognition::RecognizeIECTON(PdInstruction& instruction)
{
    if (!StartsWith(m_List, {855, 510, 532, 781, 522, 781, 531}))
        return 0;
    const CBaseOperand* pTimer = Op(0, 0);
    if (!EqualOps(Op(0, 1), Op(3, 0)) || !Same(Op(3, 1), Op(5, 1)) || !SameNumber(Op(1, 0), pTimer) ||
        !SameNumber(Op(5, 0), pTimer))
        return 0;
    return Build(instruction, 505, {pTimer, nullptr, Op(0, 1), Op(2, 0), Op(3, 1)}, 7);
}

int PdMacroRecognition::RecognizeIECTOF(PdInstruction& instruction)
{
    if (!StartsWith(m_List, {857, 510, 532, 531, 510, 781, 531}))
        return 0;
    const CBaseOperand* pTimer = Op(0, 0);
    if (!EqualOps(pTimer, Op(5, 0)) || !SameNumber(Op(1, 0), pTimer))
        return 0;
    return Build(instruction, 506, {pTimer, nullptr, Op(0, 1), Op(2, 0), Op(5, 1)}, 7);
}

int PdMacroRecognition::RecognizeIECTP(PdInstruction& instruction)
{
    if (!StartsWith(m_List, {512, 855, 514, 532, 594, 781, 522, 781, 531}))
        return 0;
    const CBaseOperand* pTimer = Op(1, 0);
    const CBaseOperand* pPT = Op(1, 1);
    if (!EqualOps(pPT, Op(4, 1)) || !EqualOps(pPT, Op(5, 0)) || !Same(Op(0, 0), Op(3, 0)) || !Same(Op(5, 1), Op(7, 1)))
        return 0;
    if (!SameNumber(Op(2, 0), pTimer) || !SameNumber(Op(4, 0), pTimer) || !SameNumber(Op(7, 0), pTimer))
        return 0;
    return Build(instruction, 507, {pTimer, nullptr, pPT, Op(0, 0), Op(5, 1)}, 9);
}

int PdMacroRecognition::RecognizeIECSR(PdInstruction& instruction, int& eno)
{
    if (!StartsWith(m_List, {522, 511, 528, 532}))
        return 0;
    if (!EqualOps(Op(1, 0), Op(3, 0)))
        return 0;
    return BuildSetReset(instruction, 140, Op(1, 0), 4, eno);
}

int PdMacroRecognition::RecognizeIECRS(PdInstruction& instruction, int& eno)
{
    if (!StartsWith(m_List, {522, 529, 511, 532, 531, 527, 512, 532}))
        return 0;
    const CBaseOperand* pBit = Op(2, 0);
    if (!Same(pBit, Op(3, 0)) || !Same(pBit, Op(6, 0)) || !Same(pBit, Op(7, 0)))
        return 0;
    return BuildSetReset(instruction, 141, pBit, 8, eno);
}

bool PdMacroRecognition::TakeOperationAt(int k, int eno, PdInstruction& instruction) const
{
    int next = k;
    if (next < Last())
        ++next;
    if (AENOForParallelandSerialCombination(next, eno, 0) != 0)
        return false;
    WORD id = 0;
    int subId = 0;
    if (GetTargetId(m_List[k], id, subId) != 0)
        return false;
    instruction.SetID(id);
    return true;
}

int PdMacroRecognition::RecognizeIn1_In2_Out(PdInstruction& instruction, int eno, int k)
{
    const CBaseOperand* pIn1 = Op(0, 0);
    const CBaseOperand* pT = Op(0, 1);
    const CBaseOperand* pIn2 = Op(k, 0);
    const CBaseOperand* pO = Op(k, 1);
    if (IsAddressOf(pIn1))
        return 0;
    if (m_List.GetSize() > 2 && IdAt(k, 712) && RecognizeSubR(instruction, eno, 1) != 0)
        return 0;
    if (!Same(pT, pO) || Same(pIn1, pT) || Same(pIn2, pO))
        return 0;
    if (PdMacroOperand::CheckOverlappingAddresses(pIn2, pT, nullptr) != 0)
        return 0;
    const WORD operation = m_List[k].GetID();
    const BoxInput in1(pIn1);
    const BoxInput in2(pIn2);
    if (CheckOperandTypes(operation, 1, in1.Adjustable(), pO) != 0 ||
        CheckOperandTypes(operation, 1, in2.Adjustable(), pO) != 0)
        return 0;
    if (!TakeOperationAt(k, eno, instruction))
        return 0;
    Place(instruction, 1, in1.Placed());
    Place(instruction, 2, in2.Placed());
    Place(instruction, 4, pO);
    PlaceFbdFrame(instruction, 3, eno);
    ProcessENO(instruction, 2);
    return 1;
}

int PdMacroRecognition::RecognizeIn_Out(PdInstruction& instruction, int eno, int k)
{
    const CBaseOperand* pIn = Op(0, 0);
    const CBaseOperand* pT = Op(0, 1);
    const CBaseOperand* pX = Op(k, 0);
    if (IsAddressOf(pIn))
        return 0;
    ADDRESS_STRUCT target;
    if (m_List.GetSize() > 3 && Resolve(pT, target))
    {
        if (target.m_eSize == OPSIZE_WORD && RecognizeSubI(instruction, eno, 1) != 0)
            return 0;
        if (target.m_eSize == OPSIZE_DWORD && RecognizeSubDI(instruction, eno, 1) != 0)
            return 0;
    }
    if (!Same(pT, pX) || Same(pIn, pT))
        return 0;
    const BoxInput in(pIn);
    if (CheckOperandTypes(m_List[k].GetID(), 0, in.Adjustable(), pX) != 0)
        return 0;
    if (!TakeOperationAt(k, eno, instruction))
        return 0;
    Place(instruction, 1, in.Placed());
    Place(instruction, 3, pX);
    PlaceFbdFrame(instruction, 2, eno);
    ProcessENO(instruction, 2);
    return 1;
}

int PdMacroRecognition::RecognizeIn1_N_Out(PdInstruction& instruction, int eno, int k)
{
    const CBaseOperand* pIn = Op(0, 0);
    const CBaseOperand* pT = Op(0, 1);
    const CBaseOperand* pX = Op(k, 0);
    const CBaseOperand* pN = Op(k, 1);
    if (IsAddressOf(pIn) || !Same(pT, pX))
        return 0;
    const BoxInput in(pIn);
    if (CheckOperandTypes(m_List[k].GetID(), 0, in.Adjustable(), pX) != 0)
        return 0;
    if (!TakeOperationAt(k, eno, instruction))
        return 0;
    Place(instruction, 1, in.Placed());
    Place(instruction, 2, pN);
    Place(instruction, 4, pX);
    PlaceFbdFrame(instruction, 3, eno);
    ProcessENO(instruction, 2);
    return 1;
}

int PdMacroRecognition::Recognize_Mul_Div(PdInstruction& instruction, int eno, int k)
{
    if (Iec())
        return 0;
    const bool divide = IdAt(k, 732);
    const CBaseOperand* pIn1 = Op(0, 0);
    const CBaseOperand* pT = Op(0, 1);
    const CBaseOperand* pIn2 = Op(k, 0);
    const CBaseOperand* pO = Op(k, 1);
    ADDRESS_STRUCT t;
    ADDRESS_STRUCT o;
    if (!Resolve(pT, t) || !Resolve(pO, o) || t.m_eMode == ADDR_INDIRECT || o.m_eMode == ADDR_INDIRECT)
        return 0;
    const bool tAccu = (t.m_eArea & AREA_AC) != 0;
    const bool oAccu = (o.m_eArea & AREA_AC) != 0;
    if (tAccu && oAccu)
    {
        // One accumulator holds both the first input and the result.
        if (PdMacroOperand::ByteOffset(t) != PdMacroOperand::ByteOffset(o))
            return 0;
        if (PdMacroOperand::EqualAddress(pIn1, pT, 0, 0) || PdMacroOperand::EqualAddress(pIn2, pO, 0, 0))
            return 0;
    }
    else
    {
        const bool lowWord = t.m_eMode == ADDR_DIRECT && o.m_eMode == ADDR_DIRECT && t.m_eArea == o.m_eArea &&
                             PdMacroOperand::ByteOffset(t) == PdMacroOperand::ByteOffset(o) + 2;
        if (!lowWord || (divide && PdMacroOperand::EqualAddress(pIn2, pT, 0, 0)))
            return 0;
    }
    if (!TakeOperationAt(k, eno, instruction))
        return 0;
    Place(instruction, 1, pIn1);
    Place(instruction, 2, pIn2);
    Place(instruction, 4, pO);
    PlaceFbdFrame(instruction, 3, eno);
    ProcessENO(instruction, 2);
    return 1;
}

int PdMacroRecognition::Recognize_Mul_Div_Pointer(PdInstruction& instruction, int eno)
{
    int i = 0;
    int at[4] = {};
    static constexpr WORD kIds[3] = {726, 781, 728};
    for (int step = 0; step < 4; ++step)
    {
        if (step < 3 ? !IdAt(i, kIds[step]) : !(IdAt(i, 729) || IdAt(i, 732)))
            return 0;
        at[step] = i;
        if (i < Last())
            ++i;
        if (AENOForParallelandSerialCombination(i, eno, 1) != 0)
            return 0;
    }
    const CBaseOperand* pIn1 = Op(at[1], 0);
    const CBaseOperand* pIn2 = Op(at[3], 0);
    const CBaseOperand* pD2 = Op(at[3], 1);
    if (!LiteralValueIs(Op(at[0], 0), 2) || !LiteralValueIs(Op(at[2], 0), 2))
        return 0;
    ADDRESS_STRUCT p;
    ADDRESS_STRUCT p2;
    ADDRESS_STRUCT d1;
    ADDRESS_STRUCT d2;
    if (!Resolve(Op(at[0], 1), p) || !Resolve(Op(at[2], 1), p2) || !Resolve(Op(at[1], 1), d1) || !Resolve(pD2, d2))
        return 0;
    if (d1.m_eMode != ADDR_INDIRECT || d2.m_eMode != ADDR_INDIRECT || p.m_eMode != ADDR_DIRECT ||
        p2.m_eMode != ADDR_DIRECT)
        return 0;
    const LONG offset = PdMacroOperand::ByteOffset(p);
    for (const ADDRESS_STRUCT* pAddress : {&p2, &d1, &d2})
    {
        if (pAddress->m_eArea != p.m_eArea || PdMacroOperand::ByteOffset(*pAddress) != offset)
            return 0;
    }
    if (PdMacroOperand::CheckOverlappingAddressesTypeF(pIn1, pIn2, Op(at[1], 1), nullptr) != 0)
        return 0;
    instruction.SetID(IdAt(at[3], 732) ? 352 : 349);
    Place(instruction, 1, pIn1);
    Place(instruction, 2, pIn2);
    Place(instruction, 4, pD2);
    if (!Iec())
        PlaceFbdFrame(instruction, 3, eno);
    ProcessENO(instruction, 4);
    return 1;
}

int PdMacroRecognition::RecognizeSubI(PdInstruction& instruction, int eno, int lookAhead)
{
    return RecognizeSub(instruction, eno, lookAhead, 761);
}

int PdMacroRecognition::RecognizeSubDI(PdInstruction& instruction, int eno, int lookAhead)
{
    return RecognizeSub(instruction, eno, lookAhead, 762);
}

int PdMacroRecognition::RecognizeSubR(PdInstruction& instruction, int eno, int lookAhead)
{
    return RecognizeSub(instruction, eno, lookAhead, 712);
}

int PdMacroRecognition::RecognizeSub(PdInstruction& instruction, int eno, int lookAhead, WORD first)
{
    // 761 X, 736 Y, 725 IN1 W (words); 762, 737, 726 (double words); 712 -1.0 X, 710 IN1 W.
    // Fixed arrays: this runs for every subtraction recognised.
    std::array<WORD, 3> ids{712, 710, 0};
    int count = 2;
    if (first == 761)
        ids = {761, 736, 725};
    else if (first == 762)
        ids = {762, 737, 726};
    if (first == 761 || first == 762)
        count = 3;
    int i = 0;
    if (lookAhead != 0)
        i = eno != 0 ? 2 : 1;
    std::array<int, 3> at{};
    for (int k = 0; k < count; ++k)
    {
        if (!IdAt(i, ids[static_cast<size_t>(k)]))
            return 0;
        at[static_cast<size_t>(k)] = i;
        if (i < Last())
            ++i;
        if (AENOForParallelandSerialCombination(i, eno, 1) != 0)
            return 0;
    }
    const CBaseOperand* pIn1 = nullptr;
    const CBaseOperand* pX = nullptr;
    if (first == 712)
    {
        LITERAL_STRUCT literal;
        if (CLiteralOperand::From(Op(at[0], 0)) == nullptr || !PdMacroOperand::ResolveLiteral(Op(at[0], 0), literal) ||
            literal.m_Data.m_ulValue != std::bit_cast<std::uint32_t>(-1.0f))
            return 0;
        pX = Op(at[0], 1);
        if (!EqualOps(pX, Op(at[1], 1)))
            return 0;
        pIn1 = Op(at[1], 0);
    }
    else
    {
        pX = Op(at[0], 0);
        if (!EqualOps(pX, Op(at[1], 0)) || !EqualOps(pX, Op(at[2], 1)))
            return 0;
        pIn1 = Op(at[2], 0);
    }
    if (lookAhead != 0)
        return 1;
    const WORD source = first == 761 ? 347 : (first == 762 ? 348 : 331);
    WORD id = source;
    if (Iec())
        id = Fbd() ? ConvertToIECFBD(source) : ConvertToIECLD(source);
    instruction.SetID(id);
    SetOperands(count, instruction, pIn1, pX, eno);
    return 1;
}

int PdMacroRecognition::SetOperands(int count, PdInstruction& instruction, const CBaseOperand* pIn1,
                                    const CBaseOperand* pOut, int eno)
{
    Place(instruction, 1, pIn1);
    Place(instruction, 2, pOut);
    Place(instruction, 4, pOut);
    PlaceFbdFrame(instruction, 3, eno);
    return ProcessENO(instruction, count);
}

// The one-instruction forms that the expansion gives the IEC bistables and counters at a load
// or and position: SR and RS (870, 871) carry the bit, the counters (872 to 874) every
// operand of the box at its own position. They come back as the box, at a load position.
LONG PdMacroRecognition::RecognizeSingleIEC(PdInstruction& instruction, int& eno, INSTRUCTION_VERSION& version)
{
    const PdInstruction& native = m_List[0];
    const WORD n = native.GetID();
    version = 0;
    instruction.CopyExeStatus(native);
    if (n == kIecSetReset || n == kIecResetSet)
    {
        BuildSetReset(instruction, n == kIecSetReset ? 140 : 141, Op(0, 0), 1, eno);
        return 0;
    }
    instruction.SetID(static_cast<WORD>(300 + (n - 872)));
    for (int i = 0; i < native.GetNumOperands(); ++i)
        Place(instruction, i, Op(0, i));
    ProcessENO(instruction, 1);
    return 0;
}

LONG PdMacroRecognition::RecognizeCall(PdInstruction& instruction)
{
    const PdInstruction& native = m_List[0];
    CComPtr<ISigZelSignature> signature;
    HRESULT hr = m_pServer->GetSignature(ID_CALL, native.GetSubID(), &signature);
    int top = 0;
    int powerFlowIndex = 0;
    int inputIndex = 0;
    int enoIndex = 0;
    int outputIndex = 0;
    int powerFlows = 0;
    int inputs = 0;
    int outputs = 0;
    if (SUCCEEDED(hr))
        hr = signature->GetParamProfileInfo(&top, &powerFlowIndex, &inputIndex, &enoIndex, &outputIndex, &powerFlows,
                                            &inputs, &outputs, 1);
    if (FAILED(hr))
        return hr;
    instruction.SetID(ID_CALL);
    Place(instruction, 0, Op(0, 0));
    for (int i = 1; i < powerFlows; ++i)
        Place(instruction, i, nullptr);
    int operand = 1;
    for (int i = 0; i < inputs && inputIndex >= 0; ++i)
        Place(instruction, inputIndex + i, Op(0, operand++));
    for (int i = 0; i < outputs && outputIndex >= 0; ++i)
        Place(instruction, outputIndex + i, Op(0, operand++));
    m_List.Consume();
    return 0;
}

// The 16-bit multiply and divide alone: a pointer OUT is not an editor box (no id); the
// second input is the accumulator itself or the low word of OUT in memory.
LONG PdMacroRecognition::RecognizeSingleMultiplyDivide(const PdInstruction& native, const PdInstruction* pNext,
                                                       int& eno, PdInstruction& instruction)
{
    const WORD n = native.GetID();
    const bool fbd = Fbd();
    const CBaseOperand* x0 = Op(0, 0);
    const CBaseOperand* x1 = Op(0, 1);
    ADDRESS_STRUCT out;
    if (Resolve(x1, out) && out.m_eMode == ADDR_INDIRECT)
    {
        instruction.SetID(0);
        return 0;
    }
    int lad = 0;
    const HRESULT hr = FindVersion(n, false, lad);
    if (FAILED(hr))
        return hr;
    instruction.CopyExeStatus(native);
    std::unique_ptr<PdAddressOperand> low;
    if (Resolve(x1, out))
    {
        if ((out.m_eArea & AREA_AC) == 0)
            out.m_ulOffset += 2;
        out.m_eSize = OPSIZE_WORD;
        low = std::make_unique<PdAddressOperand>(out);
    }
    instruction.SetID(static_cast<WORD>(lad));
    if (n == kMultiplyWords)
    {
        Place(instruction, 1, x0);
        Place(instruction, 2, low.get());
    }
    else
    {
        Place(instruction, 1, low.get());
        Place(instruction, 2, x0);
    }
    Place(instruction, 4, x1);
    if (fbd)
    {
        Place(instruction, 0, nullptr);
        Place(instruction, 3, &Placeholder());
    }
    m_List.Consume();
    eno = pNext != nullptr && pNext->GetID() == ID_AENO ? 1 : 0;
    if (eno != 0)
    {
        if (fbd)
            Place(instruction, 3, nullptr);
        m_List.Consume();
    }
    return 0;
}

void PdMacroRecognition::PlanSingle(const PdInstruction& native, SinglePlan& plan) const
{
    // The native is neither a call nor an IEC one-instruction form: its sub id is 0.
    const WORD n = native.GetID();
    plan.status = 0;
    plan.id = 0;
    plan.kind = SinglePlan::kReturn;
    plan.version = -1;
    plan.row = 0;
    const HRESULT hr = FindSignature(n, 0);
    plan.scope = m_nScope;
    if (FAILED(hr))
    {
        plan.status = hr;
        return;
    }
    const SingleRow* pRow = SingleRowOf(n);
    if (pRow == nullptr)
        return;
    const SingleRow& row = *pRow;
    plan.row = static_cast<std::uint8_t>(pRow - kSingleRows);
    // The forms that build nothing, or another way, leave before the instruction is touched.
    switch (row.form)
    {
    case SingleForm::BitLogic:
    case SingleForm::StackLogic:
        if (Fbd())
            return; // the FBD compiler handles bit logic itself
        break;
    case SingleForm::TessalyTimer:
        if (Iec())
        {
            plan.status = SC_MACRO_BAD_OPERAND;
            return;
        }
        break;
    case SingleForm::MultiplyDivide:
        plan.kind = SinglePlan::kOther;
        return;
    case SingleForm::Refused:
        plan.status = SC_MACRO_BAD_OPERAND;
        return;
    default:
        break;
    }
    WORD id = 0;
    int subId = 0;
    const LONG status = GetTargetId(native, id, subId);
    if (status != 0)
    {
        plan.kind = SinglePlan::kTargetFailed;
        plan.status = status;
        return;
    }
    int setVersion = row.version;
    if (row.form == SingleForm::BitLogic || row.form == SingleForm::Compare)
        setVersion = (n - row.first) % 3;
    plan.version = static_cast<std::int8_t>(setVersion);
    plan.id = id;
    plan.kind = SinglePlan::kBuild;
}

LONG PdMacroRecognition::RecognizeSingleSTLInstruction(const PdInstruction& native, const PdInstruction* pNext,
                                                       int& eno, PdInstruction& instruction,
                                                       INSTRUCTION_VERSION& version)
{
    if (m_pServer == nullptr)
        return E_POINTER;
    const WORD n = native.GetID();
    if (n == ID_CALL || In(n, kIecSetReset, kIecSingleLast))
    {
        const HRESULT hr = FindSignature(n, SubIdOf(native));
        if (FAILED(hr))
            return hr;
        if (n != ID_CALL)
            return RecognizeSingleIEC(instruction, eno, version);
        instruction.CopyExeStatus(native);
        return RecognizeCall(instruction);
    }

    // What the id comes back as is planned once per scope (or each time, where no answers
    // are kept): the server's answers about the id and the tables decide it.
    SinglePlan made;
    SinglePlan* pPlan = m_pPlans != nullptr && n < ID_CALL ? &m_pPlans[n] : nullptr;
    if (pPlan == nullptr || pPlan->scope != m_nScope)
    {
        if (pPlan == nullptr)
            pPlan = &made;
        PlanSingle(native, *pPlan);
    }
    const SinglePlan& plan = *pPlan;
    switch (plan.kind)
    {
    case SinglePlan::kReturn:
        return plan.status;
    case SinglePlan::kTargetFailed:
        instruction.CopyExeStatus(native);
        return plan.status;
    case SinglePlan::kOther:
        return RecognizeSingleMultiplyDivide(native, pNext, eno, instruction);
    case SinglePlan::kBuild:
        break;
    }

    const bool fbd = Fbd();
    const bool tessaly = !Iec();
    // The native instruction's operands, as Op(0, i) gives them (read from its model list
    // without a virtual call).
    const PdOperandList* pNativeOperands = native.GetModelOperands();
    const int operands = pNativeOperands != nullptr ? pNativeOperands->GetSize() : 0;
    const auto operandAt = [pNativeOperands, operands](int i) -> const CBaseOperand*
    { return i < operands ? pNativeOperands->GetAt(static_cast<WORD>(i)) : nullptr; };
    const CBaseOperand* x0 = operandAt(0);
    const CBaseOperand* x1 = operandAt(1);
    const bool hasOperands = operands > 0;
    const SingleRow& row = kSingleRows[plan.row];

    instruction.CopyExeStatus(native);
    if (plan.version >= 0)
        version = plan.version;
    instruction.SetID(plan.id);
    const auto place = [&instruction](int position, const CBaseOperand* pOperand)
    { Place(instruction, position, pOperand); };
    const auto picked = [&]()
    {
        for (int i = 0; i < row.picks; ++i)
            place(row.pick[static_cast<std::size_t>(i)].position,
                  operandAt(row.pick[static_cast<std::size_t>(i)].operand));
    };

    switch (row.form)
    {
    case SingleForm::BitLogic:
        place(0, x0);
        break;
    case SingleForm::StackLogic:
        break;
    case SingleForm::Edge:
        if (fbd)
        {
            int position = 0;
            if (hasOperands)
                place(position++, x0);
            place(position++, nullptr);
            place(position, nullptr);
        }
        else if (hasOperands)
        {
            place(0, x0);
        }
        break;
    case SingleForm::BitWithEn:
        place(0, x0);
        if (fbd)
            place(1, nullptr);
        break;
    case SingleForm::CopyAll:
        if (fbd)
        {
            place(0, x0);
            place(1, nullptr);
            if (tessaly)
                place(2, x1);
        }
        else if (tessaly)
        {
            for (int i = 0; i < operands; ++i)
                place(i, operandAt(i));
        }
        else
        {
            place(0, x0);
        }
        break;
    case SingleForm::BitAndValue:
        place(0, x0);
        if (fbd)
        {
            place(1, nullptr);
            place(2, x1);
        }
        else
        {
            place(1, x1);
        }
        break;
    case SingleForm::LadBit:
        if (!fbd)
            place(0, x0);
        break;
    case SingleForm::Bit:
        place(0, x0);
        break;
    case SingleForm::Box:
        if (fbd)
            place(0, nullptr);
        picked();
        if (fbd)
            place(row.eno, &Placeholder());
        break;
    case SingleForm::BoxWithoutEn:
        picked();
        if (fbd)
            place(row.eno, &Placeholder());
        break;
    case SingleForm::Selector:
    {
        LITERAL_STRUCT literal;
        literal.m_eType = LITERAL_UNSIGNED;
        literal.m_eSize = OPSIZE_BYTE;
        literal.m_Data.m_ulValue = static_cast<DWORD>(n - kSelectFirst + 1);
        const PdLiteralOperand selector(literal);
        picked();
        place(4, &selector);
        if (fbd)
            place(row.eno, &Placeholder());
        break;
    }
    case SingleForm::Compare:
        if (fbd)
        {
            place(0, x0);
            place(1, x1);
            place(2, nullptr);
        }
        else if (tessaly)
        {
            place(0, x0);
            place(1, x1);
        }
        else
        {
            place(1, x0);
            place(2, x1);
        }
        break;
    case SingleForm::TessalyTimer:
    {
        place(0, x0);
        if (In(n, kTimerPairFirst, kTimerPairLast))
        {
            if (fbd)
                place(1, nullptr);
            place(2, x1);
        }
        else
        {
            const int pv = n == kTimerRetentive ? 4 : 3;
            if (fbd)
            {
                for (int i = 1; i < pv; ++i)
                    place(i, nullptr);
            }
            place(pv, x1);
        }
        break;
    }
    case SingleForm::Frame:
        if (fbd)
            place(0, nullptr);
        break;
    case SingleForm::VersionOnly:
        break;
    case SingleForm::EnoFirst:
        if (fbd)
        {
            place(0, nullptr);
            place(1, &Placeholder());
        }
        place(2, x0);
        break;
    case SingleForm::MultiplyDivide:
    case SingleForm::Refused:
        break;
    }
    m_List.Consume();
    if (row.eno < 0)
        return 0;
    eno = pNext != nullptr && pNext->GetID() == ID_AENO ? 1 : 0;
    if (eno != 0)
    {
        if (fbd)
            Place(instruction, row.eno, nullptr);
        m_List.Consume();
    }
    return 0;
}
