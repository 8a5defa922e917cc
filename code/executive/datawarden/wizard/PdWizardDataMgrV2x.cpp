// PdWizardDataMgr: the first-generation text display block in the data block: its writer,
// its remover, the search for such blocks and the reader that turns one back into a
// configuration.
#include <Datawarden/wizard/PdWizardDataMgr.h>

#include "WizEncodeRows.h"

#include <Datawarden/documents/PdDbDataMgr.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Datawarden/wizard/PdWizardStlEmitter.h>
#include <Ifaceset/textdisplay/EXTDLanguageSet.h>
#include <Ifaceset/textdisplay/EX_TDQ3EmbeddedData.h>
#include <Ifaceset/textdisplay/EX_TDQ3Message.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Sysbase/data/PdDBLine.h>

#include <memory>
#include <string>

namespace
{

[[noreturn]] void ThrowV2xStatus(LONG status, int line)
{
    ThrowStatusCode(status, line, "wizdatamgr");
}

#define WIZ_V2X_CHECK(call)                                                                                            \
    do                                                                                                                 \
    {                                                                                                                  \
        const LONG wizV2xStatus = (call);                                                                              \
        if (wizV2xStatus != 0)                                                                                         \
            ThrowV2xStatus(wizV2xStatus, __LINE__);                                                                    \
    } while (0)

// The code page that selects two-byte message cells. Writer and reader both test it through
// IsMultiByte, so a block is decoded with the cell width it was written with.
constexpr int V2xMultiByteCodePage = 256;
// Put below a block on a newly made page only. It lies after the block's last recorded row, so
// replacing the block leaves it in place.
const char* const V2xClosingRow = "END TDQ3_BLOCK ------------------------------";
// The two bytes that open a block. The search and the reader compare a row's whole text with it,
// so a longer text that merely begins with these letters is no match.
const char* const V2xMarker = "TD";

// Copies byte for byte, so values above 127 reach the data block unchanged and are not treated as
// signed characters.
CByteArray V2xBytes(const std::string& bytes)
{
    CByteArray array;
    for (char c : bytes)
        array.Add(static_cast<BYTE>(c));
    return array;
}

// The text of a language number 1 to 6 (none for the others).
CString V2xLanguageText(int language)
{
    // The range test keeps the computed id within 10430 (language 1) to 10435 (language 6); the
    // number comes from three bits and can also be 0 or 7.
    return language >= 1 && language <= 6 ? WizLoadText(10429 + language) : CString();
}

CString V2xCodePageText(int codePage)
{
    struct Entry
    {
        int codePage;
        int text;
    };
    // Pairs a code page with the id of its text; page 13, for instance, loads text 10516, while
    // page 4 has no entry and is shown as "4".
    static const Entry Entries[] = {{1, 10437}, {2, 10420},  {3, 10439},  {5, 10457},  {6, 10493},  {7, 10458},
                                    {9, 10459}, {11, 10463}, {13, 10516}, {15, 10518}, {256, 10438}};
    for (const Entry& entry : Entries)
        if (entry.codePage == codePage)
            return WizLoadText(entry.text);
    // A code page the table does not name is given by its number.
    CString number;
    number.Format("%d", codePage);
    return number;
}

// Decides which code page words the reader accepts. The list is wider than the table of texts: 0
// and 128 are accepted although they have no text there. A value such as 4 makes the reader reject
// the block.
bool V2xCodePageKnown(DWORD value)
{
    static const DWORD Known[] = {0, 1, 2, 3, 5, 6, 7, 9, 11, 13, 15, 128, 256};
    for (DWORD known : Known)
        if (known == value)
            return true;
    return false;
}

// The comments of an item's format bytes.
CString V2xMsbComment(BYTE msb, const CString& byteAddress)
{
    // Three bits pick one sentence each from a pair: 0x10, 0x01 and 0x08. The address is filled in
    // only where the first two are set. For 0x11 the result is 12150 and 12152, both with the
    // address, followed by 12153.
    CString text = (msb & 0x10) ? WizFormat(12150, {byteAddress}) : WizLoadText(12149);
    text += (msb & 0x01) ? WizFormat(12152, {byteAddress}) : WizLoadText(12151);
    text += WizLoadText((msb & 0x08) ? 12154 : 12153);
    return text;
}

CString V2xLsbComment(BYTE lsb, bool bSingleByte)
{
    static const int Formats[] = {12157, 12155, 12156, 12158, 12159, 12160};
    // Bits 4 to 6 hold the format code and bits 0 to 2 a number put into the text. For 0x23 the
    // code is 2, which selects 12156, and the number is 3. Codes 6 and 7 lie outside the table and
    // add no format text.
    const int code = (lsb >> 4) & 0x07;
    CString format = code < 6 ? WizLoadText(Formats[code]) : CString();
    format += WizLoadText(12161);
    CString text = WizFormat(format, {static_cast<int>(lsb & 0x07)});
    // Bit 7 is mentioned for single-byte messages only; in a two-byte message it is left out of
    // the comment.
    if (bSingleByte && (lsb & 0x80))
        text += WizLoadText(10492);
    return text;
}

bool IsMultiByte(EX_TDQ3WizardConfiguration& config)
{
    return config.GetCurrentLanguageSetRef().GetCodePage() == V2xMultiByteCodePage;
}

int V2xMessageCount(const EX_TDQ3WizardConfiguration& config)
{
    return config.GetLanguageSets().GetNumberAlarmsPerSet();
}

} // namespace

// ---- the writer ----

void PdWizardDataMgr::GenerateV2xTDQ3ParameterBlock(EX_TDQ3WizardConfiguration& config, int& row)
{
    // Lays out the parameters at fixed distances from start: marker at +0, the two configuration
    // bytes at +2 and +3, message count at +4, key byte at +5, then words for messages at +6,
    // enables at +8, password at +10 and code page at +12. With start 100 the messages word is at
    // 106. The reader expects the same order and sizes, so a change here needs one there.
    const int start = config.GetStartingAddressOffset();
    const BYTE high = config.EncodeHighConfigByte();
    const BYTE low = config.EncodeLowConfigByte();
    const bool bPassword = (low & 0x40) != 0;
    const bool bAlternate = config.AlternateCodePageNeeded();
    const int length = config.GetOriginalTDMessageLength();
    const BYTE keys = config.GetEncodedFKeyByte();
    // The low seven bits are an offset shown in the comment, and bit 7 chooses between the two
    // closing sentences. For 0x85 the offset is 5 and the text is 10486.
    const int keyOffset = keys & 0x7F;

    // The optional pointer row goes ahead of the marker: word 0 holding the block's start. The
    // remover later recognises it by exactly that value.
    if (config.GetPointerAtVW0())
        InsertDBLine(row++, WizV(OPSIZE_WORD, 0), WizValue(LITERAL_UNSIGNED, OPSIZE_WORD, static_cast<DWORD>(start)),
                     nullptr);
    InsertDBLine(row++, WizV(OPSIZE_BYTE, start), V2xBytes(V2xMarker), LITERAL_ASCII, nullptr);

    // The high byte holds two numbers: bits 4 to 6 the language and bits 0 to 3 the rate. 0x25 is
    // language 2 with rate 5; a rate of 0 uses a sentence without a number.
    const int rate = high & 0x0F;
    CString comment = WizFormat(
        12142, {V2xLanguageText((high >> 4) & 0x07), rate != 0 ? WizFormat(12170, {rate}) : WizLoadText(12169)});
    InsertDBLine(row++, WizV(OPSIZE_BYTE, start + 2), WizValue(LITERAL_HEX, OPSIZE_BYTE, high), &comment);
    // Two passes: the inner one puts in the length, the outer one fills the joined text with the
    // address of this byte three times.
    comment = WizFormat(WizFormat(12143, {length}) + WizLoadText(12172) + WizLoadText(12163) + WizLoadText(12164),
                        {start + 3, start + 3, start + 3});
    InsertDBLine(row++, WizV(OPSIZE_BYTE, start + 3), WizValue(LITERAL_HEX, OPSIZE_BYTE, low), &comment);
    comment = WizLoadText(12144);
    InsertDBLine(row++, WizV(OPSIZE_BYTE, start + 4),
                 WizValue(LITERAL_UNSIGNED, OPSIZE_BYTE, static_cast<DWORD>(V2xMessageCount(config))), &comment);
    comment = WizFormat(12145, {keyOffset, keyOffset}) + WizLoadText((keys & 0x80) ? 10486 : 10485);
    InsertDBLine(row++, WizV(OPSIZE_BYTE, start + 5), WizValue(LITERAL_HEX, OPSIZE_BYTE, keys), &comment);
    const int messages = config.GetMessagesAddressOffset();
    comment = WizFormat(12146, {messages});
    InsertDBLine(row++, WizV(OPSIZE_WORD, start + 6),
                 WizValue(LITERAL_UNSIGNED, OPSIZE_WORD, static_cast<DWORD>(messages)), &comment);
    const int enables = config.GetEnablesAddressOffset();
    comment = WizFormat(12147, {enables});
    InsertDBLine(row++, WizV(OPSIZE_WORD, start + 8),
                 WizValue(LITERAL_UNSIGNED, OPSIZE_WORD, static_cast<DWORD>(enables)), &comment);
    // The password word is also written when only the code page is needed, because the code page
    // sits at +12 and the reader passes through +10 to get there. Without a password it holds
    // 0xFFFF.
    if (bPassword || bAlternate)
    {
        comment = WizLoadText(12165);
        // Masked to 16 bits to fit the word row.
        const DWORD password = bPassword ? static_cast<DWORD>(config.GetPasswordInt()) & 0xFFFF : 0xFFFF;
        InsertDBLine(row++, WizV(OPSIZE_WORD, start + 10), WizValue(LITERAL_UNSIGNED, OPSIZE_WORD, password), &comment);
    }
    if (bAlternate)
    {
        const int codePage = config.GetCurrentLanguageSetRef().GetCodePage();
        comment = WizFormat(12171, {V2xCodePageText(codePage)});
        InsertDBLine(row++, WizV(OPSIZE_WORD, start + 12),
                     WizValue(LITERAL_UNSIGNED, OPSIZE_WORD, static_cast<DWORD>(codePage)), &comment);
    }
}

namespace
{

// What the two message writers share: the rows of a message's head, its text segments and
// its embedded items.
class V2xMessageWriter
{
public:
    // Opens a message by writing its two heading comments. The base is the messages offset plus
    // index times length: offset 200, length 40 and index 2 give 280. m_nBase is computed from
    // m_nLength, so m_nLength must stay declared before it, as members are initialised in
    // declaration order.
    V2xMessageWriter(PdWizardDataMgr& manager, int index, EX_TDQ3WizardConfiguration& config, int& row)
        : m_Manager(manager), m_nRow(row), m_nLength(config.GetOriginalTDMessageLength()),
          m_nBase(config.GetMessagesAddressOffset() + index * m_nLength), m_Message(config.GetMessageRefAt(index))
    {
        const int enables = config.GetEnablesAddressOffset();
        CString head;
        head.Format("MESSAGE %d", index + 1);
        Comment(head);
        // Enable bits run from the highest bit down, eight messages to a byte. Message index 0 is
        // bit 7 of the first enable byte; index 9 is bit 6 of the second.
        Comment(WizFormat(12148, {enables + index / 8, 7 - index % 8}));
    }

    void Comment(const CString& text)
    {
        WIZ_V2X_CHECK(
            g_DBDataMgr.InsertCommentLine(m_Manager.GetCurrentDataPage(), static_cast<WORD>(m_nRow), text, 0));
        // A comment takes up a row of its own, so the shared counter moves on here as it does for
        // data rows.
        ++m_nRow;
    }
    void Text(int position, const std::string& bytes)
    {
        // No row is written for an empty text, as happens when an item starts the message, follows
        // another directly or reaches its end.
        if (bytes.empty())
            return;
        m_Manager.InsertDBLine(m_nRow++, WizV(OPSIZE_BYTE, m_nBase + position), V2xBytes(bytes), LITERAL_ASCII,
                               nullptr);
    }
    // The item's format bytes at the byte position and its value row.
    void Item(const EX_TDQ3EmbeddedData& item, int position, bool bFirst, bool bSingleByte)
    {
        // Only the first item carries the message's acknowledge flag; the later ones are encoded
        // with FALSE. The decoders take the flag from the first item too, so a message without
        // items has no place for it.
        const BYTE msb = item.EncodeFormatMSB_V2(bFirst ? m_Message.GetRequireAcknowledge() : FALSE);
        const BYTE lsb = item.EncodeFormatLSB_V2();
        const ADDRESS_STRUCT at = WizV(OPSIZE_BYTE, m_nBase + position);
        CString comment = V2xMsbComment(msb, PdWizardDataMgr::GenerateAddressStringForComment(at, 0));
        m_Manager.InsertDBLine(m_nRow++, at, WizValue(LITERAL_HEX, OPSIZE_BYTE, msb), &comment);
        comment = V2xLsbComment(lsb, bSingleByte);
        m_Manager.InsertDBLine(m_nRow++, WizV(OPSIZE_BYTE, m_nBase + position + 1),
                               WizValue(LITERAL_HEX, OPSIZE_BYTE, lsb), &comment);
        // The length counts the two format bytes: 2 has no value behind them, 4 leaves room for a
        // word and 6 for a double word. Any other length also ends here, with the format rows
        // alone.
        if (item.GetLength() != 4 && item.GetLength() != 6)
            return;
        const OPERAND_SIZE size = item.GetLength() == 4 ? OPSIZE_WORD : OPSIZE_DWORD;
        comment = WizLoadText(12162);
        // Zero reserves the bytes for the value; its address follows the two format bytes, at 12
        // for an item at 10.
        m_Manager.InsertDBLine(m_nRow++, WizV(size, m_nBase + position + 2), WizValue(LITERAL_HEX, size, 0), &comment);
    }

    EX_TDQ3Message& Message() { return m_Message; }
    int Length() const { return m_nLength; }

private:
    PdWizardDataMgr& m_Manager;
    // Refers to the caller's counter, so the rows written here are already counted when the writer
    // goes out of scope.
    int& m_nRow;
    int m_nLength;
    int m_nBase;
    EX_TDQ3Message& m_Message;
};

// One byte per cell; an empty cell is a space.
std::string SingleByteText(const EX_TDQ3Message& message, int from, int to)
{
    std::string text;
    // The range excludes to, and each cell gives exactly one byte, so the text is to minus from
    // bytes long and the row behind it keeps its address. An empty range gives an empty text.
    for (int cell = from; cell < to; ++cell)
    {
        const std::string cellText = message.GetTextAsString(cell).Str();
        text += cellText.empty() ? ' ' : cellText[0];
    }
    return text;
}

} // namespace

// Writes text and items alternately from the start of the message to its end. With length 40 and a
// 4-byte item at 10, the rows cover bytes 0 to 9 as text, 10 and 11 as format bytes, 12 and 13 as
// the value, and 14 to 39 as text.
void PdWizardDataMgr::GenerateV2xSBCSMessage(int index, EX_TDQ3WizardConfiguration& config, int& row)
{
    V2xMessageWriter writer(*this, index, config, row);
    EX_TDQ3Message& message = writer.Message();
    const int length = writer.Length();
    // The loop below moves forward only, so the items have to be in order of position before it
    // starts.
    message.SortDataReferencesV21();
    int position = 0;
    for (int k = 0; k < message.GetDataCount(); ++k)
    {
        const EX_TDQ3EmbeddedData& item = message.GetDataRefAt(k);
        const int at = item.GetMessageOffset();
        // An item that overlaps the one before it or runs past the message end cannot be laid out,
        // so it throws.
        if (at < position || at + item.GetLength() > length)
            ThrowV2xStatus(SC_WIZ_BAD_BLOCK, __LINE__);
        writer.Text(position, SingleByteText(message, position, at));
        writer.Item(item, at, k == 0, true);
        position = at + item.GetLength();
    }
    // The remaining text brings the message to its full length, which is what the decoder looks
    // for as its end.
    writer.Text(position, SingleByteText(message, position, length));
}

// Does the same for cells of two bytes and so keeps two positions: cell counts message cells,
// bytes counts what has been written. Item offsets are in cells and row addresses in bytes.
void PdWizardDataMgr::GenerateV2xMBCSMessage(int index, EX_TDQ3WizardConfiguration& config, int& row)
{
    V2xMessageWriter writer(*this, index, config, row);
    EX_TDQ3Message& message = writer.Message();
    const int length = writer.Length();
    int cell = 0;
    int bytes = 0;
    // The text from the current cell until the byte count reaches the target, stopping at the
    // message's last cell; a short message is padded with spaces so the next row keeps its
    // address.
    auto gather = [&](int target)
    {
        std::string text;
        while (bytes < target && cell < message.GetMaxMessageLength())
        {
            const std::string cellText = message.GetTextAsString(cell++).Str();
            // An empty cell becomes two spaces, the full width of a cell, so that the cells after
            // it stay on their byte positions.
            const std::string piece = cellText.empty() ? std::string("  ") : cellText;
            text += piece;
            bytes += static_cast<int>(piece.size());
        }
        while (bytes < target)
        {
            text += ' ';
            ++bytes;
        }
        return text;
    };
    for (int k = 0; k < message.GetDataCount(); ++k)
    {
        const EX_TDQ3EmbeddedData& item = message.GetDataRefAt(k);
        // Converts cells to bytes: an item at cell 5 starts at byte 10.
        const int at = item.GetMessageOffset() * 2;
        if (at < bytes || at + item.GetLength() > length)
            ThrowV2xStatus(SC_WIZ_BAD_BLOCK, __LINE__);
        // gather moves bytes forward, and the order in which call arguments are evaluated is not
        // fixed. Saving the start first gives the row the address where its text begins.
        const int from = bytes;
        writer.Text(from, gather(at));
        writer.Item(item, at, k == 0, false);
        // Both positions step over the item: a 4-byte item at byte 10 moves cell on by 2 and puts
        // bytes at 14.
        cell += item.GetLength() / 2;
        bytes = at + item.GetLength();
    }
    const int from = bytes;
    writer.Text(from, gather(length));
}

// Replaces the block that place names, or makes a page for a new one, then writes the parameters
// and the messages. On success place describes the block as it now lies, so the same place can be
// passed again for the next replacement.
LONG PdWizardDataMgr::EncodeOriginalTDQ3(EX_TDQ3WizardConfiguration& config, PdV2xBlockPlace& place)
{
    return WizRunGeneration(
        [&]() -> LONG
        {
            int row = 0;
            const bool bExisting = place.m_bExistingBlock != 0;
            if (bExisting)
            {
                // The old block goes first; one that cannot be removed is not written over.
                const LONG removed = RemoveExistingOriginalTDQ3Configuration(config, place);
                if (removed != 0)
                    return removed;
                SetCurrentDataPage(place.m_Page);
                // Read only after the removal, which lowers the start row when it deletes a
                // pointer row above the block. With the pointer in row 3 and the block from row 4,
                // writing resumes at row 3.
                row = place.m_nStartRow;
            }
            else
            {
                Pd_ID page;
                WIZ_V2X_CHECK(g_DBDataMgr.Insert(DataPageType, page));
                // An empty name leaves the page with the one it got when it was inserted.
                if (place.m_strPageName.GetLength() != 0)
                    WIZ_V2X_CHECK(g_DBDataMgr.SetName(page, place.m_strPageName));
                SetCurrentDataPage(page);
                place.m_Page = page;
            }
            const int first = row;
            GenerateV2xTDQ3ParameterBlock(config, row);
            // Has to come before the messages are written. The reader makes the counterpart call
            // with 1 once it has decoded them.
            config.GetCurrentLanguageSetRef().MapALTKeysForOriginalCharSet(0);
            const bool bMultiByte = IsMultiByte(config);
            for (int i = 0; i < V2xMessageCount(config); ++i)
            {
                if (bMultiByte)
                    GenerateV2xMBCSMessage(i, config, row);
                else
                    GenerateV2xSBCSMessage(i, config, row);
            }
            // Where the block now lies: its "TD" row (behind the pointer row) and its last row.
            place.m_nStartRow = config.GetPointerAtVW0() ? first + 1 : first;
            // row is the next free one at this point, so the last row of the block is the one
            // before it.
            place.m_nEndRow = row - 1;
            place.m_bExistingBlock = 1;
            // When a block is replaced, the closing row from its first writing is still below it,
            // as it was not part of the removed range.
            if (!bExisting)
                WIZ_V2X_CHECK(
                    g_DBDataMgr.InsertCommentLine(m_CurrentPage, static_cast<WORD>(row), CString(V2xClosingRow), 0));
            return 0;
        });
}

// The rows are those the place names (the reader found them); the configuration itself is not
// needed to remove them.
LONG PdWizardDataMgr::RemoveExistingOriginalTDQ3Configuration(EX_TDQ3WizardConfiguration& /*config*/,
                                                              PdV2xBlockPlace& place)
{
    // Rows that were never found are never removed.
    if (place.m_nStartRow < 0 || place.m_nEndRow < place.m_nStartRow)
        return SC_WIZ_BAD_BLOCK;
    SetCurrentDataPage(place.m_Page);
    PdDBLine line;
    int count = 0;
    // The start address must be taken from the first row before any row is deleted, because the
    // pointer row can only be recognised by it afterwards.
    LONG status = GetDataBlockRow(static_cast<WORD>(place.m_nStartRow), line, count);
    if (status != 0)
        return status;
    DWORD start = 0;
    status = ZelCatchStatus([&]() { start = GetStartingAddressForRow(line).m_ulOffset; });
    if (status != 0)
        return status;
    for (int row = place.m_nStartRow; row <= place.m_nEndRow; ++row)
    {
        // The index stays the same because the rows below move up after each deletion. For rows 4
        // to 9 row 4 is deleted six times.
        status = g_DBDataMgr.DeleteLine(m_CurrentPage, static_cast<WORD>(place.m_nStartRow), 1);
        if (status != 0)
            return status;
    }
    place.m_nEndRow = place.m_nStartRow - 1;
    // The pointer row: VW0 holding the block's start.
    WORD rows = 0;
    // Asked for after the block is gone, so the count fits the page as it is now.
    status = m_Db.GetNumRows(m_CurrentPage, rows);
    if (status != 0)
        return status;
    for (WORD row = 0; row < rows; ++row)
    {
        // An unreadable row cannot be identified as the pointer, so it is passed over and does not
        // stop the removal.
        if (GetDataBlockRow(row, line, count) != 0 || count != 2)
            continue;
        bool bPointer = false;
        ZelCatchStatus(
            [&]()
            {
                const ADDRESS_STRUCT address = GetStartingAddressForRow(line);
                const LITERAL_STRUCT value = GetRowLiteralAtIndex(line, 1);
                // All parts must match: a directly addressed word at V offset 0 whose value is the
                // block's start and not a text. For a block at 100 that is word 0 holding 100;
                // word 0 with any other value is left alone.
                bPointer = address.m_eArea == AREA_V && address.m_eSize == OPSIZE_WORD && address.m_ulOffset == 0 &&
                           address.m_eMode == ADDR_DIRECT && value.m_Data.m_ulValue == start &&
                           value.m_Data.m_strText.GetLength() == 0;
            });
        if (!bPointer)
            continue;
        // Deleting a row above the block's place moves that place up by one, and the writer
        // continues from it.
        if (row < place.m_nStartRow)
            --place.m_nStartRow;
        // Ends at the first match, so at most one pointer row is deleted.
        return g_DBDataMgr.DeleteLine(m_CurrentPage, row, 1);
    }
    return 0;
}

LONG PdWizardDataMgr::EncodeOriginalTDQ3(EX_TDQ3WizardConfiguration& config)
{
    // The place is local, so the rows that were written are not reported; callers that need them
    // use the overload with a place.
    PdV2xBlockPlace place;
    return EncodeOriginalTDQ3(config, place);
}

// ---- the search and the reader ----

LONG PdWizardDataMgr::FindV2xBlocks(EXTDQ3ConfigReferenceArray& references)
{
    // Read only: the manager's own data-block object manager serves.
    PdDbObjMgr& pages = m_Db;
    WORD count = 0;
    LONG status = pages.GetCount(DataPageType, count);
    if (status != 0)
        return status;
    for (WORD i = 0; i < count; ++i)
    {
        Pd_ID page;
        status = pages.GetId(DataPageType, i, page);
        if (status != 0)
            return status;
        // GetDataBlockRow reads from the current page, so it must be switched before the rows are
        // read. It is not put back: after the search the manager stands on the last page visited.
        SetCurrentDataPage(page);
        Pd_PROTECTION protection = 0;
        status = pages.GetProtection(page, protection);
        if (status != 0)
            return status;
        // The pages the wizards' encoders write hold no first-generation blocks.
        if (protection == GeneratedPageProtection)
            continue;
        WORD rows = 0;
        status = pages.GetNumRows(page, rows);
        if (status != 0)
            return status;
        for (WORD row = 0; row < rows; ++row)
        {
            PdDBLine line;
            int operands = 0;
            // A row that cannot be read ends the whole search with its status, and references
            // found up to then stay in the array.
            status = GetDataBlockRow(row, line, operands);
            if (status != 0)
                return status;
            // A marker row is one address with one value, so other rows are dropped before their
            // operands are looked at.
            if (operands != 2)
                continue;
            ADDRESS_STRUCT address;
            LITERAL_STRUCT value;
            // A row whose symbol is not defined is no block's row.
            if (ZelCatchStatus(
                    [&]()
                    {
                        address = GetStartingAddressForRow(line);
                        value = GetRowLiteralAtIndex(line, 1);
                    }) != 0)
                continue;
            if (value.m_eType != LITERAL_ASCII || value.m_Data.m_strText.Str() != V2xMarker)
                continue;
            // Version 0 marks the reference as first generation, and its identifier is the block's
            // V offset, which the reader gets back through GetUI(). The marker alone is enough to
            // be listed; whether the rest of the block is there shows only when it is read.
            EXTDQ3ConfigReference reference(0, static_cast<LONG>(address.m_ulOffset));
            reference.m_DataPage = page;
            reference.m_nStartRow = row;
            references.Add(reference);
        }
    }
    return 0;
}

// Lists the blocks found in the data pages first, then the configurations kept in the project. The
// array is emptied at the start, but a failure part way leaves it partly filled, so it is complete
// only when 0 is returned.
LONG PdWizardDataMgr::FindTDConfigurations(EXTDQ3ConfigReferenceArray& references)
{
    references.RemoveAll();
    const LONG status = FindV2xBlocks(references);
    if (status != 0)
        return status;
    int count = 0;
    LONG counted = g_PrjDataMgr.GetNumTDQ3WizardConfigs(count);
    if (counted != 0)
        return counted;
    for (int i = 0; i < count; ++i)
    {
        std::unique_ptr<PdWizardConfiguration> pConfig;
        const LONG read = g_PrjDataMgr.GetTDQ3WizardConfigAt(i, pConfig);
        if (read != 0)
            return read;
        if (pConfig == nullptr)
            continue;
        CString name;
        pConfig->GetConfigurationName(name);
        // A kept configuration is never of the first generation; one whose version is not
        // known is listed as the second.
        const LONG version = pConfig->GetTextDisplayCode();
        // Version 0 must not be used here, since it would send a later delete or read to the data
        // block. A code of 0 is listed as 2, a code of 3 stays 3.
        references.Add(EXTDQ3ConfigReference(version > 0 ? version : 2, pConfig->GetUniqueIdentifier(), name));
    }
    return 0;
}

namespace
{

// One data row as the reader sees it: its address and its first value.
struct V2xRow
{
    // While this is false the address and value have no meaning, and the readers skip the row.
    bool m_bHasValue = false;
    ADDRESS_STRUCT m_Address;
    LITERAL_STRUCT m_Value;

    // The last V byte the row covers, which shows whether it completes a message. A text of 10
    // characters at 100 gives 109, a word at 100 gives 101 and a double word 103.
    int LastByte() const
    {
        const int offset = static_cast<int>(m_Address.m_ulOffset);
        if (m_Value.m_eType == LITERAL_ASCII)
            return offset + m_Value.m_Data.m_strText.GetLength() - 1;
        switch (m_Address.m_eSize)
        {
        case OPSIZE_WORD:
            return offset + 1;
        case OPSIZE_DWORD:
            return offset + 3;
        default:
            return offset;
        }
    }
};

// Reads the row; false when it cannot be read. A row without a value is returned without one.
bool ReadV2xRow(PdWizardDataMgr& manager, WORD row, V2xRow& out)
{
    PdDBLine line;
    int count = 0;
    out.m_bHasValue = false;
    // False means that the read itself failed, which ends decoding. An empty or comment-like row
    // with fewer than two operands, or one with an undefined symbol, returns true without a value
    // and is only skipped.
    if (manager.GetDataBlockRow(row, line, count) != 0)
        return false;
    if (count < 2)
        return true;
    out.m_bHasValue = ZelCatchStatus(
                          [&]()
                          {
                              out.m_Address = manager.GetStartingAddressForRow(line);
                              out.m_Value = manager.GetRowLiteralAtIndex(line, 1);
                          }) == 0;
    return true;
}

// What a message decoder expects next.
enum class V2xExpect
{
    // A text or the first format byte of an item may come next.
    Item,
    // The second format byte of the item just added.
    Lsb,
    // The word or double word that belongs to the item whose format bytes have been read.
    Value,
};

} // namespace

// Rebuilds one message from its rows and returns true once a row ends exactly on its last byte,
// with row then on the one after it. Format bytes and values have no mark of their own, so expect
// tells them apart by order.
bool PdWizardDataMgr::DecodeV2xSBCSMessage(int index, EX_TDQ3WizardConfiguration& config, WORD& row, WORD rows)
{
    const int length = config.GetOriginalTDMessageLength();
    const int base = config.GetMessagesAddressOffset() + index * length;
    const bool bLast = index + 1 == V2xMessageCount(config);
    EX_TDQ3Message& message = config.GetMessageRefAt(index);
    // Clears what the message held, so that only items and text from the rows remain.
    message.Initialize();
    V2xExpect expect = V2xExpect::Item;
    bool bFirstItem = true;
    while (row < rows)
    {
        V2xRow data;
        if (!ReadV2xRow(*this, row++, data))
            return false;
        if (!data.m_bHasValue)
            continue;
        const int offset = static_cast<int>(data.m_Address.m_ulOffset);
        if (offset >= base + length)
        {
            if (!bLast)
                --row;
            return false;
        }
        if (offset < base)
            continue;
        const int p = offset - base;
        // With base 200 and length 40, a text of 26 characters at 214 ends at 239 and completes
        // the message. It is worked out up front but used only after the row has been decoded, so
        // the last row is not lost.
        const bool bComplete = data.LastByte() == base + length - 1;
        if (data.m_Value.m_eType == LITERAL_ASCII)
        {
            const std::string& text = data.m_Value.m_Data.m_strText.Str();
            for (size_t j = 0; j < text.size(); ++j)
            {
                // The setter takes a string, so each character is passed as a terminated string of
                // one and lands in its own cell.
                const char cell[2] = {text[j], 0};
                message.SetTextAtCharOffset(p + static_cast<int>(j), cell);
            }
            expect = V2xExpect::Item;
        }
        else if (expect == V2xExpect::Lsb && data.m_Address.m_eSize == OPSIZE_BYTE)
        {
            // Lsb is expected only after AddData has accepted an item, and that item is taken from
            // the last index.
            EX_TDQ3EmbeddedData& item = message.GetDataRefAt(message.GetDataCount() - 1);
            item.DecodeFormatLSB_V2(static_cast<BYTE>(data.m_Value.m_Data.m_ulValue));
            // Format and value bytes take up cells without being text, so their cells are set to
            // spaces.
            message.SetTextAtCharOffset(p, " ");
            // A size class of 0 means that no value row follows and the item ends with its two
            // format bytes.
            if (item.GetDataSizeClass() != 0)
                expect = V2xExpect::Value;
            else
            {
                item.SetLength(2);
                expect = V2xExpect::Item;
            }
        }
        else if (expect == V2xExpect::Value && data.m_Address.m_eSize != OPSIZE_BYTE)
        {
            EX_TDQ3EmbeddedData& item = message.GetDataRefAt(message.GetDataCount() - 1);
            // A word fills two cells and a double word four; with the format bytes the item length
            // becomes 4 or 6, the same lengths the writer turns into these rows.
            const int cells = data.m_Address.m_eSize == OPSIZE_WORD ? 2 : 4;
            item.SetLength(cells + 2);
            for (int c = 0; c < cells; ++c)
                message.SetTextAtCharOffset(p + c, " ");
            expect = V2xExpect::Item;
        }
        else if (data.m_Address.m_eSize == OPSIZE_BYTE)
        {
            // A byte row that is not the awaited second format byte starts a new item, even where
            // a value was expected; the item before it then keeps length 2.
            EX_TDQ3EmbeddedData item(p);
            BOOL bFlag = FALSE;
            item.DecodeFormatMSB_V2(static_cast<BYTE>(data.m_Value.m_Data.m_ulValue), bFlag);
            item.SetLength(2);
            if (bFirstItem && bFlag)
                message.SetRequireAcknowledge(TRUE);
            bFirstItem = false;
            if (message.AddData(item) < 0)
                return false;
            message.SetTextAtCharOffset(p, " ");
            expect = V2xExpect::Lsb;
        }
        if (bComplete)
            return true;
    }
    return false;
}

// Follows the same steps with cells of two bytes: offsets within the message are halved to get the
// cell, and blanks are two spaces wide.
bool PdWizardDataMgr::DecodeV2xMBCSMessage(int index, EX_TDQ3WizardConfiguration& config, WORD& row, WORD rows)
{
    const int length = config.GetOriginalTDMessageLength();
    const int base = config.GetMessagesAddressOffset() + index * length;
    EX_TDQ3Message& message = config.GetMessageRefAt(index);
    message.InitializeMBCS();
    V2xExpect expect = V2xExpect::Item;
    bool bFirstItem = true;
    while (row < rows)
    {
        V2xRow data;
        if (!ReadV2xRow(*this, row++, data))
            return false;
        if (!data.m_bHasValue)
            continue;
        const int offset = static_cast<int>(data.m_Address.m_ulOffset);
        if (offset >= base + length)
        {
            // The row lies beyond this message, so it is handed back for the caller to examine as
            // a possible start of the next one. This message has not reached its end and counts as
            // failed.
            --row;
            return false;
        }
        if (offset < base)
            continue;
        const int p = offset - base;
        const bool bComplete = data.LastByte() >= base + length - 1;
        if (data.m_Value.m_eType == LITERAL_ASCII)
        {
            const std::string& text = data.m_Value.m_Data.m_strText.Str();
            // Takes the text two bytes at a time. For a text at byte 10, the pair at j = 2 goes to
            // cell (10 + 2) / 2 = 6.
            for (size_t j = 0; j < text.size(); j += 2)
            {
                const std::string piece = text.substr(j, 2);
                message.SetTextAtCharOffset((p + static_cast<int>(j)) / 2, piece.c_str());
            }
            expect = V2xExpect::Item;
        }
        else if (expect == V2xExpect::Lsb && data.m_Address.m_eSize == OPSIZE_BYTE)
        {
            // No cell is blanked here, because both format bytes share one cell and the first of
            // them has already cleared it.
            EX_TDQ3EmbeddedData& item = message.GetDataRefAt(message.GetDataCount() - 1);
            item.DecodeFormatLSB_V2(static_cast<BYTE>(data.m_Value.m_Data.m_ulValue));
            if (item.GetDataSizeClass() != 0)
                expect = V2xExpect::Value;
            else
            {
                item.SetLength(2);
                expect = V2xExpect::Item;
            }
        }
        else if (expect == V2xExpect::Value && data.m_Address.m_eSize != OPSIZE_BYTE)
        {
            EX_TDQ3EmbeddedData& item = message.GetDataRefAt(message.GetDataCount() - 1);
            const bool bWord = data.m_Address.m_eSize == OPSIZE_WORD;
            item.SetLength(bWord ? 4 : 6);
            // A word covers one cell and a double word two, so the second blank is set only for
            // the latter.
            message.SetTextAtCharOffset(p / 2, "  ");
            if (!bWord)
                message.SetTextAtCharOffset(p / 2 + 1, "  ");
            expect = V2xExpect::Item;
        }
        else if (data.m_Address.m_eSize == OPSIZE_BYTE)
        {
            // Items start on a cell boundary: byte 10 is cell 5, while byte 11 would fall inside a
            // cell and makes the message unreadable.
            if (p % 2 != 0)
                return false;
            EX_TDQ3EmbeddedData item(p / 2);
            BOOL bFlag = FALSE;
            item.DecodeFormatMSB_V2(static_cast<BYTE>(data.m_Value.m_Data.m_ulValue), bFlag);
            item.SetLength(2);
            if (bFirstItem)
                message.SetRequireAcknowledge(bFlag);
            bFirstItem = false;
            if (message.AddData(item) < 0)
                return false;
            message.SetTextAtCharOffset(p / 2, "  ");
            expect = V2xExpect::Lsb;
        }
        if (bComplete)
            return true;
    }
    return false;
}

// Reads the parameters first and then the messages, whose position, number and cell width follow
// from them. place gets the rows of the block. A bad message sets SC_WIZ_BAD_BLOCK as the result
// but does not stop the reading, so the configuration may be partly filled when the call fails.
LONG PdWizardDataMgr::ReadOriginalTDQ3Configuration(const EXTDQ3ConfigReference& reference,
                                                    EX_TDQ3WizardConfiguration& config, PdV2xBlockPlace& place)
{
    // Set to -1 before anything can fail, so that a place from an early exit is refused by the
    // remover and its earlier rows are not deleted.
    place.m_nStartRow = -1;
    place.m_nEndRow = -1;
    SetCurrentDataPage(reference.m_DataPage);
    WORD rows = 0;
    LONG status = m_Db.GetNumRows(m_CurrentPage, rows);
    if (status != 0)
        return status;
    const int start = static_cast<int>(reference.GetUI());
    // The state is the number of the parameter awaited, from 0 for the marker to 8 for the code
    // page; 9 means all are read. A row that does not fit leaves the state as it is, so rows in
    // between are tolerated, but the parameters must come in this order.
    int state = 0;
    bool bPassword = false;
    bool bAlternate = false;
    // A reference without a row is looked for from the top of the page.
    WORD row = reference.m_nStartRow < 0 ? 0 : static_cast<WORD>(reference.m_nStartRow);
    // row is still advanced after the parameter that sets state 9, so the message loop starts on
    // the row behind the parameters.
    for (; row < rows && state != 9; ++row)
    {
        V2xRow data;
        if (!ReadV2xRow(*this, row, data))
            return SC_WIZ_BAD_BLOCK;
        if (!data.m_bHasValue)
            continue;
        const int offset = static_cast<int>(data.m_Address.m_ulOffset);
        const OPERAND_SIZE size = data.m_Address.m_eSize;
        const DWORD value = data.m_Value.m_Data.m_ulValue;
        // Both size and offset must fit: with start 100, state 5 accepts only a word at 106.
        auto at = [&](OPERAND_SIZE expected, int added) { return size == expected && offset == start + added; };
        switch (state)
        {
        case 0:
            if (!at(OPSIZE_BYTE, 0) || data.m_Value.m_Data.m_strText.Str() != V2xMarker)
                continue;
            config.ValidateAnSetStartingAddressOffset(start);
            // The block begins at its marker. A pointer row above it is not included; the remover
            // searches for that one separately.
            place.m_nStartRow = row;
            place.m_Page = m_CurrentPage;
            config.SetHardwareVersion(0);
            state = 1;
            break;
        case 1:
            if (!at(OPSIZE_BYTE, 2))
                continue;
            config.ValidateAndDecodeHighConfigByte(static_cast<BYTE>(value));
            state = 2;
            break;
        case 2:
            if (!at(OPSIZE_BYTE, 3))
                continue;
            config.ValidateAndDecodeLowConfigByte(static_cast<BYTE>(value));
            // These two bits tell which of the optional words at 10 and 12 follow.
            bAlternate = (value & 0x80) != 0;
            bPassword = (value & 0x40) != 0;
            state = 3;
            break;
        case 3:
            if (!at(OPSIZE_BYTE, 4))
                continue;
            config.ValidateAndSetNumMessagePerSet(static_cast<int>(value));
            state = 4;
            break;
        case 4:
            if (!at(OPSIZE_BYTE, 5))
                continue;
            config.ValidateEncodedFKeyByte(static_cast<int>(value));
            state = 5;
            break;
        case 5:
            if (!at(OPSIZE_WORD, 6))
                continue;
            config.SetMessagesAddressOffsetWithoutValidation(static_cast<int>(value));
            state = 6;
            break;
        case 6:
            if (!at(OPSIZE_WORD, 8))
                continue;
            config.ValidateAnSetEnablesAddressOffset(static_cast<int>(value));
            // Without either bit the parameters end here. With 0x40 alone the password word is the
            // last; with 0x80 the path is 7, then 8, since the word at 10 is present in that case
            // too.
            state = bPassword || bAlternate ? 7 : 9;
            break;
        case 7:
            if (!at(OPSIZE_WORD, 10))
                continue;
            config.ValidateAndSetPassword(static_cast<int>(value));
            state = bAlternate ? 8 : 9;
            break;
        case 8:
            if (!at(OPSIZE_WORD, 12))
                continue;
            if (!V2xCodePageKnown(value))
                return SC_WIZ_BAD_BLOCK;
            config.GetCurrentLanguageSetRef().SetCodePage(static_cast<int>(value));
            state = 9;
            break;
        default:
            break;
        }
    }
    // The rows ran out before the last expected parameter, so where the messages lie is not
    // established.
    if (state != 9)
        return SC_WIZ_BAD_BLOCK;

    // Taken only now, because the messages offset, the count and the code page come from the
    // parameters decoded above.
    const int length = config.GetOriginalTDMessageLength();
    const int messages = config.GetMessagesAddressOffset();
    const int count = V2xMessageCount(config);
    const bool bMultiByte = IsMultiByte(config);
    LONG result = 0;
    int index = 0;
    while (index < count && row < rows)
    {
        V2xRow data;
        // Only looks at the row; row does not move, so the decoder starts on this same row and
        // reads it again.
        if (!ReadV2xRow(*this, row, data))
            return SC_WIZ_BAD_BLOCK;
        if (!data.m_bHasValue || static_cast<int>(data.m_Address.m_ulOffset) != messages + index * length)
        {
            // A row of a later message: the ones before it are incomplete.
            const int offset = static_cast<int>(data.m_Address.m_ulOffset);
            // Jumps ahead when the row starts a later message. With messages at 200, length 40,
            // four messages and index 1, a row at 320 gives index 3. The row is not consumed, so
            // the next pass decodes it. The two range tests also rule out a length of 0 before the
            // division.
            if (data.m_bHasValue && offset > messages + index * length && offset < messages + count * length &&
                (offset - messages) % length == 0)
            {
                result = SC_WIZ_BAD_BLOCK;
                index = (offset - messages) / length;
                continue;
            }
            ++row;
            continue;
        }
        const bool bRead = bMultiByte ? DecodeV2xMBCSMessage(index, config, row, rows)
                                      : DecodeV2xSBCSMessage(index, config, row, rows);
        // The failure is kept in result while the loop goes on, so the messages behind a damaged
        // one are still read.
        if (!bRead)
            result = SC_WIZ_BAD_BLOCK;
        ++index;
    }
    // The page ended before the last message. The end row stays at -1, and the remover refuses
    // such a place.
    if (index < count)
        result = SC_WIZ_BAD_BLOCK;
    else
    {
        // Marks the block as existing, so that writing with this place replaces it and does not
        // add a page.
        place.m_bExistingBlock = 1;
        // The last decoder left row one past the last row it read.
        place.m_nEndRow = row - 1;
    }
    // Done after the messages are in and for a bad result too, so that a partly read configuration
    // has its keys mapped the same way.
    config.GetCurrentLanguageSetRef().MapALTKeysForOriginalCharSet(1);
    return result;
}

LONG PdWizardDataMgr::ReadOriginalTDQ3Configuration(const EXTDQ3ConfigReference& reference,
                                                    EX_TDQ3WizardConfiguration& config)
{
    // For callers that want the configuration only; the rows found are dropped with the local
    // place.
    PdV2xBlockPlace place;
    return ReadOriginalTDQ3Configuration(reference, config, place);
}

#undef WIZ_V2X_CHECK
