// The statement-list text model behind the Txt verbs: how a stored line becomes plain or
// colour-coded text, and how an edit of the text goes back into the stored lines. The data
// block's text model renders its lines with the same pieces.
#pragma once

#include <Stashcheck/PdServiceTypes.h>
#include <Stashcheck/StlParser.h>

#include <Sysbase/project/PdComment.h>
#include <Sysbase/code/PdLineElement.h>
#include <Sysbase/project/PdString.h>

#include <Ifaceset/object/PdClrString.h>

#include <string>

// The column layout of an editor: read from its registry key on every use.
struct PdTextLayout
{
    int minSpacing = 1;
    int startCol = 0;
    int operandCol = 7;
    int commentCol = 35;
    int format = 1;

    static PdTextLayout ReadStl();
    static PdTextLayout ReadDb();
};

// A line rendered for its text alone: the text a coloured line of the same pieces holds,
// without the runs and the valid flag that only the coloured line keeps. It starts in the
// string's own room: a short line (most lines of a network) needs no allocation at all.
struct PdPlainLine
{
    std::string text;

    int GetLength() const { return static_cast<int>(text.size()); }
    void SetLineValid(int) {}
    PdPlainLine& operator+=(const CString& piece)
    {
        text += piece.Str();
        return *this;
    }
    PdPlainLine& operator+=(const STR_DELIN&) { return *this; }
    // n blanks, as a run of them would add them.
    void AddBlanks(int n) { text.append(static_cast<std::size_t>(n), ' '); }
};

// The pieces render into a coloured line (PdClrString) or into its text alone (PdPlainLine).
namespace PdTextRender
{
// One piece of text as one run.
template <class Line> void Append(Line& line, const CString& text, LONG color, LONG subCode = 0);
// n spaces as one plain run; nothing for n <= 0.
template <class Line> void Pad(Line& line, int n);
// Pads to the column (or, when format is 0, to the typed column b when there is one), but
// never closer than minSpacing behind what the line holds.
template <class Line> void PadTo(Line& line, int column, int b, int format, int minSpacing);
// The padding before a token at the layout column (or, unformatted, the typed column b).
// Instruction and operand: nothing when the line is still empty.
template <class Line> void InstPadding(Line& line, const PdTextLayout& layout, int b);
template <class Line> void OpPadding(Line& line, const PdTextLayout& layout, int b);
template <class Line> void CmntPadding(Line& line, const PdTextLayout& layout, int b);
// The error sub-code of an operand's validation flags.
LONG SubCode(const OPERAND_FLAGS& flags);
// Renders one operand's value (placeholder, literal, address or symbol by name) with its
// class and sub-code; clears the line's valid flag for a placeholder or an unparsed literal
// or address, and for a sub-code other than 0.
template <class Line> void Operand(Line& line, const CBaseOperand& operand, const OPERAND_FLAGS& flags);
// Behind a symbol: ":" and the address or value it stands for in the unit, when it resolves.
template <class Line> void SymbolValue(Line& line, const Pd_ID& pou, const COperand& symbol);
// A comment of kind 1 (no padding), 2 or 3 (padding); typed: plain padding to its column.
template <class Line> void Comment(Line& line, const PdComment& comment, const PdTextLayout& layout, bool bTyped);
// The mnemonic of the instruction, from the signature server.
LONG Mnemonic(int instId, CString& name);
// The same mnemonic without a copy: `pName` points to the name this thread keeps (valid until
// its next look-up of a mnemonic) or, for a name not kept, to `scratch` holding it.
LONG KeptMnemonic(int instId, CString& scratch, const CString*& pName);
} // namespace PdTextRender

// The parser's records as model parts.
namespace PdStlRecords
{
// The line's element: instruction (0 for none), mnemonic column, status and operands.
void ToElement(const StlLineElement& record, PdLineElement& element);
// The operand (null for a record of no kind); the caller owns it.
CBaseOperand* ToOperand(const StlOperandRecord& record);
void ToComment(const StlCommentRecord& record, PdComment& comment);
// The typed text, ending with CR LF.
PdString ToText(const std::string& text);
} // namespace PdStlRecords

// The text of a statement-list line from its stored parts (any may be missing), as the store's
// TxtGetLine reads it: the typed text (with the look-up's status), else the line rendered for
// its text alone. The search reads the lines of the unit it holds through it, so that both
// read a line alike.
LONG TxtLineFromParts(const Pd_ID& id, const PdString* pStored, const PdLineElement* pElement,
                      const PdComment* pComment, LONG status, CString& text, int bResolve);
