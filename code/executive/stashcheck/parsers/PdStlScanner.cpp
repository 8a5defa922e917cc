// The statement-list scanner's state: input, error log, line and network counters and modes.
#include "PdStlScanner.h"

#include "StlGrammar.h"

#include <Signserver/SigZelInterfaces.h>
#include <Sysbase/project/PdComServers.h>
#include <texts/Resbroker.h>
#include <win/CodePage.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace
{

// These types form the first half of a block key, beside kMainProgramType; the routine's number is
// the second half.
constexpr WORD Subroutine = 1001;
constexpr WORD InterruptRoutine = 1002;
// MakeSymbol cuts stored names to this length and sets nameCut when it does.
constexpr size_t LongestName = 23;
// The last byte whose bits still have a 32-bit bit number.
constexpr DWORD LastBitByte = 0x1FFFFFFF;

DWORD ReadNumber(const char* digits)
{
    // The value is held at 0xffffffff after each digit, so the 64-bit sum cannot wrap however long
    // the number is: 4294967296 gives 4294967295. Text that does not start with a digit gives 0.
    unsigned long long value = 0;
    for (const char* p = digits; *p >= '0' && *p <= '9'; ++p)
    {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        if (value > 0xffffffffull)
            value = 0xffffffffull;
    }
    return static_cast<DWORD>(value);
}

const char* FirstDigit(const char* text)
{
    // Text without a digit ends at its terminator, which ReadNumber then turns into 0.
    while (*text != 0 && (*text < '0' || *text > '9'))
        ++text;
    return text;
}

std::string FormatName(const std::string& format, WORD number, bool bNumbered)
{
    // The number is put in by hand, not by a printf call, so any other percent sign in the format
    // stays plain text. "SBR_%d" with 5 gives "SBR_5".
    const size_t at = format.find("%d");
    if (!bNumbered || at == std::string::npos)
        return format;
    return format.substr(0, at) + std::to_string(number) + format.substr(at + 2);
}

void AppendLine(std::string& target, const std::string& line)
{
    // The break goes in front of the new line, so the text never ends in one that was added here.
    // An empty first line leaves no trace.
    if (!target.empty())
        target += "\r\n";
    target += line;
}

struct Keyword
{
    std::string_view word;
    int token;
};

// Sorted, all in lower case; the reserved words yield a token that no production accepts.
constexpr Keyword Keywords[] = {
    {"any", RESERVED},
    {"array", RESERVED},
    {"begin", TK_BEGIN},
    {"bool", TK_BOOL},
    {"byte", TK_BYTE},
    {"char", RESERVED},
    {"date", RESERVED},
    {"dint", TK_DINT},
    {"dt", RESERVED},
    {"dword", TK_DWORD},
    {"end_function", RESERVED},
    {"end_function_block", RESERVED},
    {"end_interrupt_block", END_INTERRUPT_BLOCK},
    {"end_organization_block", END_ORGANIZATION_BLOCK},
    {"end_struct", RESERVED},
    {"end_subroutine_block", END_SUBROUTINE_BLOCK},
    {"end_type", RESERVED},
    {"end_var", END_VAR},
    {"function", RESERVED},
    {"function_block", RESERVED},
    {"int", TK_INT},
    {"interrupt_block", INTERRUPT_BLOCK},
    {"nan", RESERVED},
    {"of", RESERVED},
    {"organization_block", ORGANIZATION_BLOCK},
    {"real", TK_REAL},
    {"string", TK_STRING},
    {"struct", RESERVED},
    {"subroutine_block", SUBROUTINE_BLOCK},
    {"time", RESERVED},
    {"time_of_day", RESERVED},
    {"tod", RESERVED},
    {"type", RESERVED},
    {"var", TK_VAR},
    {"var_in_out", VAR_IN_OUT},
    {"var_input", VAR_INPUT},
    {"var_output", VAR_OUTPUT},
    {"word", TK_WORD},
};

// Sorting keeps the keywords of one letter side by side, so the ranges in KeywordStarts stay as
// short as they can be.
static_assert(std::is_sorted(std::begin(Keywords), std::end(Keywords),
                             [](const Keyword& a, const Keyword& b) { return a.word < b.word; }));
// The first letter is used as an index into a table of 26 entries, so a keyword must start with a
// to z.
static_assert(std::all_of(std::begin(Keywords), std::end(Keywords),
                          [](const Keyword& k) { return !k.word.empty() && k.word[0] >= 'a' && k.word[0] <= 'z'; }));

// Sizes the buffer in FindKeyword at compile time, so a longer keyword can be added without
// touching that function. At present it is 22, from end_organization_block.
constexpr size_t LongestKeyword =
    std::max_element(std::begin(Keywords), std::end(Keywords),
                     [](const Keyword& a, const Keyword& b) { return a.word.size() < b.word.size(); })
        ->word.size();

// The keywords that start with each letter: a range of the sorted list.
struct KeywordRange
{
    // The range runs from first up to but not including last; equal values mean that no keyword
    // starts with the letter. BYTE is enough while the list has fewer than 256 entries.
    BYTE first = 0;
    BYTE last = 0;
};

constexpr std::array<KeywordRange, 26> KeywordStarts = []
{
    std::array<KeywordRange, 26> starts{};
    // Going backwards, the first hit for a letter fixes the end of its range and later hits pull
    // the start down. For b, the entries 2 to 4 (begin, bool, byte) give first 2 and last 5.
    for (size_t i = std::size(Keywords); i-- > 0;)
    {
        KeywordRange& range = starts[static_cast<size_t>(Keywords[i].word[0] - 'a')];
        if (range.first == range.last)
            range.last = static_cast<BYTE>(i + 1);
        range.first = static_cast<BYTE>(i);
    }
    return starts;
}();

// The keyword's token, or -1. Letters match in either case, as the scanner's rules do; a
// keyword holds only letters and underscores, so a word with any other character (a digit,
// a byte past ASCII) is none, and one longer than the longest keyword neither.
int FindKeyword(const char* word)
{
    char lower[LongestKeyword];
    size_t length = 0;
    for (; word[length] != 0; ++length)
    {
        // Tested before the store: a word as long as the longest keyword just fills the buffer,
        // and one more character ends the search.
        if (length == LongestKeyword)
            return -1;
        char c = word[length];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if ((c < 'a' || c > 'z') && c != '_')
            return -1;
        lower[length] = c;
    }
    // An underscore passes the character test above, but as a first character it would index in
    // front of the table.
    if (length == 0 || lower[0] == '_')
        return -1;
    const std::string_view text(lower, length);
    const KeywordRange range = KeywordStarts[static_cast<size_t>(lower[0] - 'a')];
    for (size_t i = range.first; i < range.last; ++i)
    {
        if (Keywords[i].word == text)
            return Keywords[i].token;
    }
    return -1;
}

// Room a network's line lists take when their first line comes: the lines of a typed
// network come one at a time, and most networks are a few lines long.
constexpr size_t FirstLines = 4;

// Makes entry n exist. Callers must ask for an entry at or past the end, because the resize would
// cut a longer list short. Growing may move the entries, so references into the list taken earlier
// must not be used afterwards. A first request for entry 0 reserves 4 places, one for entry 6
// reserves 7.
template <typename T> void Grow(std::vector<T>& list, size_t n)
{
    if (list.capacity() == 0)
        list.reserve(std::max(FirstLines, n + 1));
    // Lines come one after the other: most often the list grows by the one asked for.
    if (n == list.size())
        list.emplace_back();
    else
        list.resize(n + 1);
}

} // namespace

std::vector<std::string> PdStlKeywords()
{
    std::vector<std::string> words;
    for (const Keyword& keyword : Keywords)
        words.emplace_back(keyword.word);
    return words;
}

StlLineElement& PdBlkNetwork::GrowElements(size_t n)
{
    Grow(elements, n);
    return elements[n];
}

std::string& PdBlkNetwork::GrowTexts(size_t n)
{
    Grow(texts, n);
    return texts[n];
}

StlCommentRecord& PdBlkNetwork::GrowComments(size_t n)
{
    Grow(comments, n);
    return comments[n];
}

PdBlkNetwork& PdBlk::GrowNetworks(size_t n)
{
    // As in Grow, n must lie at or past the end, and references to the block's other networks may
    // not survive the call.
    networks.resize(n + 1);
    return networks[n];
}

void PdBlk::AddLocal(PdBlkLocal local)
{
    // The new local goes in front of the first one with a higher section value. The list stays
    // ordered by section, and locals of one section keep the order of their declaration.
    auto at =
        std::find_if(locals.begin(), locals.end(), [&](const PdBlkLocal& l) { return l.section > local.section; });
    locals.insert(at, std::move(local));
}

extern int pdstl_lex_init_extra(PdStlScanner* extra, void** scanner);
extern int pdstl_lex_destroy(void* scanner);
extern void pdstl_rewind(void* scanner);

PdStlScanner::~PdStlScanner()
{
    if (m_pScanner != nullptr)
        pdstl_lex_destroy(m_pScanner);
}

void PdStlScanner::Restart()
{
    // A recogniser whose last scan came to its end is set back to the start of a new input:
    // its read-ahead is dropped and the next token starts a line, as in a new one, without
    // giving back and taking again its buffer. One left in the middle of a scan (a fatal
    // error thrown out of it) is made anew.
    if (m_pScanner != nullptr && m_bScanEnded)
    {
        m_bScanEnded = false;
        pdstl_rewind(m_pScanner);
        return;
    }
    if (m_pScanner != nullptr)
        pdstl_lex_destroy(m_pScanner);
    m_pScanner = nullptr;
    m_bScanEnded = false;
    pdstl_lex_init_extra(this, &m_pScanner);
}

// Sets everything up for a new parse. File contents start ahead of any block, with header and
// title mode on and network -1, so the first network header makes network 0. Typed text starts
// inside network 0, as if its header and title lines were already past.
void PdStlScanner::SetInput(const std::string& input, bool bFile)
{
    m_input = input;
    m_nPos = 0;
    m_pLog = nullptr;
    m_bFile = bFile;
    m_nErrors = 0;
    m_nLine = 0;
    m_nPendingLineFeeds = 0;
    m_nNetwork = bFile ? -1 : 0;
    m_bTitle = bFile;
    m_bHeader = bFile;
    m_nTokenLength = 0;
    m_pTokenOperand = nullptr;
    m_pTokenComment = nullptr;
    m_nPrefixLength = 0;
    m_bTokenOverflow = false;
    m_bStackOverflow = false;
    m_keys.clear();
    // It points into m_blocks, which the next call empties.
    m_pCurrent = nullptr;
    KeepForNextInput();
    m_operandPool.clear();
    m_commentPool.clear();
}

// Takes one block's map node and its first network's lists out of the old result, so that a short
// text parsed again and again needs few new allocations. The remaining blocks are freed by the
// final clear.
void PdStlScanner::KeepForNextInput()
{
    // A spare that is still there was not needed by the last input, so no second one is taken.
    if (m_spareBlock.empty() && !m_blocks.empty())
    {
        m_spareBlock = m_blocks.extract(m_blocks.begin());
        PdBlk& block = m_spareBlock.mapped();
        if (!m_bSpareNetwork && !block.networks.empty())
        {
            PdBlkNetwork& network = block.networks.front();
            m_spareNetwork.title.clear();
            m_spareNetwork.comment.clear();
            m_spareNetwork.elements = std::move(network.elements);
            m_spareNetwork.texts = std::move(network.texts);
            m_spareNetwork.comments = std::move(network.comments);
            // This must come before the clears: they keep the room of the three lists but destroy
            // the lines, and with them the operand records and long texts worth keeping.
            KeepLines(m_spareNetwork);
            m_spareNetwork.elements.clear();
            m_spareNetwork.texts.clear();
            m_spareNetwork.comments.clear();
            m_bSpareNetwork = true;
        }
        // As a new block is: no name, comment, locals or networks, the temporary section.
        block.name.clear();
        block.comment.clear();
        block.locals.clear();
        block.section = PD_STL_VAR_TEMP;
        block.networks.clear();
    }
    m_blocks.clear();
}

void PdStlScanner::KeepLines(PdBlkNetwork& network)
{
    for (StlLineElement& element : network.elements)
    {
        for (std::unique_ptr<StlOperandRecord>& pOperand : element.operands)
        {
            if (m_spareOperands.size() < KeptSpares)
                m_spareOperands.push_back(std::move(pOperand));
        }
        // Drops the pointers already moved out and frees the operands that found the spares full,
        // which leaves an empty list whose room can be passed on.
        element.operands.clear();
        if (element.operands.capacity() != 0 && m_spareOperandLists.size() < KeptSpares)
            m_spareOperandLists.push_back(std::move(element.operands));
    }
    // A short text holds its characters in itself: only longer ones bring room to keep.
    const size_t ownRoom = std::string().capacity();
    for (std::string& text : network.texts)
    {
        if (text.capacity() > ownRoom && m_spareTexts.size() < KeptSpares)
            m_spareTexts.push_back(std::move(text));
    }
}

std::unique_ptr<StlOperandRecord> PdStlScanner::NewOperand()
{
    if (m_spareOperands.empty())
        return std::make_unique<StlOperandRecord>();
    std::unique_ptr<StlOperandRecord> pOperand = std::move(m_spareOperands.back());
    m_spareOperands.pop_back();
    // Made anew in the room of the old one.
    std::destroy_at(pOperand.get());
    std::construct_at(pOperand.get());
    return pOperand;
}

std::unique_ptr<StlOperandRecord> PdStlScanner::NewOperand(StlOperandRecord&& value)
{
    if (m_spareOperands.empty())
        return std::make_unique<StlOperandRecord>(std::move(value));
    std::unique_ptr<StlOperandRecord> pOperand = std::move(m_spareOperands.back());
    m_spareOperands.pop_back();
    std::destroy_at(pOperand.get());
    std::construct_at(pOperand.get(), std::move(value));
    return pOperand;
}

std::string& PdStlScanner::GrowText(PdBlkNetwork& network, size_t n)
{
    std::vector<std::string>& texts = network.texts;
    // Spare strings are no use without a list to hold them, so the list gets its own room first,
    // by the same measure as in Grow.
    if (texts.capacity() == 0)
        texts.reserve(std::max(FirstLines, n + 1));
    // Spares are used before new strings are made. When entry n already exists, neither this loop
    // nor the lines after it change anything.
    while (texts.size() <= n && !m_spareTexts.empty())
    {
        texts.push_back(std::move(m_spareTexts.back()));
        m_spareTexts.pop_back();
        // Clearing drops the old characters but in practice keeps the room, which is what the
        // spare was saved for.
        texts.back().clear();
    }
    if (texts.size() == n)
        texts.emplace_back();
    else if (texts.size() < n)
        texts.resize(n + 1);
    return texts[n];
}

PdBlkNetwork& PdStlScanner::NewNetwork(PdBlk& block, size_t n)
{
    // The spare can only become network 0, so it is used while the block has none; Network then
    // goes on to the one asked for.
    if (block.networks.empty() && m_bSpareNetwork)
    {
        // Its lists move into the network and leave the spare empty.
        block.networks.push_back(std::move(m_spareNetwork));
        m_bSpareNetwork = false;
    }
    return block.Network(n);
}

void PdStlScanner::Error(LONG code, const std::string& message)
{
    // The error counts even without a log or a line to mark.
    ++m_nErrors;
    // Header and title lines have no line element to carry the code. A second error on the same
    // line replaces the first one's code.
    if (InBody() && !m_bTitle)
        CurrentElement().status = code;
    if (m_pLog == nullptr)
        return;
    // The message is written as it stands, never used as a format.
    *m_pLog += "\r\n";
    *m_pLog += message;
    *m_pLog += "\r\n";
}

void PdStlScanner::SyntaxErrorAtToken(LONG code)
{
    // BeginToken has already reported the overflow, and the token text still holds the token
    // before it.
    if (m_bTokenOverflow)
        return;
    Error(code, "Syntax error at token: " + TokenText());
}

void PdStlScanner::BeginToken(const char* text, size_t length)
{
    // A token as long as the capacity is refused too. It is neither echoed nor stored, and
    // SyntaxErrorAtToken stays quiet from then on until the next input.
    if (length >= PdStlParser::TokenCapacity)
    {
        m_bTokenOverflow = true;
        Error(PD_E_STL_SYNTAX, "Token buffer overflow");
        return;
    }
    Echo(text, length);
    m_nLine += m_nPendingLineFeeds;
    m_nPendingLineFeeds = 0;
    // Only a line end's match holds line feeds, and it ends in a line feed or a carriage
    // return: no other token is searched for them.
    if (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
    {
        for (size_t i = 0; i < length; ++i)
            if (text[i] == '\n')
                ++m_nPendingLineFeeds;
    }
    SetTokenText(text, length);
}

// Finds the block or makes it under its default name, which NameBlock can replace later.
PdBlk& PdStlScanner::Block(StlBlockKey key)
{
    auto it = m_blocks.find(key);
    if (it == m_blocks.end())
    {
        if (!m_spareBlock.empty())
        {
            // A node taken out of the map lets its key be changed, so the spare goes back in under
            // the new key without an allocation. The key was not found above, so the insert
            // succeeds and leaves the spare empty.
            m_spareBlock.key() = key;
            it = m_blocks.insert(std::move(m_spareBlock)).position;
        }
        else
            it = m_blocks.try_emplace(key).first;
        if (key.first == kMainProgramType)
            it->second.name = NameFormat(MainProgramName);
        else if (key.first == Subroutine)
            it->second.name = FormatName(NameFormat(SubroutineName), key.second, true);
        else if (key.first == InterruptRoutine)
            it->second.name = FormatName(NameFormat(InterruptRoutineName), key.second, true);
        else
            it->second.name = "***";
    }
    return it->second;
}

const std::string& PdStlScanner::NameFormat(BlockNameKind kind)
{
    // Stamp and code page are read before the texts: if either changes during the fetch, the
    // values stored below no longer match and the next call fetches again. The code page counts
    // because the texts are fetched in the ANSI code page.
    const unsigned long stamp = Resbroker_GetTextsStamp();
    const UINT codePage = GetACP();
    if (!m_bNameFormats || stamp != m_nNameFormatsStamp || codePage != m_nNameFormatsCodePage)
    {
        // The formats as the text service has them now; the main program's name stands
        // alone, the routines' take their number.
        static constexpr int ids[BlockNameKinds] = {10926, 10934, 10933};
        // The ids are picked by position, so their order must follow BlockNameKind. When a text
        // cannot be had, the main program is called "MAIN" and routine 7 just "7".
        for (int i = 0; i < BlockNameKinds; ++i)
        {
            std::string& format = m_nameFormats[i];
            format.clear();
            if (!Resbroker_GetStringA(ids[i], format))
                format = i == MainProgramName ? "MAIN" : "%d";
        }
        m_bNameFormats = true;
        m_nNameFormatsStamp = stamp;
        m_nNameFormatsCodePage = codePage;
    }
    return m_nameFormats[kind];
}

PdBlk& PdStlScanner::FindCurrentBlock()
{
    // With no block open, the text belongs to the main program under number 0.
    const StlBlockKey key = m_keys.empty() ? StlBlockKey{kMainProgramType, 0} : m_keys.back();
    m_pCurrent = &Block(key);
    return *m_pCurrent;
}

void PdStlScanner::SetLineComment(StlCommentRecord& comment, BYTE kind, size_t column)
{
    // The first comment on a line decides kind and column; later ones add only their text.
    if (comment.kind != PD_STL_COMMENT_NONE)
        return;
    comment.kind = kind;
    comment.column = static_cast<DWORD>(column);
}

int PdStlScanner::LineEnd(const char* text, size_t length)
{
    if (m_bHeader)
        return -1;
    if (!m_bTitle && m_nNetwork >= 0)
    {
        // Each line end in the match closes one line: its part of the match goes to that line.
        size_t start = 0;
        int j = 0;
        for (size_t i = 0; i < length; ++i)
        {
            if (text[i] != '\n')
                continue;
            PdBlkNetwork& network = CurrentNetwork();
            const size_t line = LineIndex() + static_cast<size_t>(j);
            // The column is the line's length before its line end is added, so this must come
            // ahead of the append below. A line that already has a comment keeps its own kind and
            // column.
            if (network.Element(line).instId >= 0)
                SetLineComment(network.Comment(line), PD_STL_COMMENT_INSTRUCTION_ONLY, LineText(network, line).size());
            LineText(network, line).append(text + start, i + 1 - start);
            start = i + 1;
            ++j;
        }
    }
    return NEWLINE;
}

int PdStlScanner::NetworkHeader(bool bNumbered)
{
    // Numbering starts at -1 for file contents, so the first header gives network 0.
    ++m_nNetwork;
    m_nLine = 0;
    m_nPendingLineFeeds = 0;
    // Comments now go to the network until a word is looked up as a mnemonic, which ends the title
    // lines.
    m_bTitle = true;
    m_bHeader = false;
    // The result is not used; the call makes sure that the network exists even when no line
    // follows.
    CurrentNetwork();
    return bNumbered ? NETWORK : NEWLINE;
}

int PdStlScanner::OldBlock(const char* text, WORD type)
{
    if (!m_bFile)
        return StrayCharacter(text);
    // The search for the number starts behind the first three characters, and its low 16 bits
    // become the key's second half.
    const WORD number = static_cast<WORD>(ReadNumber(FirstDigit(text + 3)));
    PushKey({type, number});
    AppendLine(CurrentBlock().Network(0).comment, text);
    m_nNetwork = 0;
    m_nLine = 0;
    m_nPendingLineFeeds = 0;
    return -1;
}

int PdStlScanner::OldBlockEnd(const char* text)
{
    if (!m_bFile)
        return StrayCharacter(text);
    // The closing text has to be added before PopKey, while the current network is still one of
    // the block that ends.
    AppendLine(CurrentNetwork().comment, text);
    PopKey();
    return -1;
}

int PdStlScanner::BlockName(const char* text, DWORD area)
{
    const DWORD number = ReadNumber(FirstDigit(text));
    const int token = area == PD_STL_AREA_OB ? OB_NAME : area == PD_STL_AREA_SBR ? SBR_NAME : INT_NAME;
    if (m_bHeader)
    {
        const WORD type = area == PD_STL_AREA_OB    ? kMainProgramType
                          : area == PD_STL_AREA_SBR ? Subroutine
                                                    : InterruptRoutine;
        // Main program names count from 1 and keys from 0: OB1 gets key 0, the same one
        // FindCurrentBlock uses when no block is open.
        const WORD id = static_cast<WORD>(area == PD_STL_AREA_OB ? number - 1 : number);
        PushKey({type, id});
        Block({type, id});
        m_pTokenOperand = nullptr;
        return token;
    }
    // Past the header, a block name is an operand like any other, and its area decides the size.
    const BYTE size = area == PD_STL_AREA_OB    ? PD_DB_SIZE_DWORD
                      : area == PD_STL_AREA_SBR ? PD_DB_SIZE_WORD
                                                : PD_DB_SIZE_BYTE;
    return MakeAddress(text, std::strlen(text), area, size, false, token);
}

StlOperandRecord* PdStlScanner::Place(const char* text, size_t length, std::unique_ptr<StlOperandRecord> pOperand)
{
    // A header has no line to own the operand, so the pool keeps it until the next input is set.
    if (m_bHeader)
    {
        m_operandPool.push_back(std::move(pOperand));
        return m_operandPool.back().get();
    }
    // The line's network stays the current one (and in its place) throughout.
    PdBlkNetwork& network = CurrentNetwork();
    const size_t line = LineIndex();
    // Nothing has set up this line before the operand came. The error is raised before the line is
    // touched below, and the operand is stored all the same.
    if (line >= network.LineCount())
        Error(PD_E_STL_OPERAND, text);
    std::string& lineText = LineText(network, line);
    // The length before the append is where the operand starts: after "NOP " it is 4.
    pOperand->lineOffset = static_cast<DWORD>(lineText.size());
    StlLineElement& element = network.Element(line);
    // Most instructions take one to three operands: room for three costs the allocator no
    // more than room for one; a list kept from the last input brings its own.
    if (element.operands.capacity() == 0)
    {
        if (!m_spareOperandLists.empty())
        {
            element.operands = std::move(m_spareOperandLists.back());
            m_spareOperandLists.pop_back();
        }
        else
            element.operands.reserve(3);
    }
    element.operands.push_back(std::move(pOperand));
    lineText.append(text, length);
    // The list may move its pointers as it grows, but the record stays where it is, so the grammar
    // can hold on to this pointer.
    return element.operands.back().get();
}

// Builds an address operand from its text and places it on the line. With bBit set the text must
// contain a point, and it must end in a zero in either case. A size of 0 asks for the size to be
// read from the letter before the offset.
int PdStlScanner::MakeAddress(const char* text, size_t length, DWORD area, BYTE size, bool bBit, int token)
{
    std::unique_ptr<StlOperandRecord> pAddress = NewOperand();
    StlOperandRecord& address = *pAddress;
    address.kind = StlOperandKind::Address;
    address.area = area;
    if (bBit)
    {
        const char* point = std::strrchr(text, '.');
        const char* digits = point;
        // Walks back from the point to the start of the byte offset: V10.3 gives offset 10 and bit
        // 3.
        while (digits > text && digits[-1] >= '0' && digits[-1] <= '9')
            --digits;
        address.offset = ReadNumber(digits);
        address.bitAddress = true;
        // A byte has the bits 0 to 7: another bit number names no bit, and the line keeps
        // its text with the operand marked.
        const bool bitInByte = point[1] >= '0' && point[1] <= '7' && point[2] == '\0';
        // Exactly one digit from 0 to 7 may follow the point. V10.8 and V10.12 are stored with bit
        // 0 and marked illegal.
        address.bit = bitInByte ? static_cast<BYTE>(point[1] - '0') : 0;
        if (!bitInByte)
        {
            address.illegal = true;
            Error(PD_E_STL_BIT_NUMBER, "Bit number out of range: " + std::string(text));
        }
        // The bit number of the whole area has 32 bits: a byte offset past it names no
        // bit, and the line keeps its text with the operand marked.
        else if (address.offset > LastBitByte)
        {
            // Byte 0x1FFFFFFF times 8 plus 7 is 0xFFFFFFFF, the last 32-bit number; offset
            // 536870912 is the first one refused.
            address.illegal = true;
            Error(PD_E_STL_OPERAND, "Address out of range: " + std::string(text));
        }
    }
    else
    {
        const char* digits = text + length;
        while (digits > text && digits[-1] >= '0' && digits[-1] <= '9')
            --digits;
        address.offset = ReadNumber(digits);
        if (size == 0)
        {
            // The letter before the offset tells the size: B, W or D.
            const char letter = static_cast<char>(digits > text ? digits[-1] | 0x20 : 'b');
            // VW100 has W before its digits and becomes a word at offset 100. Letters other than W
            // and D give a byte.
            size = letter == 'w' ? PD_DB_SIZE_WORD : letter == 'd' ? PD_DB_SIZE_DWORD : PD_DB_SIZE_BYTE;
        }
    }
    address.size = size;
    m_pTokenOperand = Place(text, length, std::move(pAddress));
    return token;
}

int PdStlScanner::MakeLiteral(const char* text, StlOperandRecord literal, int token)
{
    literal.kind = StlOperandKind::Literal;
    m_pTokenOperand = Place(text, std::strlen(text), NewOperand(std::move(literal)));
    return token;
}

int PdStlScanner::MakeSymbol(const char* text, const char* name, BYTE scope, bool bIllegal)
{
    std::unique_ptr<StlOperandRecord> pSymbol = NewOperand();
    StlOperandRecord& symbol = *pSymbol;
    symbol.kind = StlOperandKind::Symbol;
    const size_t length = std::strlen(name);
    // The record gets the cut name, while Place puts the whole text on the line, so nothing of the
    // line is lost.
    symbol.name.assign(name, std::min(length, LongestName));
    symbol.nameCut = length > LongestName;
    symbol.scope = scope;
    symbol.illegal = bIllegal;
    m_pTokenOperand = Place(text, std::strlen(text), std::move(pSymbol));
    // Illegal symbols give the same token, so the grammar can go on and the mark stays in the
    // record.
    return IDENTIFIER;
}

int PdStlScanner::CommentLine(const char* text)
{
    const std::string rest(text + 2);
    // The same comment goes to one of three places: the block's comment in a header, the network's
    // among the title lines, and otherwise the line itself.
    if (m_bHeader)
    {
        AppendLine(CurrentBlock().comment, rest);
        return -1;
    }
    if (m_bTitle)
    {
        AppendLine(CurrentNetwork().comment, rest);
        return COMMENT_LINE;
    }
    PdBlkNetwork& network = CurrentNetwork();
    StlCommentRecord& comment = network.Comment(LineIndex());
    // The column has to be taken before the comment's text is added to the line.
    SetLineComment(comment, PD_STL_COMMENT_LINE, LineText(network, LineIndex()).size());
    comment.text += rest;
    LineText(network, LineIndex()) += text;
    return COMMENT_LINE;
}

int PdStlScanner::Comment(const char* text)
{
    const std::string rest(text + 2);
    if (!m_bTitle && m_nNetwork >= 0 && !m_bHeader)
    {
        PdBlkNetwork& network = CurrentNetwork();
        const size_t line = LineIndex();
        StlCommentRecord& comment = network.Comment(line);
        // An instruction already found on the line decides between the two kinds.
        const BYTE kind =
            network.Element(line).instId >= 0 ? PD_STL_COMMENT_AFTER_INSTRUCTION : PD_STL_COMMENT_AFTER_NOTHING;
        SetLineComment(comment, kind, LineText(network, line).size());
        comment.text += rest;
        LineText(network, line) += text;
        m_pTokenComment = nullptr;
        return COMMENT;
    }
    // Outside the lines, the comment is handed to the grammar by pointer, and Declare and
    // TitleNetwork copy it. Each string has its own allocation, so the pointer holds while the
    // pool grows.
    m_commentPool.push_back(std::make_unique<std::string>(rest));
    m_pTokenComment = m_commentPool.back().get();
    return COMMENT;
}

int PdStlScanner::Title(const char* text)
{
    // The text must contain an equals sign; what follows it is stored.
    AppendLine(CurrentBlock().comment, std::strchr(text, '=') + 1);
    return TITLE;
}

bool PdStlScanner::LookUpMnemonic(const char* word, size_t length, int& instId, int& subId)
{
    // The first word looked up ends the title lines and starts the line count at 0. This happens
    // whether or not the word turns out to be a mnemonic.
    if (m_bTitle)
    {
        m_nLine = 0;
        m_nPendingLineFeeds = 0;
        m_bTitle = false;
    }
    ISigZelServer* pServer = g_pISigServer;
    if (pServer == nullptr)
        return false;
    // The answers are kept while the server's names key holds, taken before the answer; a
    // server without a stamp is asked every time.
    const SigZelNameKey now = SigZelNameKey::Now(pServer, GetACP());
    const bool bKeep = now.stamped;
    if (bKeep)
    {
        if (!m_namesKey.Holds(now))
        {
            m_names.clear();
            m_namesKey = now;
        }
        const std::string_view text(word, length);
        for (const KeptName& kept : m_names)
        {
            if (kept.word == text)
            {
                // Misses are kept as well, so a symbol that is used often is not asked for each
                // time.
                if (!kept.bFound)
                    return false;
                instId = kept.instId;
                subId = kept.subId;
                return true;
            }
        }
    }
    int id = 0;
    int sub = 0;
    const bool bFound = AskMnemonic(pServer, word, length, id, sub);
    if (bKeep)
    {
        // A few words come again and again (the instructions of a program); the list starts
        // again when it is full.
        if (m_names.size() >= KeptNames)
            m_names.clear();
        m_names.push_back({std::string(word, length), bFound, id, sub});
    }
    if (!bFound)
        return false;
    instId = id;
    subId = sub;
    return true;
}

bool PdStlScanner::AskMnemonic(ISigZelServer* pServer, const char* word, size_t size, int& instId, int& subId)
{
    const int length = static_cast<int>(size);
    std::u16string wide(static_cast<size_t>(length) + 1, u'\0');
    const int n = MultiByteToWideChar(CP_ACP, 0, word, length, wide.data(), length + 1);
    if (n <= 0)
        return false;
    // With an explicit length, MultiByteToWideChar adds no terminator. Cutting the string to the
    // converted length makes c_str end in the right place.
    wide.resize(static_cast<size_t>(n));
    int id = 0;
    int sub = 0;
    if (FAILED(pServer->GetIdsByName(&id, &sub, wide.c_str())))
        return false;
    // Id 1001 passes only with a negative sub id, and higher ids are refused as if the name were
    // unknown. The caller's ids are written only after this test.
    if (!(id < 1001 || (id == 1001 && sub < 0)))
        return false;
    instId = id;
    subId = sub;
    return true;
}

bool PdStlScanner::AtStatementStart()
{
    if (m_bHeader)
        return false;
    // The first word after a network's header and its title lines starts its first line.
    if (m_bTitle)
        return true;
    if (CurrentElement().instId >= 0)
        return false;
    const std::string& line = CurrentText();
    // An empty line also counts as a start, because all_of is true for it.
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

int PdStlScanner::Word(const char* text, size_t length)
{
    int keyword = FindKeyword(text);
    // Where a statement starts, an instruction stands: a mnemonic that is also a keyword (the
    // international set's WORD, a double-word OR) is read as the instruction there, and as
    // the keyword everywhere else (a declaration's data type).
    if (keyword >= 0 && g_pISigServer != nullptr && AtStatementStart())
    {
        int id = 0;
        int sub = 0;
        // The server is asked directly, as LookUpMnemonic would end the title lines even for a
        // word that stays a keyword.
        if (AskMnemonic(g_pISigServer, text, length, id, sub))
            keyword = -1;
    }
    if (keyword >= 0)
    {
        switch (keyword)
        {
        case ORGANIZATION_BLOCK:
        case SUBROUTINE_BLOCK:
        case INTERRUPT_BLOCK:
            if (m_bHeader)
            {
                // Header mode stays on, so names and declarations can follow; the first network
                // header ends it and makes network 0.
                m_bTitle = true;
                m_nNetwork = -1;
            }
            else
                SyntaxErrorAtToken(PD_E_STL_SYNTAX);
            break;
        case END_ORGANIZATION_BLOCK:
        case END_SUBROUTINE_BLOCK:
        case END_INTERRUPT_BLOCK:
            if (m_bHeader)
                SyntaxErrorAtToken(PD_E_STL_SYNTAX);
            else
            {
                // The text must go in before the mode changes and PopKey, while the current line
                // still belongs to the block being closed.
                CurrentText().append(text, length);
                m_bHeader = true;
                m_bTitle = true;
                PopKey();
                return keyword;
            }
            break;
        case VAR_INPUT:
            // The section stays set on the block, and Declare gives it to each local that follows.
            CurrentBlock().section = PD_STL_VAR_INPUT;
            break;
        case VAR_IN_OUT:
            CurrentBlock().section = PD_STL_VAR_IN_OUT;
            break;
        case VAR_OUTPUT:
            CurrentBlock().section = PD_STL_VAR_OUTPUT;
            break;
        case TK_VAR:
            CurrentBlock().section = PD_STL_VAR_TEMP;
            break;
        default:
            break;
        }
        AppendInBody(text);
        return keyword;
    }
    int instId = -1;
    int subId = 0;
    if (LookUpMnemonic(text, length, instId, subId))
    {
        // Outside a network's lines the token is returned but nothing is recorded.
        if (InBody())
        {
            StlLineElement& element = CurrentElement();
            element.instId = instId;
            element.subId = subId;
            std::string& lineText = CurrentText();
            // Taken before the append, this is where the mnemonic starts: 2 after two leading
            // blanks.
            element.mnemonicOffset = static_cast<DWORD>(lineText.size());
            lineText.append(text, length);
        }
        return MNEMONIC;
    }
    return MakeSymbol(text, text, 0, false);
}

int PdStlScanner::OperatorWord(const char* text, size_t length, bool& bAsterisk)
{
    int instId = -1;
    int subId = 0;
    // The whole match is tried first, so an operator that starts with an asterisk and is known to
    // the server is not split.
    if (LookUpMnemonic(text, length, instId, subId))
    {
        if (InBody())
        {
            StlLineElement& element = CurrentElement();
            element.instId = instId;
            element.subId = subId;
            std::string& lineText = CurrentText();
            element.mnemonicOffset = static_cast<DWORD>(lineText.size());
            lineText.append(text, length);
        }
        return MNEMONIC;
    }
    if (text[0] == '*')
    {
        // Only the asterisk is taken; the rest is scanned again, so it is echoed only then.
        if (m_pLog != nullptr && m_pLog->size() >= length - 1)
            m_pLog->resize(m_pLog->size() - (length - 1));
        // Tells the caller that just one character of the match was used. With "*VD10", four
        // characters come off the log and are echoed again with the next token.
        bAsterisk = true;
        return '*';
    }
    if (InBody())
    {
        CurrentText().append(text, length);
        // Marks the line alone; the error count and the log do not change.
        CurrentElement().status = PD_E_STL_NO_MNEMONIC;
    }
    return -1;
}

int PdStlScanner::Punctuation(const char* text, int token)
{
    AppendInBody(text);
    return token;
}

int PdStlScanner::Blank(const char* text, size_t length)
{
    if (m_bHeader)
        return -1;
    // Blanks on lines are stored because the offsets of operands and comments count them; in title
    // lines they are only reported.
    if (!m_bTitle)
        CurrentText().append(text, length);
    return BLANK;
}

int PdStlScanner::StrayCharacter(const char* text)
{
    if (m_bHeader)
        return -1;
    return MakeSymbol(text, text, 0, true);
}

StlOperandRecord* PdStlScanner::Indirect(StlOperandRecord* pOperand, bool bAddress)
{
    if (pOperand == nullptr)
        return nullptr;
    // Addressing 2 stands for access through a pointer, while AddressOf sets 1.
    pOperand->addressing = 2;
    // The operand was placed without the sign in front of it, so its start moves back by one: in
    // "NOP *VD10" from 5 to 4. The test keeps the unsigned offset from wrapping below 0.
    if (pOperand->lineOffset > 0)
        --pOperand->lineOffset;
    if (bAddress)
        pOperand->size = PD_DB_SIZE_DWORD;
    return pOperand;
}

StlOperandRecord* PdStlScanner::AddressOf(StlOperandRecord* pOperand, bool bAddress)
{
    if (pOperand == nullptr)
        return nullptr;
    pOperand->addressing = 1;
    if (pOperand->lineOffset > 0)
        --pOperand->lineOffset;
    // Operands in the AI and AQ areas keep the size they were scanned with.
    if (bAddress && pOperand->area != PD_STL_AREA_AI && pOperand->area != PD_STL_AREA_AQ)
        pOperand->size = PD_DB_SIZE_BYTE;
    return pOperand;
}

StlOperandRecord* PdStlScanner::Percent(StlOperandRecord* pOperand)
{
    if (pOperand != nullptr && pOperand->lineOffset > 0)
        --pOperand->lineOffset;
    return pOperand;
}

StlOperandRecord* PdStlScanner::Prefix(StlOperandRecord* pLiteral, BYTE size)
{
    if (pLiteral == nullptr)
        return nullptr;
    // The literal needs more room than the prefix gives. It is returned unchanged after the error,
    // so the grammar can go on.
    if (pLiteral->size > size)
    {
        SyntaxErrorAtToken(PD_E_STL_OPERAND);
        return pLiteral;
    }
    // The start moves back over the prefix: a literal at offset 6 behind two prefix characters
    // gets 4. Taking the smaller value stops the unsigned offset at 0.
    pLiteral->lineOffset -= static_cast<DWORD>(std::min<size_t>(m_nPrefixLength, pLiteral->lineOffset));
    pLiteral->size = size;
    return pLiteral;
}

StlOperandRecord* PdStlScanner::Bind(StlOperandRecord* pSymbol, StlOperandRecord* pValue)
{
    if (pSymbol == nullptr || pValue == nullptr)
        return pSymbol;
    // The value was recorded as an operand of its own: it moves under the symbol.
    auto& operands = CurrentElement().operands;
    // Only the operand recorded last can be taken over. Its record does not move in memory, so
    // pValue stays valid, and the line no longer counts it as an operand of its own.
    if (!operands.empty() && operands.back().get() == pValue)
    {
        pSymbol->attached = std::move(operands.back());
        operands.pop_back();
    }
    else
    {
        // Here something else still owns the value. A record owns its attached value and cannot be
        // copied whole, so the fields that describe the value are copied one by one.
        StlOperandRecord copy;
        copy.kind = pValue->kind;
        copy.size = pValue->size;
        copy.addressing = pValue->addressing;
        copy.area = pValue->area;
        copy.offset = pValue->offset;
        copy.bit = pValue->bit;
        copy.bitAddress = pValue->bitAddress;
        copy.literalType = pValue->literalType;
        copy.value = pValue->value;
        copy.text = pValue->text;
        copy.lineOffset = pValue->lineOffset;
        pSymbol->attached = std::make_unique<StlOperandRecord>(std::move(copy));
    }
    return pSymbol;
}

void PdStlScanner::Declare(StlOperandRecord* pName, int dataType, const std::string* pComment)
{
    PdBlk& block = CurrentBlock();
    PdBlkLocal local;
    // The local takes copies of the name and comment, because the pools behind both pointers are
    // emptied at the next input. Without a name it is still added, with an empty one.
    local.name = pName != nullptr ? pName->name : std::string();
    local.section = block.section;
    local.dataType = dataType;
    if (pComment != nullptr)
        local.comment = *pComment;
    block.AddLocal(std::move(local));
}

void PdStlScanner::NameBlock(StlOperandRecord* pName)
{
    // Replaces the default name from Block; without an operand the default stays.
    if (pName != nullptr)
        CurrentBlock().name = pName->name;
}

void PdStlScanner::TitleNetwork(const std::string* pComment)
{
    if (pComment != nullptr)
        CurrentNetwork().title = *pComment;
}
