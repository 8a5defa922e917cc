// Parser and validator of the instruction signature file.
#include "SigFileReader.h"

#include "Signserver/SigZelTypes.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace sigzel
{
namespace
{

// Turns the text of a signature file into instruction records, or throws SigFileError with the
// file and line of the first fault. Parse walks the lines: an unindented line opens a record, and
// indented lines add attributes and then parameters to the latest one. LineParser converts the
// words and carries the position for error messages. Each parameter is checked as it is read;
// rules about a whole record or several records wait for Validate, after the last line.
struct NamedBit
{
    std::string_view name;
    std::uint32_t bit;
};

// One bit a name, so a parameter can allow several types: "BOOL|PF" gives 0x80000002.
// CheckParameter tests the STRING bit by its number, so the two must change together.
constexpr NamedBit kDataTypes[] = {
    {"ANY_BIT", 0x1},
    {"BOOL", 0x2},
    {"BYTE", 0x4},
    {"WORD", 0x8},
    {"DWORD", 0x10},
    {"ANY_INT", 0x20},
    {"INT", 0x40},
    {"DINT", 0x80},
    {"USINT", 0x100},
    {"UINT", 0x200},
    {"UDINT", 0x400},
    {"ANY_REAL", 0x800},
    {"REAL", 0x1000},
    {"ANY_TIME", 0x2000},
    {"TIME", 0x4000},
    {"SBR", 0x8000},
    {"INTR", 0x10000},
    {"OB", 0x20000},
    {"CHAR", 0x40000},
    {"ANY_STRING", 0x80000},
    {"STRING", 0x100000},
    {"NETR_STRUCT", 0x200000},
    {"PID_STRUCT", 0x400000},
    {"TON", 0x800000},
    {"TOF", 0x1000000},
    {"TP", 0x2000000},
    {"CTU", 0x4000000},
    {"CTD", 0x8000000},
    {"CTUD", 0x10000000},
    {"RS", 0x20000000},
    {"SR", 0x40000000},
    {"PF", 0x80000000},
};

// These bits are numbered apart from the data types, though some names occur in both: SBR is
// 0x20000 here and 0x8000 there. Validate compares with the CONST bit by number.
constexpr NamedBit kAreas[] = {
    {"I", 0x1},       {"Q", 0x2},         {"AI", 0x4},      {"AQ", 0x8},      {"V", 0x10},
    {"M", 0x20},      {"T", 0x40},        {"C", 0x80},      {"HC", 0x100},    {"SM", 0x200},
    {"S", 0x400},     {"SD", 0x800},      {"AC", 0x1000},   {"L", 0x2000},    {"IND", 0x4000},
    {"ADDR", 0x8000}, {"CONST", 0x10000}, {"SBR", 0x20000}, {"INT", 0x40000}, {"OB", 0x80000},
};

// CheckShape uses these values directly: `editors & 3` asks for LAD or FBD, and Validate takes 4
// as STL alone.
constexpr NamedBit kEditorBits[] = {{"LAD", 1}, {"FBD", 2}, {"STL", 4}};
constexpr NamedBit kSetBits[] = {{"TESSALY", 1}, {"IEC", 2}, {"IECX", 4}};

// The checks below compare with these numbers, and the signature object casts them to its public
// enum, so they cannot be renumbered here alone.
const std::map<std::string, int> kInstTypes = {{"contact", 0}, {"coil", 1}, {"function", 2}, {"block", 3}};
// BoxGroup and CheckParameter test 0, 1 and 2 as in, inout and out.
const std::map<std::string, int> kVarTypes = {{"in", 0}, {"inout", 1}, {"out", 2}, {"var", 3}, {"ext", 4}};
// These are codes, not byte counts: a byte is 2 and a word 4. The code 32 marks a pin without an
// operand.
const std::map<std::string, int> kSizes = {{"bit", 1},   {"byte", 2},    {"word", 4},
                                           {"dword", 8}, {"string", 16}, {"none", 32}};
const std::map<std::string, int> kLiteralTypes = {{"BOOL", 0},   {"UNSIGNED", 1}, {"SIGNED", 2}, {"TIME", 3},
                                                  {"HEX", 4},    {"BINARY", 5},   {"ASCII", 6},  {"REAL", 7},
                                                  {"STRING", 8}, {"NOFORMAT", 9}};

// Calls `part` for each part of `text` between '|' marks, as reading the text up to each mark
// does: an empty text has no part, and a mark at its end starts none.
template <class Part> void ForEachPart(std::string_view text, Part part)
{
    // "LAD|FBD" gives two parts and "LAD|" one. "LAD||FBD" gives an empty part in the middle,
    // which Mask then refuses as an unknown name.
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t bar = text.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? text.size() : bar;
        part(text.substr(start, end - start));
        start = end + 1;
    }
}

// Converts the words of one line and raises errors that name the line. It holds a reference to the
// file name, so it must not outlive that string.
class LineParser
{
public:
    LineParser(const std::string& file, int line) : m_file(file), m_line(line) {}

    // Does not return, which is why callers go on after a failed test without an else or a return.
    [[noreturn]] void Fail(const std::string& what) const { throw SigFileError(m_file, m_line, what); }

    // Reads a decimal or 0x number with an optional minus sign: "-8" gives -8, "0x1F" gives 31 and
    // "-0x10" gives -16. The sign is taken off first because from_chars does not read the 0x
    // prefix, which has to be skipped by hand.
    long Number(const std::string& text) const
    {
        long value = 0;
        const char* begin = text.data();
        const char* end = begin + text.size();
        int base = 10;
        bool negative = false;
        if (begin != end && *begin == '-')
        {
            negative = true;
            ++begin;
        }
        // Needs a digit position after the prefix. A bare "0x" stays decimal, stops at the x and
        // is refused below.
        if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X'))
        {
            base = 16;
            begin += 2;
        }
        auto [ptr, ec] = std::from_chars(begin, end, value, base);
        // The whole word has to be used up, so "12a" fails, as do an empty word and a number too
        // large for long.
        if (ec != std::errc() || ptr != end || begin == end)
            Fail("bad number '" + text + "'");
        return negative ? -value : value;
    }

    // Joins the bits of the named parts: with the memory areas, "I|Q|V" gives 0x1 + 0x2 + 0x10 =
    // 0x13. A name given twice changes nothing. `what` serves the error text only.
    std::uint32_t Mask(const std::string& text, const NamedBit* table, std::size_t count, const char* what) const
    {
        // A dash writes an empty mask openly. Whether an empty mask is allowed is decided later,
        // by CheckParameter or Validate.
        if (text == "-")
            return 0;
        std::uint32_t mask = 0;
        ForEachPart(text,
                    [&](std::string_view part)
                    {
                        const NamedBit* found =
                            std::find_if(table, table + count, [&](const NamedBit& b) { return part == b.name; });
                        if (found == table + count)
                            Fail(std::string("unknown ") + what + " '" + std::string(part) + "'");
                        mask |= found->bit;
                    });
        return mask;
    }

    int Lookup(const std::map<std::string, int>& table, const std::string& text, const char* what) const
    {
        // The match is exact, including case: "in" is a direction and "IN" is not.
        auto it = table.find(text);
        if (it == table.end())
            Fail(std::string("unknown ") + what + " '" + text + "'");
        return it->second;
    }

private:
    const std::string& m_file;
    int m_line;
};

// The words of a line, parted by white space (as the C locale has it).
std::vector<std::string> Split(std::string_view line)
{
    std::vector<std::string> words;
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && blank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !blank(line[i]))
            ++i;
        // Blanks at the end of the line leave nothing to take, so they add no empty word.
        if (i > start)
            words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

// The attribute keys of a record's attribute lines; each may be given once a record.
enum AttributeKey
{
    // The order must match kAttributeNames: ApplyAttribute uses the position of the name found
    // there both as the case label and as the bit in `seen`.
    kEditors,
    kSets,
    kStl,
    kAnd,
    kOr,
    kLad,
    kFbd,
    kOpcode,
    kFormat,
    kCat,
    kIecCat,
    kExec,
    kExp,
    kFlags,
    // Must stay last, since it is the number of keys and sizes the name table.
    kAttributeKeys
};
constexpr std::string_view kAttributeNames[kAttributeKeys] = {
    "editors", "sets", "stl", "and", "or", "lad", "fbd", "opcode", "format", "cat", "ieccat", "exec", "exp", "flags"};

// `seen` holds a bit for each key the record gave already.
void ApplyAttribute(SigInstruction& sig, const std::string& word, const LineParser& p, std::uint32_t& seen)
{
    // Splits at the first '='. A word such as "=5" has no key and is refused; an empty value gets
    // through here and is left to the key's own conversion.
    const auto eq = word.find('=');
    if (eq == std::string::npos || eq == 0)
        p.Fail("expected key=value, found '" + word + "'");
    const std::string_view key = std::string_view(word).substr(0, eq);
    const std::string value = word.substr(eq + 1);
    const auto* const found = std::find(std::begin(kAttributeNames), std::end(kAttributeNames), key);
    if (found == std::end(kAttributeNames))
        p.Fail("unknown attribute '" + std::string(key) + "'");
    const int index = static_cast<int>(found - std::begin(kAttributeNames));
    // For example "cat" has index 9 and so bit 0x200. The mask spans all attribute lines of a
    // record, so a repeat on a later line is found too.
    if ((seen & (1u << index)) != 0)
        p.Fail("attribute '" + std::string(key) + "' given twice");
    seen |= 1u << index;
    switch (index)
    {
    case kEditors:
        sig.editors = static_cast<int>(p.Mask(value, kEditorBits, std::size(kEditorBits), "editor"));
        break;
    case kSets:
        sig.sets = static_cast<int>(p.Mask(value, kSetBits, std::size(kSetBits), "instruction set"));
        break;
    case kStl:
        sig.stlVersion = static_cast<int>(p.Number(value));
        break;
    case kAnd:
        sig.stlAndVersion = static_cast<int>(p.Number(value));
        break;
    case kOr:
        sig.stlOrVersion = static_cast<int>(p.Number(value));
        break;
    case kLad:
        sig.ladVersion = static_cast<int>(p.Number(value));
        break;
    case kFbd:
        sig.fbdVersion = static_cast<int>(p.Number(value));
        break;
    case kOpcode:
        // A dash is stored as -1, the mark for no opcode that CheckOpcode and Validate test for.
        sig.opcode = value == "-" ? -1 : static_cast<int>(p.Number(value));
        break;
    case kFormat:
        // The letter becomes its distance from A, so "C" is stored as 2 and "J" as 9. CheckOpcode
        // works with these numbers and turns them back into letters for its message.
        if (value == "-")
            sig.compileFormat = -1;
        else if (value.size() == 1 && value[0] >= 'A' && value[0] <= 'J')
            sig.compileFormat = value[0] - 'A';
        else
            p.Fail("compile format must be A to J, found '" + value + "'");
        break;
    case kCat:
        sig.category = static_cast<int>(p.Number(value));
        break;
    case kIecCat:
        sig.iecCategory = static_cast<int>(p.Number(value));
        break;
    case kExec:
        sig.execScheme = static_cast<int>(p.Number(value));
        break;
    case kExp:
        sig.expFormat = static_cast<int>(p.Number(value));
        break;
    case kFlags:
        // Flags can only be switched on: "eno|stack" sets two, and those not named keep the value
        // of a new record.
        ForEachPart(value,
                    [&](std::string_view flag)
                    {
                        if (flag == "eno")
                            sig.setsEno = true;
                        else if (flag == "edge")
                            sig.runModeEdgeBit = true;
                        else if (flag == "overloaded")
                            sig.overloaded = true;
                        else if (flag == "stack")
                            sig.returnsStackInfo = true;
                        else
                            p.Fail("unknown flag '" + std::string(flag) + "'");
                    });
        break;
    }
}

// Reads one parameter line. "par IN1 in INT I|Q word SIGNED" gives direction 0, data types 0x40,
// areas 0x3, size 4 and format 2. Whether these values go together is for CheckParameter to judge.
SigParameter ParseParameter(const std::vector<std::string>& w, const LineParser& p)
{
    if (w.size() < 7 || w.size() > 8)
        p.Fail("a parameter line is: par name direction types areas size format [qual=n]");
    SigParameter par;
    // A dash stands for a parameter without a name, since an empty word cannot be written in a
    // line split at blanks.
    par.name = w[1] == "-" ? std::string() : w[1];
    par.varType = p.Lookup(kVarTypes, w[2], "direction");
    par.dataTypes = p.Mask(w[3], kDataTypes, std::size(kDataTypes), "data type");
    par.memoryAreas = p.Mask(w[4], kAreas, std::size(kAreas), "memory area");
    par.size = p.Lookup(kSizes, w[5], "size");
    par.defStatusFormat = p.Lookup(kLiteralTypes, w[6], "literal type");
    if (w.size() == 8)
    {
        // A search from position 0 backwards can match at the start only, so this is a prefix
        // test. For "qual=-8" the five characters are cut off and -8 is stored.
        if (w[7].rfind("qual=", 0) != 0)
            p.Fail("expected qual=n, found '" + w[7] + "'");
        par.addrRangeQual = static_cast<int>(p.Number(w[7].substr(5)));
    }
    return par;
}

// Group of a box parameter in the order callers rely on: power-flow inputs,
// data inputs, the power-flow output, data outputs.
int BoxGroup(const SigParameter& par, bool afterEno)
{
    // Pure power-flow pins come first because they alone can form group 2, which CheckShape counts
    // as the power-flow output.
    if (par.IsPowerFlowOnly())
        return par.IsInputSide() ? 0 : 2;
    if (par.IsPowerFlow() && par.IsInputSide())
        return 0; // a Boolean input that may carry a signal or an operand
    if (par.varType == 0)
        return 1;
    // An inout operand may stand on either side of the power-flow output, so its group depends on
    // whether that pin has passed.
    if (par.varType == 1)
        return afterEno ? 3 : 1;
    return 3;
}

// Called right after a parameter is read, so an error names the parameter's own line. `index`
// counts from 0.
void CheckParameter(const SigInstruction& sig, const SigParameter& par, int index, const LineParser& p)
{
    const std::string where = "parameter " + std::to_string(index) + " of " + std::to_string(sig.id) + ": ";
    if (par.dataTypes == 0)
        p.Fail(where + "no data type");
    // Pins leave the function here because the operand rules below would refuse their size and
    // missing area.
    if (par.IsPowerFlowOnly())
    {
        if (par.size != 32 || par.memoryAreas != 0)
            p.Fail(where + "a power-flow pin has size none and no memory area");
        if (par.varType != 0 && par.varType != 2)
            p.Fail(where + "a power-flow pin is an input or an output");
        return;
    }
    const bool isString = (par.dataTypes & 0x100000u) != 0;
    // Compares two truth values, so it fails both for a string type with another size and for size
    // string without the string type.
    if (isString != (par.size == 16))
        p.Fail(where + "string parameters, and only they, have size string");
    // Of the sizes the table can give, this refuses just "none", which belongs to power-flow pins.
    if (par.size != 1 && par.size != 2 && par.size != 4 && par.size != 8 && par.size != 16)
        p.Fail(where + "operand size must be bit, byte, word or dword");
    if (par.memoryAreas == 0)
        p.Fail(where + "an operand needs at least one memory area");
    if (isString && par.addrRangeQual != -8 && par.addrRangeQual != -9)
        p.Fail(where + "a string parameter needs qual=-8 (input) or qual=-9 (output)");
}

// Checks the number and order of parameters by instruction kind. It needs the complete parameter
// list, so it runs from Validate and not while lines are read.
void CheckShape(const SigInstruction& sig, const LineParser& p)
{
    const std::string id = std::to_string(sig.id);
    const auto& ps = sig.params;
    if (sig.instType == 0 || sig.instType == 1)
    {
        const char* kind = sig.instType == 0 ? "contact" : "coil";
        if (ps.size() > 2)
            p.Fail(std::string("a ") + kind + " has at most 2 parameters (" + id + ")");
        for (const auto& par : ps)
            if (par.IsPowerFlow())
                p.Fail(std::string("a ") + kind + " has no power-flow pins (" + id + ")");
        return;
    }
    if (sig.instType == 3 && (ps.empty() || ps[0].IsPowerFlow()))
        p.Fail("a function block starts with its instance operand (" + id + ")");
    // STL instructions keep the controller's operand order; only boxes of the
    // graphic editors have the pin order that the data managers rely on.
    if ((sig.editors & 3) == 0)
        return;
    int enoCount = 0;
    int lastGroup = 0;
    bool afterEno = false;
    // A block's instance operand stands before its power-flow inputs. Were it part of the order
    // check, its higher group would make a following power-flow input look out of place.
    const std::size_t first = sig.instType == 3 ? 1 : 0;
    for (std::size_t i = first; i < ps.size(); ++i)
    {
        const int group = BoxGroup(ps[i], afterEno);
        if (group == 2)
        {
            afterEno = true;
            if (++enoCount > 1)
                p.Fail("box " + id + " has more than one power-flow output");
        }
        // Groups may repeat or be left out but must not go down: 0, 1, 1, 2, 3 passes, while 0, 1,
        // 0 fails at the third parameter.
        if (group < lastGroup)
            p.Fail("box " + id + ": parameter " + std::to_string(i) +
                   " out of order (power-flow inputs, inputs, power-flow output, outputs)");
        lastGroup = group;
    }
}

void CheckOpcode(const SigInstruction& sig, const LineParser& p)
{
    const std::string id = std::to_string(sig.id);
    // Negative stands for missing in both fields, so comparing the two tests catches a record that
    // gives one without the other.
    if ((sig.opcode < 0) != (sig.compileFormat < 0))
        p.Fail("signature " + id + " needs both an opcode and a compile format, or neither");
    if (sig.opcode < 0)
        return;
    const int op = sig.opcode;
    bool ok = false;
    switch (sig.compileFormat)
    {
    case 0:
        ok = op >= 0 && op <= 6;
        break;
    case 1:
        ok = (op >= 0x87 && op <= 0x8F) || (op >= 0x90 && op <= 0xFF && op != 0xFE);
        break;
    case 4:
    case 8:
    case 9:
        ok = (op >> 8) == 0xFE;
        break;
    default:
        ok = op >= 0x90 && op <= 0xFF && op != 0xFE;
        break;
    }
    if (!ok)
        p.Fail("signature " + id + ": opcode does not fit compile format " +
               std::string(1, char('A' + sig.compileFormat)));
    if (sig.compileFormat == 3 || sig.compileFormat == 8)
        if (sig.params.empty() || sig.params.size() > 2)
            p.Fail("signature " + id + ": formats D and I carry one or two operands");
    if ((sig.compileFormat >= 5 && sig.compileFormat <= 7) && sig.params.size() != 1)
        p.Fail("signature " + id + ": formats F, G and H carry one operand");
}

} // namespace

// The text reads file:line: message, and the line is also kept as a number.
SigFileError::SigFileError(const std::string& file, int line, const std::string& what)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + what), m_line(line)
{
}

// Returns the records in file order, or throws; a partial list is not handed out.
std::vector<SigInstruction> SigFileReader::Parse(const std::string& text, const std::string& fileName)
{
    std::vector<SigInstruction> sigs;
    int lineNo = 0;
    bool sawFormat = false;
    std::uint32_t seen = 0;
    for (std::size_t at = 0; at < text.size();)
    {
        const std::size_t newline = text.find('\n', at);
        const std::size_t end = newline == std::string::npos ? text.size() : newline;
        std::string_view raw(text.data() + at, end - at);
        // Steps over the newline. A last line without one puts `at` past the end, which also stops
        // the loop, and a final newline does not count as a further line.
        at = end + 1;
        ++lineNo;
        // Lines may end in CR LF: the split at LF leaves the CR behind.
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        const auto words = Split(raw);
        if (words.empty() || words[0][0] == '#')
            continue;
        LineParser p(fileName, lineNo);
        // Taken from the raw line, since Split drops leading blanks. The line has at least one
        // word here, so raw[0] exists.
        const bool indented = raw[0] == ' ' || raw[0] == '\t';
        if (!sawFormat)
        {
            if (words.size() != 3 || words[0] != "format" || words[1] != "zelkor-sig" || words[2] != "1")
                p.Fail("the file must start with 'format zelkor-sig 1'");
            sawFormat = true;
            continue;
        }
        if (!indented)
        {
            if (words[0] != "sig" || words.size() != 5)
                p.Fail("a record starts with: sig id mnemonic international-mnemonic kind");
            SigInstruction sig;
            sig.line = lineNo;
            sig.id = static_cast<int>(p.Number(words[1]));
            sig.mnemonic[0] = words[2];
            sig.mnemonic[1] = words[3];
            sig.instType = p.Lookup(kInstTypes, words[4], "instruction kind");
            sigs.push_back(std::move(sig));
            // Each record may use all keys again.
            seen = 0;
            continue;
        }
        if (sigs.empty())
            p.Fail("an indented line before the first record");
        // This reference stays valid through the line, because records are added only in the
        // unindented branch above.
        SigInstruction& sig = sigs.back();
        if (words[0] == "par")
        {
            sig.params.push_back(ParseParameter(words, p));
            CheckParameter(sig, sig.params.back(), static_cast<int>(sig.params.size()) - 1, p);
            continue;
        }
        if (!sig.params.empty())
            p.Fail("attributes must come before the parameters");
        for (const auto& word : words)
            ApplyAttribute(sig, word, p, seen);
    }
    // Reached when the text is empty or has nothing but blank and comment lines.
    if (!sawFormat)
        throw SigFileError(fileName, lineNo, "empty file: no 'format zelkor-sig 1' line");
    // Has to wait for the last record, as a version link may name an instruction further down.
    Validate(sigs, fileName);
    return sigs;
}

std::vector<SigInstruction> SigFileReader::ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SigFileError(path, 0, "cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

// Checks each record alone and against the ids and opcodes before it, then the links between
// records. Errors name the line on which the record starts. The maps point into `sigs`, which does
// not change meanwhile.
void SigFileReader::Validate(const std::vector<SigInstruction>& sigs, const std::string& fileName)
{
    std::map<int, const SigInstruction*> byId;
    std::map<int, const SigInstruction*> byOpcode;
    for (const auto& sig : sigs)
    {
        LineParser p(fileName, sig.line);
        const std::string id = std::to_string(sig.id);
        if (sig.id < 5 || sig.id > 2000)
            p.Fail("instruction id " + id + " outside 5 to 2000");
        if (!byId.emplace(sig.id, &sig).second)
            p.Fail("instruction id " + id + " given twice");
        if (sig.mnemonic[0].empty() || sig.mnemonic[1].empty())
            p.Fail("signature " + id + " needs both mnemonics");
        if (sig.sets == 0)
            p.Fail("signature " + id + " belongs to no instruction set");
        if (sig.execScheme < 0 || sig.execScheme > 8)
            p.Fail("signature " + id + ": execution-status scheme outside 0 to 8");
        if (sig.expFormat < 0 || sig.expFormat >= eSIGZel_EXP_FORMAT_COUNT)
            p.Fail("signature " + id + ": macro-expansion format outside 0 to " +
                   std::to_string(eSIGZel_EXP_FORMAT_COUNT - 1));
        // Applies to parameters without power flow: the area must be CONST and nothing else, so
        // CONST|V (0x10010) is refused, and the size code must be 2, a byte.
        if (sig.runModeEdgeBit)
            for (const auto& par : sig.params)
                if (!par.IsPowerFlow() && (par.memoryAreas != 0x10000u || par.size != 2))
                    p.Fail("signature " + id + ": run-mode edge bits are byte constants");
        // An instruction for STL alone (editors 4) has no pins to show and is exempt. Otherwise a
        // pure power-flow output must be present.
        if (sig.setsEno &&
            !std::any_of(sig.params.begin(), sig.params.end(),
                         [](const SigParameter& x) { return x.IsPowerFlowOnly() && x.varType == 2; }) &&
            sig.editors != 4)
            p.Fail("signature " + id + " sets ENO but has no ENO pin");
        CheckShape(sig, p);
        CheckOpcode(sig, p);
        // Records without an opcode are left out, so many may share -1. A failed emplace keeps the
        // earlier entry, which is how the message can name the first user.
        if (sig.opcode >= 0 && !byOpcode.emplace(sig.opcode, &sig).second)
            p.Fail("opcode of " + id + " already used by " + std::to_string(byOpcode[sig.opcode]->id));
    }
    // A second pass, because `byId` is complete only after the first. A negative target means no
    // link.
    for (const auto& sig : sigs)
    {
        LineParser p(fileName, sig.line);
        const std::pair<const char*, int> links[] = {{"stl", sig.stlVersion},
                                                     {"and", sig.stlAndVersion},
                                                     {"or", sig.stlOrVersion},
                                                     {"lad", sig.ladVersion},
                                                     {"fbd", sig.fbdVersion}};
        for (const auto& [name, target] : links)
            if (target >= 0 && byId.find(target) == byId.end())
                p.Fail(std::string("signature ") + std::to_string(sig.id) + ": " + name + " version " +
                       std::to_string(target) + " has no signature");
    }
}

} // namespace sigzel
