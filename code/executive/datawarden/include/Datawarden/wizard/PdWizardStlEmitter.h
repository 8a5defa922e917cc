// PdWizardStlEmitter: the wizard generators' networks as data. A generator describes each
// network as a table of STL lines whose operands are fixed or taken from the generator's
// parameters (values of its configuration), and the emitter writes them into a unit through
// the wizard manager's primitives. Also the texts of the generated comments, and the run of
// one store that puts the project back when it fails.
#pragma once

#include <Datawarden/wizard/PdWizardDataMgr.h>
#include <Objkeep/PdUndoMgr.h>

#include <afx/CString.h>

#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

// ---- Texts ----

// One argument of a text used as a format: a number or a text.
class WizArg
{
public:
    WizArg(int value) : m_nValue(value) {}
    WizArg(DWORD value) : m_nValue(static_cast<LONG>(value)) {}
    WizArg(const CString& text) : m_bText(true), m_strText(text) {}
    WizArg(const char* text) : m_bText(true), m_strText(text) {}

    bool m_bText = false;
    LONG m_nValue = 0;
    CString m_strText;
};

// The user-interface text of the id.
CString WizLoadText(int id);
// The text used as a printf-style format with the arguments. The format comes from a text
// file, so it is applied safely: %d, %i, %u, %x, %X, %c and %s (with flags and width) take
// the next argument whatever its kind (a number for a text conversion is written in decimal,
// a text for a number conversion as it stands); a missing argument gives nothing; %% is %.
CString WizFormat(const CString& format, std::initializer_list<WizArg> args);
inline CString WizFormat(int id, std::initializer_list<WizArg> args)
{
    return WizFormat(WizLoadText(id), args);
}

// A text of a table: none, a text id, a fixed text, or a text parameter of the generator.
struct WizText
{
    enum Kind : int
    {
        None,
        Id,
        Fixed,
        Param,
    };
    Kind m_eKind = None;
    int m_nId = 0;
    const char* m_pText = nullptr;

    static WizText FromId(int id) { return WizText{Id, id, nullptr}; }
    static WizText FromText(const char* pText) { return WizText{Fixed, 0, pText}; }
    static WizText FromParam(int param) { return WizText{Param, param, nullptr}; }
    bool IsNone() const { return m_eKind == None; }
};

// ---- Operands and lines ----

// The values a generator gives its tables, by parameter number: numbers (added to a table
// operand's offset or value), complete operands (configured values, symbols) and texts.
class WizParams
{
public:
    WizParams& Value(int param, LONG value)
    {
        m_Values[param] = value;
        return *this;
    }
    WizParams& Operand(int param, const COperand& operand)
    {
        m_Operands[param] = operand;
        return *this;
    }
    WizParams& Text(int param, const CString& text)
    {
        m_Texts[param] = text;
        return *this;
    }
    // A missing parameter is a fault of the generator's tables: SC_WIZ_INTERNAL_TABLE.
    LONG GetValue(int param) const;
    const COperand& GetOperand(int param) const;
    const CString& GetText(int param) const;

private:
    std::map<int, LONG> m_Values;
    std::map<int, COperand> m_Operands;
    std::map<int, CString> m_Texts;
};

// A generator's table names a parameter it does not give.
inline constexpr STATUSCODE SC_WIZ_INTERNAL_TABLE = ZelResult(0xE0000AF2);

// One operand of a table line.
struct WizOp
{
    enum Kind : int
    {
        Address,
        Literal,
        // The whole operand is the parameter's operand.
        Whole,
    };
    Kind m_eKind = Address;
    ADDRESSING_MODE m_eMode = ADDR_DIRECT;
    MEMORY_AREA_MASK m_eArea = AREA_NONE;
    OPERAND_SIZE m_eSize = OPSIZE_UNDEFINED;
    LITERAL_TYPE m_eType = LITERAL_NOFORMAT;
    // The offset (an address; bits for a bit address) or the value (a literal).
    LONG m_nValue = 0;
    // When not -1, the parameter whose value is added: to the value of a literal, to the byte
    // of an address (for a bit address, to its byte: 8 bits per unit).
    int m_nParam = -1;
};

// An address: mode, area, size and offset (bits for a bit address: byte × 8 + bit), with the
// byte moved by a parameter's value when one is given.
inline WizOp WizAddr(MEMORY_AREA_MASK area, OPERAND_SIZE size, LONG offset, int param = -1,
                     ADDRESSING_MODE mode = ADDR_DIRECT)
{
    WizOp op;
    op.m_eKind = WizOp::Address;
    op.m_eMode = mode;
    op.m_eArea = area;
    op.m_eSize = size;
    op.m_nValue = offset;
    op.m_nParam = param;
    return op;
}
// A bit address byte.bit (the byte moved by the parameter, when given).
inline WizOp WizBit(MEMORY_AREA_MASK area, LONG byte, LONG bit, int param = -1)
{
    return WizAddr(area, OPSIZE_BIT, byte * 8 + bit, param);
}
// A literal of the type and size (its value plus the parameter's, when given).
inline WizOp WizLit(LITERAL_TYPE type, OPERAND_SIZE size, LONG value, int param = -1)
{
    WizOp op;
    op.m_eKind = WizOp::Literal;
    op.m_eType = type;
    op.m_eSize = size;
    op.m_nValue = value;
    op.m_nParam = param;
    return op;
}
// The parameter's operand as it stands (a configured value, address or symbol).
inline WizOp WizWhole(int param)
{
    WizOp op;
    op.m_eKind = WizOp::Whole;
    op.m_nParam = param;
    return op;
}

// One STL line: the instruction id, its operands and its line comment.
struct WizLine
{
    WORD m_nInstruction = 0;
    std::vector<WizOp> m_Operands;
    WizText m_Comment;
};

// One network: its title, its network comment and its lines.
struct WizNetwork
{
    WizText m_Title;
    WizText m_Comment;
    std::vector<WizLine> m_Lines;
};

// One row of a unit's local variable table.
struct WizParameterRow
{
    WORD m_nRow = 0;
    DWORD m_nDataType = 0;
    const char* m_pName = "";
    WizText m_Comment;
};

// A generated unit: its kind and name, its protection password (empty: not protected), its
// properties, its local variables and its networks.
struct WizPou
{
    Pd_IDType m_nType = PD_IDTYPE_SBR;
    CString m_strName;
    CString m_strPassword;
    CString m_strAuthor;
    CString m_strComment;
    std::vector<WizParameterRow> m_Parameters;
    std::vector<WizNetwork> m_Networks;
};

// Writes table lines into one unit. Lines go into the network last begun, from line 0.
class PdWizardStlEmitter
{
public:
    PdWizardStlEmitter(PdWizardDataMgr& manager, const Pd_ID& pou, const WizParams& params);

    // Inserts a network at the index with its title (none for WizText{}) and makes it current.
    void BeginNetwork(WORD network, const WizText& title = WizText());
    // The lines of the table: each fills the scratch slots and is stored at the next line.
    void Line(const WizLine& line);
    void Lines(const std::vector<WizLine>& lines);
    // A whole network at the index: title, lines, network comment.
    void Network(WORD network, const WizNetwork& table);
    // The comment of the current network.
    void NetworkComment(const CString& comment);

    WORD GetNetwork() const { return m_nNetwork; }
    WORD GetNextLine() const { return m_nLine; }
    const Pd_ID& GetPou() const { return m_Pou; }
    // The text a table text stands for.
    CString Resolve(const WizText& text) const;
    // The operand a table operand stands for.
    COperand Resolve(const WizOp& op) const;

private:
    PdWizardDataMgr& m_Manager;
    Pd_ID m_Pou;
    const WizParams& m_Params;
    WORD m_nNetwork = 0;
    WORD m_nLine = 0;
};

// Generates a whole unit: finds the wizard's own unit of the name (its networks are replaced)
// or creates one, protects it when the description has a password, sets its properties,
// local variables and networks and converts it to the editor's language. A unit of the name
// that the wizard did not generate is refused (SC_WIZ_NAME_TAKEN). Returns the unit's id;
// throws the status of a failing step.
Pd_ID WizEmitPou(PdWizardDataMgr& manager, const WizPou& pou, const WizParams& params);

// Runs one store of a wizard: the body's result, or the status it throws; when that is a
// failure, every change the body made to the project is put back, so that a unit whose
// generation failed half way does not stay.
template <class F> LONG WizRunGeneration(F&& body)
{
    PdUndoEdit edit;
    const LONG status = ZelCatchStatus(std::forward<F>(body));
    if (status < 0)
        edit.Rollback();
    return status;
}
