// NamedTableElement: attributes of a table element, their host reads and writes and the
// element's stored record.
#include <Hostbridge/tables/NamedTableElement.h>

#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/host/HbRegistryText.h>
#include <Hostbridge/shelves/LinkFile.h>
#include <Hostbridge/tables/TableObject.h>

#include <cstdio>

namespace
{

// The byte attribute that names the transmission rate, and the key of the bus parameters.
constexpr LONG kAttrBusRate = 0x89C;
constexpr const char* kBusParameterKey = "Software\\Halvren\\VERRICK\\2.0\\ObjectManagers\\NTOBJX\\NETZE\\Sulvic";

// Handles both directions for each attribute type; the map's value type decides what an entry
// holds. The stream has the count, then id and attribute in turn, and this function writes no mark
// telling which table it is, so reader and writer must call it in the same order.
template <typename Map> void SerializeTable(HbArchive& ar, Map& table)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD>(table.size()));
        for (auto& [id, attribute] : table)
        {
            ar.WriteLong(id);
            HbSerializeAttribute(ar, attribute);
        }
        return;
    }
    // Loading replaces the table, so no attribute from before the load survives.
    table.clear();
    // An entry is at least the key, the descriptor's id, an empty name, five flags, five
    // values (empty texts for a text attribute), the extra word and an empty format.
    const DWORD count = ar.ReadCount(4 + 4 + 1 + 10 + 5 + 4 + 1);
    // The sizes added above come to 29 bytes, and the sum has to be adjusted whenever the stored
    // form of an attribute changes.
    for (DWORD i = 0; i < count; ++i)
    {
        const LONG id = ar.ReadLong();
        // Created anew for each entry, so nothing of the previous attribute carries over.
        typename Map::mapped_type attribute;
        HbSerializeAttribute(ar, attribute);
        // An id that occurs twice keeps its last entry, and the table then ends up smaller than
        // the count.
        table[id] = attribute;
    }
}

void SerializeExchange(HbArchive& ar, std::vector<CExchangeEntry>& list)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD>(list.size()));
        for (CExchangeEntry& entry : list)
            entry.Serialize(ar);
        return;
    }
    // All entries are created first and then fill themselves in stream order, so the old content
    // of the list is dropped as a whole.
    list.assign(ar.ReadCount(16), CExchangeEntry{});
    for (CExchangeEntry& entry : list)
        entry.Serialize(ar);
}

void SerializeRouting(HbArchive& ar, std::vector<CRoutingTableEntry>& list)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD>(list.size()));
        for (CRoutingTableEntry& entry : list)
            entry.Serialize(ar);
        return;
    }
    // 20 is the stored size of one entry: five words of four bytes, since two of the words are
    // left out of the stream.
    list.assign(ar.ReadCount(20), CRoutingTableEntry{});
    for (CRoutingTableEntry& entry : list)
        entry.Serialize(ar);
}

std::string FormatNumber(const std::string& format, long value)
{
    // The caller's format names one number; anything else is printed plainly.
    char text[256] = {};
    // The format is used only if it holds exactly one percent sign and none of the listed letters
    // or the star. The search covers the whole format, not just the part behind the percent sign:
    // "Nr. %ld" with 5 gives "Nr. 5", but "Slot %ld" gives "5" because of its S.
    const bool single = format.find('%') != std::string::npos && format.find('%') == format.rfind('%') &&
                        format.find_first_of("sSnp*") == std::string::npos;
    if (single)
        std::snprintf(text, sizeof text, format.c_str(), value);
    else
        std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

// Puts the value in place of the first "%s" by joining strings, so percent signs in the value have
// no effect. "Typ: %s" with "A" gives "Typ: A". A format without "%s" is returned as it is, and
// only an empty one yields the value itself.
std::string FormatText(const std::string& format, const std::string& value)
{
    const auto at = format.find("%s");
    if (at == std::string::npos)
        return format.empty() ? value : format;
    return format.substr(0, at) + value + format.substr(at + 2);
}

} // namespace

// One loop serves both directions, which keeps the order of the words the same for reading and
// writing.
void CExchangeEntry::Serialize(HbArchive& ar)
{
    for (LONG& word : words)
    {
        if (ar.IsStoring())
            ar.WriteLong(word);
        else
            word = ar.ReadLong();
    }
}

void CRoutingTableEntry::Serialize(HbArchive& ar)
{
    // Words 3 and 6 (indices 2 and 5) are not stored.
    constexpr int kStored[] = {0, 1, 3, 4, 6};
    if (ar.IsStoring())
    {
        for (int index : kStored)
            ar.WriteLong(words[index]);
        return;
    }
    *this = CRoutingTableEntry{};
    // The reset above matters for indices 2 and 5: the stream has nothing for them, so they must
    // not keep values from before the load.
    for (int index : kStored)
        words[index] = ar.ReadLong();
}

// Returned by reference so that callers can advance or set the counter, as the TableElement
// constructor does. It is shared by all elements of the process and starts at 1.
LONG& HbNextElementId()
{
    static LONG next = 1;
    return next;
}

int& HbDocumentKind()
{
    static int kind = 1;
    return kind;
}

TableElement::TableElement()
{
    // The first element gets 1, the next 2. Serialize and CopyValues overwrite this number with
    // the stored or copied one, and neither changes the counter.
    m_identity[1] = HbNextElementId()++;
}

void TableElement::Serialize(HbArchive& ar)
{
    for (LONG& word : m_identity)
    {
        if (ar.IsStoring())
            ar.WriteLong(word);
        else
            word = ar.ReadLong();
    }
}

NamedTableElement::NamedTableElement() = default;

// Gives the link list back to the file it came from. That file therefore has to outlive each
// element that still holds a list.
NamedTableElement::~NamedTableElement()
{
    if (m_pLinks)
    {
        // Fetched before the move, because m_pLinks must not be used once its content has been
        // handed over.
        CLinkFile* file = m_pLinks->File();
        file->ReleaseList(std::move(m_pLinks), false);
    }
}

// The schema follows the global document kind, not the element, so the kind has to be set before
// an element is stored.
UINT NamedTableElement::Schema() const
{
    return HbDocumentKind() > 0 ? 3 : 1;
}

void NamedTableElement::Serialize(HbArchive& ar)
{
    // When storing, the element's own schema decides; when loading, the one found in the archive.
    // Schema 1 has no link block, no reserved words and no routing table. Both sides must come to
    // the same answer, or the reads below start at the wrong place.
    const bool withBlock = ar.IsStoring() ? Schema() != 1 : ar.LoadedSchema() != 1;
    TableElement::Serialize(ar);
    if (ar.IsStoring())
    {
        if (withBlock)
        {
            ar.WriteDword(m_linkBlock);
            ar.WriteDword(0);
            for (LONG word : m_reserved)
                ar.WriteLong(word);
        }
    }
    else
    {
        if (withBlock)
        {
            m_linkBlock = ar.ReadDword();
            // Reads past the zero stored after the link block; the value is dropped, but the
            // position has to move on.
            ar.ReadDword();
            for (LONG& word : m_reserved)
                word = ar.ReadLong();
        }
    }
    // The order from here on is the file format. The timestamps come after the two exchange lists,
    // away from the other attribute tables, and moving any of these calls would make existing
    // records unreadable.
    SerializeTable(ar, m_longs);
    SerializeTable(ar, m_bytes);
    SerializeTable(ar, m_strings);
    SerializeTable(ar, m_shorts);
    SerializeExchange(ar, m_exchange[0]);
    SerializeExchange(ar, m_exchange[1]);
    SerializeTable(ar, m_timestamps);
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD>(m_words.size()));
        for (LONG word : m_words)
            ar.WriteLong(word);
    }
    else
    {
        m_words.assign(ar.ReadCount(4), 0);
        for (LONG& word : m_words)
            word = ar.ReadLong();
    }
    // Last in the record and only with the block. After loading schema 1, m_routing keeps what it
    // held before, as do m_linkBlock and m_reserved.
    if (withBlock)
        SerializeRouting(ar, m_routing);
}

// Gives an element its basic attributes. The constructor does not do this, so a new element has
// empty tables until it is declared, loaded or filled by CopyValues.
void NamedTableElement::DeclareAttributes()
{
    // Taken once so that creation time and last change start out equal.
    const auto now = static_cast<LONG>(std::time(nullptr));
    DeclareString(HbStringAttribute::Declare(kAttrObjName, "ObjName", true, "NewName"));
    DeclareString(HbStringAttribute::Declare(kAttrObjectTypeName, "ObjectTypeName", true, "NewType"));
    DeclareTimestamp(HbTimestampAttribute::Declare(kAttrCreationTime, "creation  time", true, now, now, now));
    DeclareTimestamp(HbTimestampAttribute::Declare(kAttrLastModified, "last modified", true, now, now, now));
    DeclareString(HbStringAttribute::Declare(kAttrCreator, "ObjectCreator", true, ""));
    DeclareString(HbStringAttribute::Declare(kAttrComment, "Comment", true, ""));
    DeclareLong(HbLongAttribute::Declare(kAttrTag, "Tag", true, 1, 0, 0x7FFFFFFF, true));
    DeclareLong(HbLongAttribute::Declare(kAttrVersion, "Version", true, 3, 0, 0x7FFFFFFF, true));
    DeclareLong(HbLongAttribute::Declare(kAttrSize, "Groesse", true, kHbBaseSize, 0, 0x7FFFFFFF, true));
    DeclareLong(HbLongAttribute::Declare(kAttrApiFlags, "HST API Kennungen", true, 0, 0, 0x7FFFFFFF, true));
    DeclareByte(HbByteAttribute::Declare(kAttrChangeEnable, "Aenderungsfreigabe", true, 1, 0, 1, true));
}

LONG NamedTableElement::GetLongAttribute(LONG id, LONG& value)
{
    const auto found = m_longs.find(id);
    if (found == m_longs.end())
        return kHbNoAttribute;
    value = found->second.current;
    // The size is worked out at each read and not stored. Four strings, two timestamps, four longs
    // and one byte attribute give 64 * 10 + 52 = 692, to which the stored value is added. The
    // routing table and m_words do not count.
    if (id == kAttrSize)
    {
        value = static_cast<LONG>(64 * (m_strings.size() + m_timestamps.size() + m_longs.size()) +
                                  20 * (m_exchange[0].size() + m_exchange[1].size()) + 56 * m_shorts.size() +
                                  52 * m_bytes.size()) +
                found->second.current;
    }
    return 0;
}

// A declared attribute wins. Without one, three ids can still be answered from the registry,
// through the rate stored in the byte attribute kAttrBusRate; the other ids end in kHbNoAttribute.
LONG NamedTableElement::GetShortAttribute(LONG id, SHORT& value)
{
    const auto found = m_shorts.find(id);
    if (found != m_shorts.end())
    {
        value = found->second.current;
        return 0;
    }
    // The bus parameters of the transmission rate the element names.
    BYTE rate = 0;
    if (GetByteAttribute(kAttrBusRate, rate) != 0)
        return kHbNoAttribute;
    std::string text;
    // The value names count from zero while the rate counts from one: rate 3 reads "BAUDRATE2".
    if (!ReadRegistryText(kBusParameterKey, "BUSPARAMETER", "BAUDRATE" + std::to_string(static_cast<int>(rate) - 1),
                          text, true))
        return kHbNoAttribute;
    int numbers[10] = {};
    // All ten numbers have to be there; a shorter list is treated as no attribute, so no number is
    // taken from a partly read text.
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &numbers[0], &numbers[1], &numbers[2], &numbers[3],
                    &numbers[4], &numbers[5], &numbers[6], &numbers[7], &numbers[8], &numbers[9]) != 10)
        return kHbNoAttribute;
    // The ids run against the order of the list: from "1,2,3,4,5,6,7,8,9,10", 0x8AD gives 4, 0x8AE
    // gives 3 and 0x8AF gives 2.
    switch (id)
    {
    case 0x8AD:
        value = static_cast<SHORT>(numbers[3]);
        return 0;
    case 0x8AE:
        value = static_cast<SHORT>(numbers[2]);
        return 0;
    case 0x8AF:
        value = static_cast<SHORT>(numbers[1]);
        return 0;
    default:
        return kHbNoAttribute;
    }
}

// Leaves value alone when the id is missing, so a caller's preset survives.
LONG NamedTableElement::GetByteAttribute(LONG id, BYTE& value)
{
    const auto found = m_bytes.find(id);
    if (found == m_bytes.end())
        return kHbNoAttribute;
    value = found->second.current;
    return 0;
}

LONG NamedTableElement::GetStringAttribute(LONG id, std::string& text)
{
    const auto found = m_strings.find(id);
    if (found == m_strings.end())
        return kHbNoAttribute;
    const HbStringAttribute& a = found->second;
    if (a.derived == 0)
    {
        text = a.current;
        return 0;
    }
    // A derived text formats another attribute of the element.
    BYTE byteValue = 0;
    LONG longValue = 0;
    std::string other;
    // The source is looked for among the bytes, then the longs, then the strings. A string source
    // must be another attribute and not derived itself, which rules out endless chains. Its
    // presence is tested before operator[], which would otherwise add an empty entry.
    if (GetByteAttribute(a.extra, byteValue) == 0)
        text = FormatNumber(a.format, byteValue);
    else if (GetLongAttribute(a.extra, longValue) == 0)
        text = FormatNumber(a.format, longValue);
    else if (a.extra != id && m_strings.count(a.extra) != 0 && m_strings[a.extra].derived == 0)
        text = FormatText(a.format, m_strings[a.extra].current);
    else
        text.clear();
    // A derived text whose source is missing still counts as success, with an empty text.
    return 0;
}

LONG NamedTableElement::GetTimestampAttribute(LONG id, BYTE out[6])
{
    const auto found = m_timestamps.find(id);
    if (found == m_timestamps.end())
        return kHbNoAttribute;
    HbTimeToHost(static_cast<std::time_t>(found->second.current), out);
    return 0;
}

// The first table that holds the id decides, in the order longs, bytes, shorts, strings. It
// formats the stored values: kAttrSize appears without the computed part, and a derived text is
// not built. Timestamps are not searched and give kHbNoAttribute.
LONG NamedTableElement::GetFormatStringAttribute(LONG id, const std::string& format, std::string& result)
{
    std::string text;
    if (const auto l = m_longs.find(id); l != m_longs.end())
        text = FormatNumber(format, l->second.current);
    else if (const auto b = m_bytes.find(id); b != m_bytes.end())
        text = FormatNumber(format, b->second.current);
    else if (const auto s = m_shorts.find(id); s != m_shorts.end())
        text = FormatNumber(format, s->second.current);
    else if (const auto t = m_strings.find(id); t != m_strings.end())
        text = FormatText(format, t->second.current);
    else
        return kHbNoAttribute;
    // An empty outcome is reported as -1, and the caller's result stays unchanged.
    if (text.empty())
        return -1;
    result = text;
    return 0;
}

LONG NamedTableElement::SetStringAttribute(LONG id, const std::string& text, LONG force)
{
    // The check runs in any case, even when force is 1; force only overrides its answer. Values of
    // force other than 1 do not override. A refusal by the attribute's own Write below cannot be
    // forced.
    if (WriteCheckString(id, text, force) != 0 && force != 1)
        return kHbRefused;
    const auto found = m_strings.find(id);
    if (found == m_strings.end())
        return kHbNoAttribute;
    if (const LONG refused = found->second.Write(text); refused != 0)
        return refused;
    return 0;
}

LONG NamedTableElement::SetLongAttribute(LONG id, LONG value, LONG force)
{
    if (CheckChangeEnabled() != 0 && force != 1)
        return kHbRefused;
    const auto found = m_longs.find(id);
    if (found == m_longs.end())
        return kHbNoAttribute;
    if (const LONG refused = found->second.Write(value); refused != 0)
        return refused;
    // Writing the value that is already there succeeds without calling the hook, so the hook runs
    // only for real changes.
    if (found->second.changed == 0)
        return 0;
    // The hook finds the new value already stored. A negative answer becomes kHbRefused; zero and
    // positive ones go to the caller as they are.
    const LONG hook = AfterWriteLong(id, value, force);
    return hook < 0 ? kHbRefused : hook;
}

LONG NamedTableElement::SetShortAttribute(LONG id, SHORT value, LONG force)
{
    if (CheckChangeEnabled() != 0 && force != 1)
        return kHbRefused;
    const auto found = m_shorts.find(id);
    if (found == m_shorts.end())
        return kHbNoAttribute;
    // Short and byte attributes have no hook after the write, unlike the long ones, so the answer
    // of Write is the final one.
    return found->second.Write(value);
}

LONG NamedTableElement::SetByteAttribute(LONG id, BYTE value, LONG force)
{
    if (CheckChangeEnabled() != 0 && force != 1)
        return kHbRefused;
    const auto found = m_bytes.find(id);
    if (found == m_bytes.end())
        return kHbNoAttribute;
    return found->second.Write(value);
}

LONG NamedTableElement::SetTimestampAttribute(LONG id, const BYTE in[6])
{
    // There is no force argument here, so a locked element refuses new timestamps in every case.
    if (CheckChangeEnabled() != 0)
        return kHbRefused;
    const auto found = m_timestamps.find(id);
    if (found == m_timestamps.end())
        return kHbNoAttribute;
    return found->second.Write(static_cast<LONG>(HbTimeFromHost(in)));
}

namespace
{

// Goes back to the default through Write, which may refuse it. The set mark is cleared first, so
// whatever Write does to the marks comes last.
template <typename Map> LONG ResetIn(Map& table, LONG id)
{
    const auto found = table.find(id);
    if (found == table.end())
        return kHbNoAttribute;
    found->second.set = 0;
    return found->second.Write(found->second.defaultValue);
}

template <typename Map, typename T> LONG InitIn(Map& table, LONG id, const T& value)
{
    const auto found = table.find(id);
    if (found == table.end())
        return kHbNoAttribute;
    auto& a = found->second;
    // Tested before anything is assigned, so a refused value leaves the attribute as it was.
    if (!a.InRange(value))
        return kHbOutOfRange;
    // The value becomes the default too and bypasses Write, so the attribute looks untouched.
    // After an init with 5 and a write of 9, a reset returns to 5.
    a.current = a.previous = a.defaultValue = value;
    a.modified = 0;
    a.set = 0;
    return 0;
}

} // namespace

// The reset and init methods do not ask CheckChangeEnabled, so they also work on an element whose
// setters refuse.
LONG NamedTableElement::ResetLongAttribute(LONG id)
{
    return ResetIn(m_longs, id);
}

LONG NamedTableElement::ResetShortAttribute(LONG id)
{
    return ResetIn(m_shorts, id);
}

LONG NamedTableElement::ResetByteAttribute(LONG id)
{
    return ResetIn(m_bytes, id);
}

LONG NamedTableElement::ResetStringAttribute(LONG id)
{
    return ResetIn(m_strings, id);
}

LONG NamedTableElement::InitLongAttribute(LONG id, LONG value)
{
    return InitIn(m_longs, id, value);
}

LONG NamedTableElement::InitByteAttribute(LONG id, BYTE value)
{
    return InitIn(m_bytes, id, value);
}

// Does the same as InitIn but without a range test, so a declared text attribute takes any text.
LONG NamedTableElement::InitStringAttribute(LONG id, const std::string& text)
{
    const auto found = m_strings.find(id);
    if (found == m_strings.end())
        return kHbNoAttribute;
    auto& a = found->second;
    a.current = a.previous = a.defaultValue = text;
    a.modified = 0;
    a.set = 0;
    return 0;
}

void NamedTableElement::MergeAttributes(NamedTableElement& source, NamedTableElement& destination)
{
    auto merge = [](auto& from, auto& to)
    {
        // Tables of equal size are taken to match already; their ids are not compared.
        if (from.size() == to.size())
            return;
        // emplace leaves existing entries alone, so the destination keeps its own values and gains
        // only what it lacks: with ids 1, 2, 3 in the source and 1, 2 in the destination, just 3
        // is added.
        for (const auto& [id, attribute] : from)
            to.emplace(id, attribute);
    };
    merge(source.m_longs, destination.m_longs);
    merge(source.m_bytes, destination.m_bytes);
    merge(source.m_strings, destination.m_strings);
    merge(source.m_shorts, destination.m_shorts);
    merge(source.m_timestamps, destination.m_timestamps);
    for (int i = 0; i < 2; ++i)
    {
        // Exchange lists have no ids to merge by, so a list of another length is replaced as a
        // whole.
        if (source.m_exchange[i].size() != destination.m_exchange[i].size())
            destination.m_exchange[i] = source.m_exchange[i];
    }
    // The version is the one value carried over even where the destination has its own. Force is 1
    // so that a locked element takes it as well.
    LONG version = 0;
    if (source.GetLongAttribute(kAttrVersion, version) == 0)
        destination.SetLongAttribute(kAttrVersion, version, 1);
}

// Copies the content, including identity and parent, but not m_pTable, m_pRecord, m_pLinks or
// m_flags. The copy is thus bound to no table or record, and the link list keeps its single owner.
void NamedTableElement::CopyValues(const NamedTableElement& source)
{
    std::copy(std::begin(source.m_identity), std::end(source.m_identity), m_identity);
    m_changeEnable = source.m_changeEnable;
    m_pParent = source.m_pParent;
    m_shelfKind = source.m_shelfKind;
    m_linkBlock = source.m_linkBlock;
    std::copy(std::begin(source.m_reserved), std::end(source.m_reserved), m_reserved);
    m_longs = source.m_longs;
    m_bytes = source.m_bytes;
    m_strings = source.m_strings;
    m_shorts = source.m_shorts;
    m_timestamps = source.m_timestamps;
    m_exchange[0] = source.m_exchange[0];
    m_exchange[1] = source.m_exchange[1];
    m_routing = source.m_routing;
    m_words = source.m_words;
}

std::unique_ptr<NamedTableElement> NamedTableElement::CreateSame() const
{
    return std::make_unique<NamedTableElement>();
}

// CreateSame supplies an element without attributes and CopyValues fills it. The copy carries the
// identity of the source, not the number drawn by its constructor.
std::unique_ptr<NamedTableElement> NamedTableElement::Clone() const
{
    std::unique_ptr<NamedTableElement> copy = CreateSame();
    copy->CopyValues(*this);
    return copy;
}

// A missing name attribute and an empty name look the same to the caller.
std::string NamedTableElement::GetName()
{
    std::string name;
    if (GetStringAttribute(kAttrObjName, name) != 0)
        return std::string();
    return name;
}

// Returns 0 both when unique names are not demanded and when the table rejects the name. An
// element outside a table has nothing to clash with and gets 1.
LONG NamedTableElement::IsNameUnique()
{
    if (!NamesMustBeUnique())
        return 0;
    if (m_pTable == nullptr)
        return 1;
    return m_pTable->IsNameAcceptable(this, kAttrObjName, GetName()) ? 1 : 0;
}

// Skips the name rules and the write check that SetName goes through, and does nothing if the name
// attribute is not declared.
void NamedTableElement::SetNameDirect(const std::string& name)
{
    const auto found = m_strings.find(kAttrObjName);
    if (found != m_strings.end())
        found->second.Write(name);
}

// Where names must be unique, the form of the name is tested before the table is asked; both
// refusals return 782. Without a table only the form counts. The write itself uses force 0, so the
// write check still applies.
LONG NamedTableElement::SetName(const std::string& name)
{
    if (NamesMustBeUnique() && !HbIsFolderName(name))
        return 782;
    if (NamesMustBeUnique() && m_pTable != nullptr && !m_pTable->IsNameAcceptable(this, kAttrObjName, name))
        return 782;
    return SetStringAttribute(kAttrObjName, name, 0);
}

void NamedTableElement::SetMovedMark(bool on)
{
    LONG value = 0;
    // Elements without the flags attribute get it declared here, because SetLongAttribute below
    // can write only to a declared one.
    if (GetLongAttribute(kAttrApiFlags, value) != 0)
    {
        DeclareLong(HbLongAttribute::Declare(kAttrApiFlags, "HST API Kennungen", true, 0, 0, 0x7FFFFFFF, true));
        value = 0;
    }
    // Switching on keeps the flags already set, 0x03 becoming 0x43; switching off stores 0. Force
    // 1 lets the mark through on a locked element.
    SetLongAttribute(kAttrApiFlags, on ? (value | 0x40) : 0, 1);
}

void NamedTableElement::SetEditMode(bool on)
{
    if (on)
    {
        // The record counts as changed from the moment editing starts, not from the first write,
        // and leaving edit mode does not take the mark back.
        if (m_pRecord != nullptr)
            m_pRecord->m_flags |= kHbRecordChanged;
        BYTE enable = 1;
        // Without the attribute, m_changeEnable keeps its former value.
        if (GetByteAttribute(kAttrChangeEnable, enable) == 0)
            m_changeEnable = enable;
    }
    m_flags = on ? (m_flags | 1) : (m_flags & ~1u);
}
