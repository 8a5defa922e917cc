// Operand text builder: addresses, literals, symbols and type names as the user reads them.
#include "Ifaceset/codec/CBuildOperand.h"

#include "Ifaceset/codec/COperandTextSettings.h"
#include "Ifaceset/codec/OperandTexts.h"

#include <afx/CArray.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace
{

// Type names in the order in which BuildTypeString tests them: STRING before BYTE, every
// other name in the order of its bit.
struct TypeName
{
    // One DT_ constant: BuildTypeString tests it against a mask, GetDataTypeMask hands it back
    // whole.
    DWORD mask;
    const char* name;
};

// The first hit wins, so the order decides the name of a mask with several bits: DT_STRING with
// DT_BYTE reads as the string type.
constexpr TypeName g_TypeNamesByPriority[] = {
    {DT_ANY_BIT, g_szAnyBit},
    {DT_BOOL, g_szBool},
    {DT_STRING, g_szString},
    {DT_BYTE, g_szByte},
    {DT_WORD, g_szWord},
    {DT_DWORD, g_szDWord},
    {DT_ANY_INT, g_szAnyInt},
    {DT_INT, g_szInt},
    {DT_DINT, g_szDInt},
    {DT_USINT, g_szUSInt},
    {DT_UINT, g_szUInt},
    {DT_UDINT, g_szUDInt},
    {DT_ANY_REAL, g_szAnyReal},
    {DT_REAL, g_szReal},
    {DT_ANY_TIME, g_szAnyTime},
    {DT_TIME, g_szTime},
    {DT_SBR, g_szSbr},
    {DT_INT_POU, g_szInt2},
    {DT_OB, g_szOb},
    {DT_CHAR, g_szChar},
    {DT_ANY_STRING, g_szAnyString},
    {DT_NETR_STRUCT, g_szNetrStruct},
    {DT_PID_STRUCT, g_szPidStruct},
    {DT_TON, g_szTon},
    {DT_TOF, g_szTof},
    {DT_TP, g_szTp},
    {DT_CTU, g_szCtu},
    {DT_CTD, g_szCtd},
    {DT_CTUD, g_szCtud},
    {DT_RS, g_szRs},
    {DT_SR, g_szSr},
    {DT_BOOL2, g_szBool2},
};

// Type names in bit order, from 0x1 upward, for reading a name back into its bit.
constexpr TypeName g_TypeNamesByBit[] = {
    {DT_ANY_BIT, g_szAnyBit},
    {DT_BOOL, g_szBool},
    {DT_BYTE, g_szByte},
    {DT_WORD, g_szWord},
    {DT_DWORD, g_szDWord},
    {DT_ANY_INT, g_szAnyInt},
    {DT_INT, g_szInt},
    {DT_DINT, g_szDInt},
    {DT_USINT, g_szUSInt},
    {DT_UINT, g_szUInt},
    {DT_UDINT, g_szUDInt},
    {DT_ANY_REAL, g_szAnyReal},
    {DT_REAL, g_szReal},
    {DT_ANY_TIME, g_szAnyTime},
    {DT_TIME, g_szTime},
    {DT_SBR, g_szSbr},
    {DT_INT_POU, g_szInt2},
    {DT_OB, g_szOb},
    {DT_CHAR, g_szChar},
    {DT_ANY_STRING, g_szAnyString},
    {DT_STRING, g_szString},
    {DT_NETR_STRUCT, g_szNetrStruct},
    {DT_PID_STRUCT, g_szPidStruct},
    {DT_TON, g_szTon},
    {DT_TOF, g_szTof},
    {DT_TP, g_szTp},
    {DT_CTU, g_szCtu},
    {DT_CTD, g_szCtd},
    {DT_CTUD, g_szCtud},
    {DT_RS, g_szRs},
    {DT_SR, g_szSr},
    {DT_BOOL2, g_szBool2},
};

// The mnemonic of an area, or null when the area has none.
const char* AreaMnemonic(DWORD area, bool international)
{
    // The areas are compared as whole values, not bit by bit. Only I, Q, AI, AQ and C have a
    // second spelling.
    switch (area)
    {
    case AREA_I:
        return international ? "I" : "E";
    case AREA_Q:
        return international ? "Q" : "A";
    case AREA_AI:
        return international ? "AI" : "AE";
    case AREA_AQ:
        return international ? "AQ" : "AA";
    case AREA_C:
        return international ? "C" : "Z";
    case AREA_V:
        return "V";
    case AREA_M:
        return "M";
    case AREA_T:
        return "T";
    case AREA_HC:
        return "HC";
    case AREA_SM:
        return "SM";
    case AREA_S:
        return "S";
    case AREA_SD:
        return "SD";
    case AREA_AC:
        return "AC";
    case AREA_L:
    // A constant mark on L does not change its mnemonic; on other areas it leads to null.
    case AREA_L | AREA_CONSTANT:
        return "L";
    case AREA_SBR:
        return g_szSbr;
    case AREA_INT:
        return g_szInt2;
    case AREA_OB:
        return g_szOb;
    default:
        return nullptr;
    }
}

CString Formatted(const char* format, DWORD value)
{
    CString text;
    // The cast makes the argument fit the "l" in the callers' formats, whatever type DWORD is.
    text.Format(format, static_cast<unsigned long>(value));
    return text;
}

// The prefix and the value in decimal digits, as "%lu" writes them. The text is made in place
// from the digits (the prefix's length is known where it is written).
CString Decimal(std::string_view prefix, DWORD value)
{
    // Room for a short prefix and the ten digits of the largest value.
    char digits[32];
    // Filled from the back, since division yields the last digit first; the room left in front
    // takes the prefix.
    char* const end = digits + sizeof(digits);
    char* first = end;
    unsigned long rest = value;
    // Runs at least once, so that 0 gives "0" and not an empty text.
    do
    {
        *--first = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    const size_t length = prefix.size();
    // Ten digits leave 22 characters for the prefix; a longer one is joined as a string instead.
    if (length > static_cast<size_t>(first - digits))
    {
        CString text(prefix);
        text += CString(std::string_view(first, static_cast<size_t>(end - first)));
        return text;
    }
    // With "-" and 25 the digits sit at 30 and 31 and the prefix goes to 29, so the text is one
    // run up to the end.
    first -= length;
    std::memcpy(first, prefix.data(), length);
    return CString(std::string_view(first, static_cast<size_t>(end - first)));
}

// The value with its sign always written, as "%+ld" writes it.
CString FormattedSigned(LONG value)
{
    // Subtracting as unsigned also works for the lowest LONG: -2147483648 gives 2147483648, where
    // negating the signed value would overflow.
    const DWORD magnitude = value < 0 ? 0u - static_cast<DWORD>(value) : static_cast<DWORD>(value);
    // Zero counts as positive and reads "+0".
    return Decimal(value < 0 ? "-" : "+", magnitude);
}

// Characters of a numeric ASCII literal: the value's bytes from the least significant on.
CString AsciiCharacters(DWORD value, int count)
{
    // The lowest byte comes first: 0x4241 with a count of 2 gives "AB".
    CString text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>((value >> (8 * i)) & 0xFF);
    return text;
}

float RealFromBits(DWORD bits)
{
    float real = 0.0F;
    static_assert(sizeof real == sizeof bits);
    // Copying the bytes reads the bits as a float without a cast between pointer types: 0x3F800000
    // becomes 1.0.
    std::memcpy(&real, &bits, sizeof real);
    return real;
}

// The text of an address, written into a buffer that holds the longest one (the programming
// mode's "%", a mode mark, a three-letter area and a bit address of ten digits) and made a
// string once.
class AddressText
{
public:
    void Add(char c) { m_chars[m_length++] = c; }
    void Add(const char* text)
    {
        while (*text != 0)
            Add(*text++);
    }
    // The value in decimal digits, as "%lu" writes them.
    void AddDecimal(DWORD value)
    {
        char digits[10];
        int count = 0;
        do
        {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        // The digits were collected last first, 2, 0, 4 for 402, and are added in reverse.
        while (count > 0)
            Add(digits[--count]);
    }
    CString Text() const { return CString(m_chars, static_cast<int>(m_length)); }
    void AppendTo(std::string& out) const { out.append(m_chars, m_length); }

private:
    // Add does not check for room, so whatever is written into one address has to fit these 32
    // characters in total.
    char m_chars[32];
    std::size_t m_length = 0;
};

// The memory type of an address: "%" in the programming mode 1, "&" or "*" for an address
// taken or read through, and the area's mnemonic; false (and nothing written) for an area
// without one.
bool WriteMemoryType(const ADDRESS_STRUCT& address, AddressText& text)
{
    // Set 1 gives I, Q, AI, AQ and C; any other value gives E, A, AE, AA and Z.
    const bool international = COperandTextSettings::GetMnemonicSet() == 1;
    // Looked up before anything is added, which is what keeps the text empty when the result is
    // false.
    const char* mnemonic = AreaMnemonic(address.m_eArea, international);
    if (mnemonic == nullptr)
        return false;
    if (COperandTextSettings::GetProgrammingMode() == 1)
        text.Add(g_szPercent);
    if (address.m_eMode == ADDR_ADDRESSOF)
        text.Add('&');
    else if (address.m_eMode == ADDR_INDIRECT)
        text.Add('*');
    text.Add(mnemonic);
    return true;
}

// The number of an address: the element number of a timer, counter, high-speed counter,
// accumulator or unit, the byte and bit of a bit address, else the size's letter and the
// byte; nothing for an address taken or read through of no byte, word or double word.
void WriteAddress(const ADDRESS_STRUCT& address, AddressText& text)
{
    const DWORD offset = address.m_ulOffset;
    // These areas are numbered by element and their size is ignored: a timer with a word size at
    // 37 is "T37", with no size letter.
    switch (address.m_eArea)
    {
    case AREA_T:
    case AREA_C:
    case AREA_HC:
    case AREA_AC:
    case AREA_SBR:
    case AREA_INT:
        text.AddDecimal(offset);
        return;
    case AREA_OB:
        // Stored from 0 but shown from 1: offset 0 is written as 1.
        text.AddDecimal(offset + 1);
        return;
    default:
        break;
    }
    // For a pointer form, only the byte, word and double word sizes below write a number.
    const bool bThrough = address.m_eMode == ADDR_ADDRESSOF || address.m_eMode == ADDR_INDIRECT;
    switch (address.m_eSize)
    {
    case OPSIZE_BYTE:
        text.Add('B');
        break;
    case OPSIZE_WORD:
        text.Add('W');
        break;
    case OPSIZE_DWORD:
        text.Add('D');
        break;
    case OPSIZE_STRING:
        // A string is named by its first byte, as it is typed: the statement list reads the
        // byte address back as the string the instruction takes there.
        if (bThrough)
            return;
        text.Add('B');
        break;
    case OPSIZE_BIT:
        if (bThrough)
            return;
        // A bit offset counts single bits: 83 gives byte 10 and bit 3, written "10.3".
        text.AddDecimal(offset / 8);
        text.Add('.');
        // The remainder is 0 to 7, so one character is enough.
        text.Add(static_cast<char>('0' + offset % 8));
        return;
    default:
        if (bThrough)
            return;
        break;
    }
    // Reached with the size letter already written, or with none for a size that has no letter.
    text.AddDecimal(offset);
}

} // namespace

CString CBuildOperand::GetOperand(const Pd_ID& /*id*/, const COperand& operand) const
{
    switch (operand.m_nKind)
    {
    case OPERAND_LITERAL:
        return BuildLiteralString(operand.m_Literal);
    case OPERAND_ADDRESS:
        return BuildAddressString(operand.m_Address);
    case OPERAND_VARIABLE:
    {
        CString text = BuildSymbolString(operand.m_Variable);
        // Text is empty only if the variable has no name and no mark. GetOperandString passes the
        // empty text on, so only callers of this method see the question marks.
        if (text.IsEmpty())
            text = "????";
        return text;
    }
    default:
        return CString();
    }
}

CString CBuildOperand::GetOperandString(const COperand& operand) const
{
    if (operand.m_nKind == OPERAND_ADDRESS)
        return BuildAddressString(operand.m_Address);
    if (operand.m_nKind == OPERAND_LITERAL)
        return BuildLiteralString(operand.m_Literal);
    // Any kind other than address and literal is read as a variable here, while GetOperand gives
    // an empty text for kinds it does not know.
    return BuildSymbolString(operand.m_Variable);
}

CString CBuildOperand::BuildAddressString(const ADDRESS_STRUCT& address) const
{
    AddressText text;
    // An area without a mnemonic is no address the user can read.
    if (!WriteMemoryType(address, text))
        return CString();
    // Follows the memory type directly: V, then "D100", gives "VD100".
    WriteAddress(address, text);
    return text.Text();
}

void CBuildOperand::AppendAddressString(const ADDRESS_STRUCT& address, std::string& out) const
{
    AddressText text;
    // For an area without a mnemonic the caller's string stays as it was, with nothing appended.
    if (!WriteMemoryType(address, text))
        return;
    WriteAddress(address, text);
    text.AppendTo(out);
}

CString CBuildOperand::GetMemoryType(const ADDRESS_STRUCT& address) const
{
    AddressText text;
    // The result can be ignored: on false nothing was written and the text is empty.
    WriteMemoryType(address, text);
    return text.Text();
}

CString CBuildOperand::GetAddress(const ADDRESS_STRUCT& address) const
{
    AddressText text;
    // The area's mnemonic is not checked, so a number comes back even for an area that
    // GetMemoryType leaves empty.
    WriteAddress(address, text);
    return text.Text();
}

CString CBuildOperand::BuildLiteralString(const LITERAL_STRUCT& literal) const
{
    // 0 asks for the edit form and 1 for the status form; only binary literals come out
    // differently.
    return GetLiteralValue(literal, 0);
}

CString CBuildOperand::BuildLiteralStatusString(LITERAL_STRUCT& literal) const
{
    // Changes the caller's literal: its value is cut or sign-extended to its size before the text
    // is made.
    CorrectLiteralStatusValue(literal);
    return GetLiteralValue(literal, 1);
}

CString CBuildOperand::BuildLiteralString(const CByteArray& bytes) const
{
    // No bytes give an empty text, not a pair of quotes.
    if (bytes.GetSize() == 0)
        return CString();
    // The array has no terminator, so its length is passed along.
    const CString text(reinterpret_cast<const char*>(bytes.GetData()), static_cast<int>(bytes.GetSize()));
    return BuildStringLiteral(text);
}

CString CBuildOperand::GetLiteralValue(const LITERAL_STRUCT& literal, int status) const
{
    const DWORD value = literal.m_Data.m_ulValue;
    const OPERAND_SIZE size = literal.m_eSize;
    switch (literal.m_eType)
    {
    case LITERAL_BOOL:
        return CString(value == 0 ? g_szOff : g_szOn);
    case LITERAL_UNSIGNED:
        // Bits above the size are masked off: 0x1FF as a byte reads 255. A bit is treated like a
        // byte.
        switch (size)
        {
        case OPSIZE_BIT:
        case OPSIZE_BYTE:
            return Decimal("", value & 0xFF);
        case OPSIZE_WORD:
            return Decimal("", value & 0xFFFF);
        case OPSIZE_DWORD:
            return Decimal("", value);
        default:
            return CString();
        }
    case LITERAL_SIGNED:
        // The sign is taken from the top bit of the size, so 0xFE reads "-2" as a byte but "+254"
        // as a word.
        switch (size)
        {
        case OPSIZE_BIT:
        case OPSIZE_BYTE:
            return FormattedSigned(static_cast<LONG>(ZelSignExtend8(value)));
        case OPSIZE_WORD:
            return FormattedSigned(static_cast<LONG>(ZelSignExtend16(value)));
        case OPSIZE_DWORD:
            return FormattedSigned(static_cast<LONG>(value));
        default:
            return CString();
        }
    case LITERAL_TIME:
    {
        DWORD days = 0;
        DWORD hours = 0;
        DWORD minutes = 0;
        DWORD seconds = 0;
        // Each step passes its remainder to the next smaller unit. 90061001 ms leaves 3661001
        // after 1 day, 61001 after 1 hour, 1001 after 1 minute and 1 after 1 second:
        // "T#1D1H1M1S1MS".
        DWORD rest = CalculateTime(days, value, 86400000);
        rest = CalculateTime(hours, rest, 3600000);
        rest = CalculateTime(minutes, rest, 60000);
        rest = CalculateTime(seconds, rest, 1000);
        CString text = "T#";
        // Units that are zero add nothing, so 5400000 ms reads "T#1H30M".
        text += BuildTimeString(days, "D");
        text += BuildTimeString(hours, "H");
        text += BuildTimeString(minutes, "M");
        text += BuildTimeString(seconds, "S");
        text += BuildTimeString(rest, "MS");
        return text;
    }
    case LITERAL_HEX:
        // The size sets the least number of digits: 10 is "16#0A" as a byte and "16#000A" as a
        // word.
        switch (size)
        {
        case OPSIZE_BIT:
            return Formatted("16#%.1lX", value & 0xFF);
        case OPSIZE_BYTE:
            return Formatted("16#%.2lX", value & 0xFF);
        case OPSIZE_WORD:
            return Formatted("16#%.4lX", value & 0xFFFF);
        case OPSIZE_DWORD:
            return Formatted("16#%.8lX", value);
        default:
            return CString();
        }
    case LITERAL_BINARY:
        return CString(g_szBinPrefix) + GetBinaryValue(literal, status);
    case LITERAL_ASCII:
        // Only the string size uses the stored text; the others unpack the number, and any size
        // not listed here yields four characters.
        switch (size)
        {
        case OPSIZE_BYTE:
            return BuildAsciiLiteral(AsciiCharacters(value, 1));
        case OPSIZE_WORD:
            return BuildAsciiLiteral(AsciiCharacters(value, 2));
        case OPSIZE_STRING:
            return BuildAsciiLiteral(literal.m_Data.m_strText);
        default:
            return BuildAsciiLiteral(AsciiCharacters(value, 4));
        }
    case LITERAL_REAL:
    {
        // Special values are sorted out before formatting, because the C library would write them
        // in its own spelling.
        if (PositiveInfiniteFloat(value))
            return CString("+INF");
        if (NegativeInfiniteFloat(value))
            return CString("-INF");
        if (IsNANFloat(value))
            return CString("NAN");
        CString text;
        text.Format("%.7G", static_cast<double>(RealFromBits(value)));
        // "%G" drops a trailing point: 2.0 comes out as "2" and gets ".0" back, while "1E+10"
        // already shows that it is a real.
        if (text.FindOneOf(".eE") < 0)
            text += ".0";
        return text;
    }
    case LITERAL_STRING:
        // Without the string size the literal gives an empty text, even if it holds characters.
        if (size != OPSIZE_STRING)
            return CString();
        return BuildStringLiteral(literal.m_Data.m_strText);
    default:
        return CString();
    }
}

CString CBuildOperand::GetBinaryValue(const LITERAL_STRUCT& literal, int status) const
{
    // Stays 0 for other sizes, so the loop does not run: the edit form then gives "0" and the
    // status form an empty text.
    int digits = 0;
    switch (literal.m_eSize)
    {
    case OPSIZE_BIT:
        digits = 1;
        break;
    case OPSIZE_BYTE:
        digits = 8;
        break;
    case OPSIZE_WORD:
        digits = 16;
        break;
    case OPSIZE_DWORD:
        digits = 32;
        break;
    default:
        break;
    }
    const DWORD value = literal.m_Data.m_ulValue;
    CString text;
    // From the highest bit down. Byte 0xA5 in status form is "1010_0101"; byte 5 in edit form is
    // "101".
    for (int bit = digits - 1; bit >= 0; --bit)
    {
        const bool set = ((value >> bit) & 1) != 0;
        if (status == 0)
        {
            // Edit form: leading zeros are left out.
            if (set || !text.IsEmpty())
                text += set ? '1' : '0';
            continue;
        }
        text += set ? '1' : '0';
        if (bit != 0 && bit % 4 == 0)
            text += '_';
    }
    // A zero value wrote no digit in edit form and still needs one.
    if (status == 0 && text.IsEmpty())
        text = "0";
    return text;
}

DWORD CBuildOperand::CalculateTime(DWORD& quotient, DWORD value, DWORD divisor) const
{
    // The quotient goes out through the reference and the remainder is returned, which lets
    // GetLiteralValue chain the units.
    quotient = value / divisor;
    return value % divisor;
}

CString CBuildOperand::BuildTimeString(DWORD number, const char* unit) const
{
    if (number == 0)
        return CString();
    CString text;
    text.Format("%lu%s", static_cast<unsigned long>(number), unit);
    return text;
}

void CBuildOperand::CorrectLiteralStatusValue(LITERAL_STRUCT& literal) const
{
    // A reference into the caller's literal, so each change below is seen by the caller.
    DWORD& value = literal.m_Data.m_ulValue;
    switch (literal.m_eType)
    {
    case LITERAL_BOOL:
    case LITERAL_UNSIGNED:
    case LITERAL_HEX:
    case LITERAL_BINARY:
        // Byte and word are cut to their width, 0x1234 as a byte to 0x34. Other sizes return with
        // value and text unchanged.
        if (literal.m_eSize == OPSIZE_BYTE)
            value &= 0xFF;
        else if (literal.m_eSize == OPSIZE_WORD)
            value &= 0xFFFF;
        else
            return;
        // The value may have changed, so the text kept beside it is dropped.
        literal.m_Data.m_strText.Empty();
        return;
    case LITERAL_SIGNED:
        // Signed values are widened and not cut: byte 0x80 becomes 0xFFFFFF80, which is -128.
        if (literal.m_eSize == OPSIZE_BYTE)
            value = ZelSignExtend8(value);
        else if (literal.m_eSize == OPSIZE_WORD)
            value = ZelSignExtend16(value);
        else if (literal.m_eSize != OPSIZE_DWORD)
            return;
        literal.m_Data.m_strText.Empty();
        return;
    default:
        return;
    }
}

CString CBuildOperand::BuildStringLiteral(const CString& text) const
{
    return BuildCharLiteral(text, '"');
}

CString CBuildOperand::BuildAsciiLiteral(const CString& text) const
{
    return BuildCharLiteral(text, '\'');
}

CString CBuildOperand::BuildCharLiteral(const CString& text, char quote) const
{
    CString result(quote);
    const std::string& bytes = text.Str();
    for (const char ch : bytes)
    {
        // Where char is signed, bytes from 0x80 up would be negative and pass the control
        // character test below.
        const unsigned char c = static_cast<unsigned char>(ch);
        // "$" starts an escape, so it is doubled itself. Both quote characters are escaped,
        // whichever of them encloses the text.
        switch (c)
        {
        case '\t':
            result += "$T";
            break;
        case '\n':
            result += "$N";
            break;
        case '\f':
            result += "$P";
            break;
        case '\r':
            result += "$R";
            break;
        case '$':
            result += "$$";
            break;
        case '\'':
            result += "$'";
            break;
        case '"':
            result += "$\"";
            break;
        default:
            // Remaining control characters become "$" and two hexadecimal digits, 0x1B as "$1b".
            // Bytes from 0x80 up are copied as they are.
            if (c < 0x20 || c == 0x7F)
            {
                CString escaped;
                escaped.Format("$%02x", static_cast<unsigned int>(c));
                result += escaped;
            }
            else
            {
                result += ch;
            }
            break;
        }
    }
    result += quote;
    return result;
}

CString CBuildOperand::BuildSymbolString(const VARIABLE_STRUCT& variable) const
{
    CString text;
    // The pointer mark comes first, in front of the local mark.
    if (variable.m_eKind == ADDR_INDIRECT)
        text += '*';
    else if (variable.m_eKind == ADDR_ADDRESSOF)
        text += '&';
    if ((variable.m_wFlags & VARIABLE_STRUCT::FLAG_LOCAL) != 0)
    {
        text += g_szLocalMark;
        // The name may already carry a local mark; taking it off first keeps the mark from
        // appearing twice.
        text += RemoveLocalInfo(variable.m_strName);
    }
    else
    {
        text += variable.m_strName;
    }
    return text;
}

CString CBuildOperand::BuildTypeString(DWORD mask) const
{
    // Only one name is returned, however many bits are set; a mask of 0 matches nothing and gives
    // an empty text.
    for (const TypeName& type : g_TypeNamesByPriority)
    {
        if ((mask & type.mask) != 0)
            return CString(type.name);
    }
    return CString();
}

CString CBuildOperand::BuildVarTypeString(LONG varType) const
{
    switch (varType)
    {
    case VAR_IN:
        return CString(g_szVarIn);
    case VAR_IN_OUT:
        return CString(g_szVarInOut);
    case VAR_OUT:
        return CString(g_szVarOut);
    case VAR_TEMP:
        return CString(g_szVarTemp);
    case VAR_EXTERNAL:
        return CString(g_szVarExternal);
    default:
        return CString();
    }
}

int CBuildOperand::GetDataTypeMask(const CString& text, DWORD& mask) const
{
    // Set first, so that an unknown name leaves 0 in the mask along with the result 0.
    mask = 0;
    for (const TypeName& type : g_TypeNamesByBit)
    {
        // Upper and lower case are treated alike, and the first matching entry ends the search.
        if (text.CompareNoCase(type.name) == 0)
        {
            mask = type.mask;
            return 1;
        }
    }
    return 0;
}

int CBuildOperand::IsNANFloat(DWORD value)
{
    // Splits an IEEE single: 0x7FC00000 has exponent 0xFF and fraction 0x400000, which gives 1.
    // Exponent 0 with a fraction, the denormal numbers, gives 1 as well, so GetLiteralValue writes
    // "NAN" for them. Plain zero has no fraction and gives 0.
    const DWORD exponent = (value >> 23) & 0xFF;
    const DWORD fraction = value & 0x7FFFFF;
    return fraction != 0 && (exponent == 0xFF || exponent == 0) ? 1 : 0;
}

int CBuildOperand::InfiniteFloat(DWORD value)
{
    // A full exponent without a fraction: 0x7F800000, or 0xFF800000 with the sign bit that the
    // next two methods test.
    return ((value >> 23) & 0xFF) == 0xFF && (value & 0x7FFFFF) == 0 ? 1 : 0;
}

int CBuildOperand::PositiveInfiniteFloat(DWORD value)
{
    return InfiniteFloat(value) && (value & 0x80000000) == 0 ? 1 : 0;
}

int CBuildOperand::NegativeInfiniteFloat(DWORD value)
{
    return InfiniteFloat(value) && (value & 0x80000000) != 0 ? 1 : 0;
}

int CBuildOperand::IsLegalSymbolCharacter(char ch)
{
    // std::isalnum is defined only for values of unsigned char and EOF, so a negative char must
    // not reach it.
    const unsigned char c = static_cast<unsigned char>(ch);
    // Bytes from 0x80 up are accepted without asking the locale.
    if (c >= 0x80 || c == '_')
        return 1;
    return std::isalnum(c) != 0 ? 1 : 0;
}

CString CBuildOperand::RemoveLocalInfo(const CString& text) const
{
    if (text.IsEmpty())
        return text;
    const char first = text.GetAt(0);
    // A pointer mark before the local mark is dropped and the "#" kept; callers pass names
    // without pointer marks, which are held apart in VARIABLE_STRUCT.
    if (first == '#' || ((first == '*' || first == '&') && text.GetLength() > 1 && text.GetAt(1) == '#'))
        return text.Mid(1);
    return text;
}

CString CBuildOperand::RemoveExtraOperandInfo(const CString& text, int& removed) const
{
    removed = 0;
    // A result of -1 means no bracket, and 0 means that nothing stands before it; both return the
    // text whole. "Speed (x)" becomes "Speed" with removed set to 1.
    const int open = text.Find('(');
    if (open <= 0)
        return text;
    CString result = text.Left(open);
    result.TrimRight();
    removed = 1;
    return result;
}

CString CBuildOperand::ConvertSymbolCharacters(const CString& text) const
{
    constexpr int kMaxSymbolLength = 23;
    CString result;
    const std::string& bytes = text.Str();
    if (!bytes.empty())
    {
        const unsigned char first = static_cast<unsigned char>(bytes.front());
        // A name must not begin with a digit, so "1st run" becomes "_1st_run".
        if (first < 0x80 && std::isdigit(first) != 0)
            result += '_';
    }
    for (const char ch : bytes)
    {
        // A quote ends the symbol: it and everything after it are dropped.
        if (ch == '"')
            break;
        result += IsLegalSymbolCharacter(ch) ? ch : '_';
    }
    // Checked at the end so that an underscore put in front counts towards the limit too.
    if (result.GetLength() > kMaxSymbolLength)
        result = result.Left(kMaxSymbolLength);
    return result;
}
