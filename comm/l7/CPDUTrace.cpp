// The PDU trace.
#include "CPDUTrace.h"

#include "CCommSettings.h"
#include "CommRegistry.h"
#include "PduBytes.h"

#include <LinksevenInterfaces/PduSecrets.h>

#include <win/DebugOutput.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace
{

// Turns PDUs into readable text and writes it to the debug output when a registry switch is on.
// Trace tests the switch and Decode builds the text: it masks a copy, finds the function code and
// error bytes, and branches by function, then by class and sub-function for user data. The helpers
// append items, values, block names and times, and their loops stop where the PDU ends. The one
// thing kept between calls, besides the switch, is the list of item types from the last read
// request, which a read response decoded by the same object uses.
std::string Format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* pattern, ...)
{
    // A longer result is cut to 255 characters, so long texts are joined from several calls.
    char buffer[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof(buffer), pattern, args);
    va_end(args);
    return buffer;
}

// The texts begin with a space because Item puts the element count directly in front of them.
const char* TypeUnit(BYTE type)
{
    switch (type)
    {
    case 1:
        return " bit(s) at ";
    case 2:
        return " byte(s) at ";
    case 4:
        return " word(s) at ";
    case 6:
        return " dword(s) at ";
    case 30:
        return " counter(s) at ";
    case 31:
        return " timer(s) at ";
    case 32:
        return " high speed counter(s) at ";
    default:
        return " unknown(s) at ";
    }
}

const char* AreaName(BYTE area)
{
    switch (area)
    {
    case 3:
        return "SD";
    case 4:
        return "S";
    case 5:
        return "SM";
    case 6:
        return "AI";
    case 7:
        return "AQ";
    case 30:
        return "C";
    case 31:
        return "T";
    case 32:
        return "HC";
    case 129:
        return "I";
    case 130:
        return "Q";
    case 131:
        return "M";
    case 132:
        return "V";
    default:
        return "xx";
    }
}

// An any pointer at `offset`.
std::string Item(const PduReader& pdu, int offset)
{
    // The layout read here is ten bytes: type at 1, count at 2, area at 6 and a 24-bit address at
    // 7. A pointer cut off by the end of the PDU gives no text.
    if (!pdu.Has(offset, 10))
        return "";
    const BYTE type = pdu.Byte(offset + 1);
    const DWORD address =
        (DWORD(pdu.Byte(offset + 7)) << 16) | (DWORD(pdu.Byte(offset + 8)) << 8) | pdu.Byte(offset + 9);
    std::string text = Format("\n%d", pdu.Word(offset + 2)) + TypeUnit(type) + AreaName(pdu.Byte(offset + 6));
    // For types 1, 2, 4 and 6 the address counts bits. 0x000324 is 804, so a bit is shown as 100.4
    // and a byte, word or dword as 100. The other types use the number as it stands.
    if (type == 1)
        text += Format("%u.%u", address / 8, address % 8);
    else if (type == 2 || type == 4 || type == 6)
        text += Format("%u", address / 8);
    else
        text += Format("%u", address);
    return text;
}

// Values of one item behind its any pointer; returns the bytes taken (even).
int Values(const PduReader& pdu, int offset, BYTE type, int elements, std::string& text)
{
    // Bytes per element; a bit takes a whole byte too.
    int per = 0;
    switch (type)
    {
    case 1:
    case 2:
        per = 1;
        break;
    case 4:
        per = 2;
        break;
    case 6:
        per = 4;
        break;
    default:
        // The size of other types is not known here, so nothing is consumed and the caller reads
        // on directly behind the pointer.
        return 0;
    }
    int taken = 0;
    // The count comes from the PDU and may exceed what is there; Has ends the loop at the last
    // complete element.
    for (int e = 0; e < elements && pdu.Has(offset + taken, per); ++e, taken += per)
    {
        const BYTE* p = pdu.At(offset + taken, per);
        if (type == 1)
            text += Format("%d", p[0] & 1);
        else if (per == 1)
            text += Format("%02X ", p[0]);
        else if (per == 2)
            text += Format("%02X%02X ", p[0], p[1]);
        else
            text += Format("%02X%02X%02X%02X ", p[0], p[1], p[2], p[3]);
    }
    // Values are padded to an even length: 3 bytes taken return 4, and 4 return 4.
    return (taken + 1) & ~1;
}

// A data item at `offset` answering an item of memory type `type`; returns its size.
int DataItem(const PduReader& pdu, int offset, BYTE type, std::string& text)
{
    // Returning the header size still moves the caller's offset forward, past the end of the PDU,
    // where its loop stops.
    if (!pdu.Has(offset, 4))
        return 4;
    const BYTE result = pdu.Byte(offset);
    // Result codes 0 and 0xFF add no text; the value follows either way.
    if (result != 0 && result != 0xFF)
    {
        text += '\n';
        text += CPDUTrace::AccessResultText(result);
    }
    // The length word is divided by 8 to get bytes: 32 gives 4.
    int n = pdu.Word(offset + 2) / 8;
    const int start = offset + 4;
    if (type == 1)
    {
        if (pdu.Has(start, 1))
            text += Format("\n%d", pdu.Byte(start) & 1);
        // A length below 8 would have divided to 0, yet the bit occupies one byte, so the size is
        // set by hand.
        n = 1;
    }
    else
    {
        int per = 1;
        int perLine = 16;
        switch (type)
        {
        case 4:
            per = 2;
            break;
        case 6:
            per = 4;
            break;
        case 30:
            per = 3;
            // Lines break where i is a multiple of perLine, so perLine must be a multiple of the
            // element size. 15 suits elements of 3 and 5 bytes, 16 those of 1, 2 and 4.
            perLine = 15;
            break;
        case 31:
        case 32:
            per = 5;
            perLine = 15;
            break;
        default:
            break;
        }
        // An element that does not fit completely into the stated length or the PDU is left out.
        for (int i = 0; i + per <= n && pdu.Has(start + i, per); i += per)
        {
            if (i % perLine == 0)
                text += "\n";
            for (int b = 0; b < per; ++b)
                text += Format("%02X", pdu.Byte(start + i + b));
            text += " ";
        }
    }
    // Header, data and the pad byte that follows an odd length: 3 data bytes give 8, 4 also give
    // 8, and a single bit gives 6.
    return 4 + n + (n % 2);
}

std::string BlockName(const PduReader& pdu, int offset)
{
    // The name structure: the type character at its fourth byte, five digits after it.
    const BYTE type = pdu.Byte(offset + 3);
    int number = 0;
    for (int i = 0; i < 5; ++i)
    {
        const BYTE c = pdu.Byte(offset + 4 + i, '0');
        // A character that is not a digit counts as 0 but keeps its place. With type 'A', "00010"
        // becomes " (DB10)".
        number = number * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
    }
    const char* prefix = "";
    switch (type)
    {
    case '8':
        prefix = " (OB";
        break;
    case 'A':
        prefix = " (DB";
        break;
    case 'B':
        prefix = " (SDB";
        break;
    case 'C':
        prefix = " (FC";
        break;
    case 'D':
        prefix = " (SFC";
        break;
    case 'E':
        prefix = " (FB";
        break;
    case 'F':
        prefix = " (SFB";
        break;
    default:
        break;
    }
    return Format("%s%d)", prefix, number);
}

// Reads a fixed field of six decimal characters, so "000120" gives 120. Other characters count as
// 0, as in BlockName.
int SixDigits(const PduReader& pdu, int offset)
{
    int value = 0;
    for (int i = 0; i < 6; ++i)
    {
        const BYTE c = pdu.Byte(offset + i, '0');
        value = value * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
    }
    return value;
}

// Reads a status word, then BCD bytes for year, month, day, hour, minute and second. The weekday
// is in the low half of the last byte.
std::string TimeRecord(const PduReader& pdu, int offset)
{
    if (!pdu.Has(offset, 10))
        return "";
    static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    std::string text = Format("\nStatus = %04X", pdu.Word(offset)) + "\n";
    const int day = pdu.Byte(offset + 9) & 0x0F;
    // Day 1 is Sunday. A value of 0 or above 7 prints no name rather than reading outside the
    // table.
    if (day >= 1 && day <= 7)
        text += kDays[day - 1];
    // Printed as month, day, year: the bytes 24 03 15 in hexadecimal come out as 3-15-24.
    text += Format(" %d-%d-%02d    %02d:%02d:%02d", FromBcd(pdu.Byte(offset + 3)), FromBcd(pdu.Byte(offset + 4)),
                   FromBcd(pdu.Byte(offset + 2)), FromBcd(pdu.Byte(offset + 5)), FromBcd(pdu.Byte(offset + 6)),
                   FromBcd(pdu.Byte(offset + 7)));
    return text;
}

// Lists one result byte per item. The count byte may claim more than the PDU holds, and Has then
// ends the list early.
std::string AccessResults(const PduReader& pdu, int countOffset, int from)
{
    std::string text;
    const int count = pdu.Byte(countOffset);
    for (int i = 0; i < count && pdu.Has(from + i, 1); ++i)
    {
        text += '\n';
        text += CPDUTrace::AccessResultText(pdu.Byte(from + i));
    }
    return text;
}

} // namespace

CPDUTrace::CPDUTrace()
{
    // "DumpMsg" is asked just when "Dump" is missing or zero. The switch is read here alone, so a
    // changed setting takes effect with the next object.
    DWORD value = 0;
    if (!commreg::ReadDword(HKEY_LOCAL_MACHINE, kDebugCommKey, "Dump", &value) || value == 0)
        commreg::ReadDword(HKEY_LOCAL_MACHINE, kDebugCommKey, "DumpMsg", &value);
    m_bOn = value != 0;
}

// The code is the error class in the high byte and the error code in the low byte: 0xD2 and 0x09
// make 0xD209, a block not found.
std::string CPDUTrace::ErrorText(int code)
{
    switch (code)
    {
    case 0x8001:
        return "Error: Switch in wrong position";
    case 0x8104:
        return "Error: Command error or not supported";
    case 0x8401:
        return "Error: Upload sequence error";
    case 0x8404:
        return "Error: CPU busy or CPU fatal error.";
    case 0x8500:
        return "Error: Length field error in request";
    case 0xD0A1:
        return "Error: Password required";
    case 0xD201:
        return "Error: Error in block name or length";
    case 0xD202:
        return "Error: Compiler error";
    case 0xD203:
        return "Error: Unknown block type";
    case 0xD207:
        return "Error: Block in EPROM";
    case 0xD209:
        return "Error: Block not found";
    case 0xD20D:
        return "Error: SDB parameter error";
    case 0xD20F:
        return "Error: Block too large";
    case 0xD230:
        return "Error: Length field errors";
    case 0xD240:
        return "Error: Download sequence error";
    case 0xD241:
        return "Error: Protection error";
    case 0xD601:
        return "Error: Password syntax error";
    case 0xD602:
        return "Error: Password incorrect";
    case 0xD603:
        return "Error: Password already established";
    case 0xD604:
        return "Error: Password already released";
    case 0xD605:
        return "Error: No password in CPU";
    case 0xDC01:
        return "Error: Illegal time value";
    default:
        return Format("Error: Unknown error 0x%04X", code & 0xFFFF);
    }
}

std::string CPDUTrace::AccessResultText(BYTE result)
{
    switch (result)
    {
    case 0x01:
        return "Hardware fault";
    case 0x03:
        return "Illegal object access";
    case 0x05:
        return "Invalid address";
    case 0x06:
        return "Data type not supported";
    case 0x0A:
        return "Object does not exist";
    case 0xFF:
        return "Access result OK";
    default:
        return Format("Unknown access error 0x%02X", result);
    }
}

void CPDUTrace::Trace(const BYTE* pdu, int length, bool isResponse)
{
    if (!m_bOn)
        return;
    // Decoded before the first line is written, so an exception here leaves no start line without
    // an end. It passes to the caller, and the link drops it.
    const std::string text = Decode(pdu, length, isResponse);
    OutputDebugStringA(isResponse ? "\n <<<<<  Start Response PDU  <<<<<\n" : "\n >>>>>  Start Request PDU  >>>>>\n");
    OutputDebugStringA(text.c_str());
    OutputDebugStringA(isResponse ? "\n <<<<<  End Response PDU  <<<<<\n\n" : "\n >>>>>  End Request PDU  >>>>>\n\n");
}

// Builds the text for one PDU and keeps the item types of a read request for the response that
// follows. Lengths below 10 are answered before any field is read, since the header alone takes
// ten bytes.
std::string CPDUTrace::Decode(const BYTE* data, int length, bool isResponse)
{
    if (data == nullptr || length <= 0)
        return Format("Empty PDU (len:%d)", length < 0 ? 0 : length);
    if (length == 1)
        return "Ack";
    if (length < 10)
        return Format("Empty PDU (len:%d)", length);
    // Decode a copy whose secrets are masked, so no password reaches the output.
    std::vector<BYTE> copy(data, data + length);
    // The masking writes into its argument. CL4Link::Send hands the same buffer to the transport
    // after tracing, so working on the original would change what is sent.
    ZelMaskPduSecrets(copy.data(), length);
    const PduReader pdu(copy.data(), length);
    const char* word = isResponse ? "response" : "request";
    const BYTE type = pdu.Byte(1);
    int function = 0;
    int errorClass = 0;
    int errorCode = 0;
    // Types 2 and 3 carry the two error bytes directly behind the header, which moves the function
    // code from byte 10 to 12. In the others the function stays at 10 and the error bytes are
    // looked for at 20 and 21.
    if (type == 2 || type == 3)
    {
        errorClass = pdu.Byte(10);
        errorCode = pdu.Byte(11);
        function = pdu.Byte(12);
    }
    else
    {
        function = pdu.Byte(10);
        errorClass = pdu.Byte(20);
        errorCode = pdu.Byte(21);
    }
    // In a request the bytes read as error class and code are ordinary content, so they count in
    // responses only.
    const bool error = isResponse && (errorClass != 0 || errorCode != 0);
    // Built in steps: g++ 12 warns falsely on "literal" + std::string at -O3 (-Wrestrict).
    std::string errorText;
    if (error)
    {
        errorText = '\n';
        errorText += ErrorText(errorClass * 256 + errorCode);
    }
    int cls = -1;
    int sub = -1;
    if (function == 0)
    {
        // The upper two bits are dropped so that variants of one class share a case: 0x47 and 0x87
        // both give 7. Other functions leave class and sub-function at -1.
        cls = pdu.Byte(15) & 0x3F;
        sub = pdu.Byte(16);
    }
    auto undefined = [&](int service)
    { return Format("Undefined\n  service = %d,  class = %d,  id1 = %d", service, cls, sub); };
    auto named = [&](const char* name) { return Format("%s %s", name, word); };
    // The second argument is built before the call, also for an error response. What is passed
    // there must therefore cope with a PDU that ends early.
    auto errorOr = [&](const std::string& name, const std::string& rest)
    { return error ? name + errorText : name + rest; };

    switch (function)
    {
    case 0x04:
        if (!isResponse)
        {
            std::string text = named("Read");
            const int count = pdu.Byte(11);
            m_nReadTypes = 0;
            for (int i = 0; i < count; ++i)
            {
                // Items follow each other every 12 bytes from byte 12, with the any pointer 2
                // bytes into each. For the second item the pointer starts at 26 and its type is at
                // 27. At most 20 types are kept; further items are still printed.
                if (m_nReadTypes < 20)
                    m_readTypes[m_nReadTypes++] = pdu.Byte(12 + 12 * i + 3);
                text += Item(pdu, 12 + 12 * i + 2);
            }
            return text;
        }
        else
        {
            if (error)
                return named("Read") + errorText;
            std::string text = named("Read");
            int offset = 14;
            const int count = pdu.Byte(13);
            // A data item does not name its memory type, so the type kept from the request decides
            // the layout. An item without a kept type is shown as bytes. DataItem returns the
            // padded size, which leads to the next item.
            for (int i = 0; i < count && pdu.Has(offset, 4); ++i)
                offset += DataItem(pdu, offset, i < m_nReadTypes ? m_readTypes[i] : 2, text);
            return text;
        }
    case 0x05:
        if (!isResponse)
        {
            std::string text = named("Write");
            const int count = pdu.Byte(11);
            std::vector<BYTE> types;
            for (int i = 0; i < count; ++i)
            {
                types.push_back(pdu.Byte(12 + 12 * i + 3));
                text += Item(pdu, 12 + 12 * i + 2);
            }
            // The data begins behind the 10 header bytes and the parameters, whose length is in
            // word 6. One item makes 14 bytes of parameters, so its data starts at 24.
            int offset = 10 + pdu.Word(6);
            // The first loop stored a type for each of the count items, so types[i] is valid here
            // even if the PDU was cut short.
            for (int i = 0; i < count && pdu.Has(offset, 4); ++i)
                offset += DataItem(pdu, offset, types[i], text);
            return text;
        }
        return errorOr(named("Write"), AccessResults(pdu, 13, 14));
    case 0x1A:
    case 0xFA:
    {
        const std::string name = named(function == 0x1A ? "Load Begin (Master/Master)" : "Load Begin (Master/Slave)");
        // errorText is empty when there was no error, so it can be appended to any response
        // without a test.
        if (isResponse)
            return name + errorText;
        // The block name sits at 18; the two lengths are six-character decimal fields at 30 and
        // 36.
        return name + BlockName(pdu, 18) + Format("\nTotal block length = %d", SixDigits(pdu, 30)) +
               Format("\nExecution length = %d", SixDigits(pdu, 36));
    }
    case 0x1B:
    case 0xFB:
    case 0x1C:
    case 0xFC:
    case 0x1D:
    {
        // The five functions share one layout, with the block name at 18 in the request and
        // nothing but a possible error in the response. Only the title differs.
        const char* base = function == 0x1B   ? "Load Segment (Master/Master)"
                           : function == 0xFB ? "Load Segment (Master/Slave)"
                           : function == 0x1C ? "Load End (Master/Master)"
                           : function == 0xFC ? "Load End (Master/Slave)"
                                              : "Upload Begin";
        if (isResponse)
            return named(base) + errorText;
        return named(base) + BlockName(pdu, 18);
    }
    case 0x1E:
        return named("Upload Segment") + (isResponse ? errorText : "");
    case 0x1F:
        return named("Upload End") + (isResponse ? errorText : "");
    case 0x28:
    {
        // The response does not repeat which service was asked for, so it cannot be named.
        if (isResponse)
            return "Last request was 'Ok' response";
        // The services under this function are told apart by a name in the PDU, and its position
        // depends on the service: 31 behind a block name, 21 or 23 without one. The null test in
        // the lambda covers a PDU too short for the name.
        const BYTE* service = pdu.At(31, 5);
        auto is = [&](const BYTE* at, const char* text, int n)
        { return at != nullptr && std::string(reinterpret_cast<const char*>(at), n) == text; };
        if (is(service, "_INSE", 5))
            return std::string("Insert Block request").append(BlockName(pdu, 20));
        if (is(service, "+INSE", 5))
            return std::string("RTE Insert Block request").append(BlockName(pdu, 20));
        if (is(service, "_DELE", 5))
            return std::string("Delete Block request").append(BlockName(pdu, 20));
        if (is(pdu.At(21, 9), "P_PROGRAM", 9))
            return Format("Go To Run %s", word);
        if (is(pdu.At(23, 5), "_MODU", 5))
            return Format("Program Memory Cartridge %s", word);
        return "Undefined";
    }
    case 0x29:
        return Format("Go To Stop %s", word) + (isResponse ? errorText : "");
    case 0xF0:
        // Word 18 is the same field from which CL4Link::GetPDUSize takes the negotiated size.
        return errorOr(named("Establish Association"), isResponse ? Format("\nPDU size = %d", pdu.Word(18)) : "");
    // Function 0 is user data, which the switch on the class below decodes.
    case 0x00:
        break;
    default:
        return undefined(function);
    }

    // User data.
    switch (cls)
    {
    case 3:
        // The response holds seven counts, four bytes apart from byte 28 on.
        if (sub == 1)
            return errorOr(named("Directory 1"),
                           isResponse
                               ? Format("\nOB  = %d   FB  = %d   FC  = %d   DB  = %d\nSDB = %d   SFC = %d   SFB = %d",
                                        pdu.Word(28), pdu.Word(32), pdu.Word(36), pdu.Word(40), pdu.Word(44),
                                        pdu.Word(48), pdu.Word(52))
                               : "");
        if (sub == 2)
        {
            if (!isResponse)
            {
                static const char* const kFor[] = {" for OB blocks", " for DB blocks",  " for SDB blocks",
                                                   " for FC blocks", " for SFC blocks", " for FB blocks",
                                                   " for SFB blocks"};
                const std::string chars = "8ABCDEF";
                // The position in chars is the index into kFor, so the two must keep the same
                // order: 'C' is at 3 and gives " for FC blocks". An unknown character adds
                // nothing.
                const auto at = chars.find(static_cast<char>(pdu.Byte(23)));
                return named("Directory 2") + (at == std::string::npos ? "" : kFor[at]);
            }
            if (error)
                return named("Directory 2") + errorText;
            std::string text = named("Directory 2");
            // Word 24 is the length in bytes and each entry takes 4. A length of 10 rounds up to 3
            // entries, and Has drops the third if it is incomplete.
            const int entries = (pdu.Word(24) + 3) / 4;
            for (int i = 0; i < entries && pdu.Has(26 + 4 * i, 4); ++i)
            {
                const int at = 26 + 4 * i;
                // The third byte holds two values, the mode in its upper half and the status in
                // its lower half.
                text += Format("\nBlock %d  Mode = %X  Status = %X  Language = %02X", pdu.Word(at),
                               pdu.Byte(at + 2) >> 4, pdu.Byte(at + 2) & 0x0F, pdu.Byte(at + 3));
            }
            return text;
        }
        if (sub == 3)
        {
            if (isResponse)
                return named("Directory 3") + errorText;
            static const char* const kFor[] = {" for OB",  " for DB", " for SDB", " for FC",
                                               " for SFC", " for FB", " for SFB"};
            const std::string chars = "8ABCDEF";
            // As for Directory 2, chars and kFor must stay in the same order. The block number
            // follows as five digits at 24, and 'A' at 29 selects the active block.
            const auto at = chars.find(static_cast<char>(pdu.Byte(23)));
            int number = 0;
            for (int i = 0; i < 5; ++i)
            {
                const BYTE c = pdu.Byte(24 + i, '0');
                number = number * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
            }
            return named("Directory 3") + (at == std::string::npos ? "" : kFor[at]) + Format("%d", number) +
                   (pdu.Byte(29) == 'A' ? "(active)" : "(passive)");
        }
        return "";
    case 5:
        // Only the kind of request and a possible error are printed for the password services; the
        // password field is not decoded, not even in its masked form.
        if (sub == 1)
            return Format("Legitimize Password %s", word) + (isResponse ? errorText : "");
        if (sub == 2)
            return Format("Release Password %s", word) + (isResponse ? errorText : "");
        return error ? errorText : "";
    case 7:
        // The time record starts at 26 in the read response but at 22 in the write request.
        if (sub == 1)
            return errorOr(named("Read Time-of-Day"), isResponse ? TimeRecord(pdu, 26) : "");
        if (sub == 2)
            return isResponse ? named("Write Time-of-Day") + errorText
                              : named("Write Time-of-Day") + TimeRecord(pdu, 22);
        return "";
    case 8:
        // Class 8 is decoded below the switch; the other classes have returned by then.
        break;
    default:
        return undefined(0);
    }
    static const char* const kBreak[] = {"Define Breakpoint",
                                         "Enable Breakpoint",
                                         "Breakpoint Resume",
                                         "Setup Snapshot",
                                         "Take Snapshot",
                                         "Setup Trace",
                                         "Trace",
                                         "Single Step"};
    // Sub-functions start at 1 and the table at 0: 5 gives "Take Snapshot".
    if (sub >= 1 && sub <= 8)
        return Format("%s %s", kBreak[sub - 1], word);
    switch (sub)
    {
    case 9:
        return isResponse ? named("Single/Multi Scan") + errorText
                          : named("Single/Multi Scan") + Format("\nScan count = %d", pdu.Word(26));
    case 11:
    case 12:
    {
        // The response has its result count at 25 and the results from 26 on, while the request
        // has the mode at 26, the count at 27 and the items from 28.
        if (isResponse)
            return errorOr(sub == 11 ? "Force/Unforce response" : "Set Output Table response",
                           AccessResults(pdu, 25, 26));
        const int mode = pdu.Byte(26);
        std::string text;
        if (sub == 11)
            text = mode == 0 ? "Force request" : mode == 1 ? "Unforce request" : mode == 2 ? "Unforce All request" : "";
        else
        {
            text = mode == 0   ? "Set Output Table request"
                   : mode == 1 ? "Set Output Table (freeze) request"
                   : mode == 2 ? "Set Output Table (copy) request"
                               : "";
            // For the output table only mode 0 lists items; the freeze and copy requests end with
            // their title.
            if (mode != 0)
                return text;
        }
        // Mode 2 lifts all forces at once, so no items are read.
        if (sub == 11 && mode == 2)
            return text;
        const int count = pdu.Byte(27);
        int offset = 28;
        // Values follow the pointers in mode 0 only. An unforce request lists pointers alone, each
        // 10 bytes behind the last.
        const bool values = mode == 0;
        for (int i = 0; i < count && pdu.Has(offset, 10); ++i)
        {
            text += Item(pdu, offset);
            const BYTE itemType = pdu.Byte(offset + 1);
            // A force request carries one value per item, whatever count the pointer states; an
            // output table carries as many as the count says.
            const int elements = sub == 11 ? 1 : pdu.Word(offset + 2);
            offset += 10;
            if (values)
            {
                text += sub == 11 ? " to " : " to... \n";
                // The value lies directly behind its pointer. Forcing a byte with the pointer at
                // 28 reads the value at 38, and the padded size of 2 puts the next pointer at 40.
                offset += Values(pdu, offset, itemType, elements, text);
            }
        }
        return text;
    }
    case 13:
        return errorOr(named("Return port"), isResponse ? Format("\nConnected port  = %d", pdu.Byte(26)) +
                                                              Format("\nNumber of ports = %d", pdu.Byte(27))
                                                        : "");
    case 14:
        if (isResponse)
            return errorOr(named("Debug Write"), AccessResults(pdu, 27, 28));
        else
        {
            std::string text = named("Debug Write");
            const int count = pdu.Byte(27);
            std::vector<BYTE> types;
            // Unlike in Write, the pointers stand 10 bytes apart with no bytes in front. Types are
            // stored for the complete ones only, so types may end up shorter than count.
            for (int i = 0; i < count && pdu.Has(28 + 10 * i, 10); ++i)
            {
                types.push_back(pdu.Byte(28 + 10 * i + 1));
                text += Item(pdu, 28 + 10 * i);
            }
            // The data follows all announced pointers: two of them put it at 48. If the pointers
            // were cut short, this offset lies beyond the end and the loop does not run.
            int offset = 28 + 10 * count;
            for (size_t i = 0; i < types.size() && pdu.Has(offset, 4); ++i)
                offset += DataItem(pdu, offset, types[i], text);
            return text;
        }
    case 15:
        return named("Reset Scan Times") + (isResponse ? errorText : "");
    case 16:
        return isResponse ? named("STL Status Define") + errorText
                          : named("STL Status Define") + Format("\nSTL start statment   = %d", pdu.Word(26)) +
                                Format("\nNumber of statements = %d", pdu.Word(28));
    case 17:
    {
        if (!isResponse)
            return named("STL Status Gather");
        if (error)
            return named("STL Status Gather") + errorText;
        // A gather status of 0 means success, and the start statement follows in word 28.
        const int gather = pdu.Word(26);
        if (gather == 0)
            return named("STL Status Gather") + Format("\nSTL start statement = %d", pdu.Word(28));
        static const char* const kGather[] = {
            "No area defined", "Too many statements",    "Gather size exceeded", "No gather data available",
            "CPU compiling",   "Entity boundry crossed", "Start out of range"};
        // Status 1 to 7 index the table from 0, so 5 gives "CPU compiling". Other values are
        // printed as numbers.
        return named("STL Status Gather") + "\nSTL Error: " +
               (gather >= 1 && gather <= 7 ? std::string(kGather[gather - 1]) : Format("Unknown error %d", gather));
    }
    case 18:
        return named("Feature List") + (isResponse ? errorText : "");
    case 19:
    case 20:
    {
        const std::string name = named(sub == 19 ? "Read History Bit List" : "Write History Bit List");
        // Built for requests and responses alike, but used just where these words belong to the
        // message: in a read response without error and in a write request.
        const std::string lines = Format("\nSequence number = 0x%04X", pdu.Word(26)) +
                                  Format("\nEntry size      = %d", pdu.Word(28)) +
                                  Format("\nEntry count     = %d", pdu.Word(30));
        // A write response has no list data to show, so it gets its title and a possible error.
        if (isResponse)
            return sub == 19 ? errorOr(name, lines) : name + errorText;
        return sub == 20 ? name + lines : name;
    }
    default:
        return "Undefined";
    }
}
