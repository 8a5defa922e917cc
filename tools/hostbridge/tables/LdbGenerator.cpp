// LdbGenerator: the local database files of a Dv/PC interface.
#include <Hostbridge/tables/LdbGenerator.h>

#include <Hostbridge/stations/Stations.h>

#include <win/OwnFile.h>

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <ostream>

#include <cstdio>
#include <fstream>

namespace
{

// Writes the connections that run over one node of a station into a local database file, as fixed
// binary records or as text. Generate checks its input and lets CollectConnections fill
// m_connections before it opens the file, because opening empties a file that already exists. It
// then writes a header with the net type and one entry per connection. BuildRecord lays out the
// binary record and notes the kind of address in the connection. TextLines prints from that
// finished record, so BuildRecord has to run first and both output forms carry the same values.
constexpr LONG kTypeConnection = 0x145401;
constexpr LONG kRelConnections = 57;
constexpr LONG kRelVia = 55;
constexpr LONG kRelPartnerModule = 53;
constexpr LONG kRelEndNodes = 108;
constexpr LONG kRelSubnet = 9;
constexpr LONG kSubnetSulvic = 0x145101;
constexpr LONG kSubnetProfibus = 0x145102;
constexpr LONG kSubnetEthernet = 0x145103;
constexpr LONG kAttrVfdName = 0xC2C2;
constexpr LONG kAttrAssociation = 0xC2C1;
constexpr LONG kAttrLocalTsap = 0xC2BD;
constexpr LONG kAttrRemoteTsap = 0xC003;
constexpr LONG kAttrLocation = 0x1B06A;
constexpr LONG kAttrSulvicAddress = 0x89A;
constexpr LONG kAttrProfibusAddress = 0x836;
constexpr LONG kAttrWithIp = 0xFDF;
constexpr LONG kAttrEthernetAddress = 0xB006;

// A null object has type 0, which matches none of the subnet types above, so the callers' switches
// and comparisons need no null test. The host's function is preferred; the object's own field is
// read only when the host table has no such entry.
LONG ObjectType(HSTOBJ object)
{
    if (object == nullptr)
        return 0;
    return HbHost().GetObjectType != nullptr ? HbHost().GetObjectType(object) : object->objType;
}

// A host table without this entry counts as a failed read, just like a negative answer, so callers
// test one result only.
bool ByteAttribute(HSTOBJ object, LONG id, BYTE& value)
{
    return HbHost().GetByteAttribute != nullptr && HbHost().GetByteAttribute(object, id, &value) >= 0;
}

bool ShortAttribute(HSTOBJ object, LONG id, SHORT& value)
{
    return HbHost().GetShortAttribute != nullptr && HbHost().GetShortAttribute(object, id, &value) >= 0;
}

// Replaces as many characters as it inserts, so the record keeps its length as long as offset plus
// size lies inside it. "TCP/IP" put at 34 with size 10 fills bytes 34 to 39 and leaves 40 to 43 as
// they were. A text of the full size has no zero byte after it within its field.
void PutText(std::string& record, size_t offset, size_t size, const std::string& text)
{
    record.replace(offset, std::min(size, text.size()), text.substr(0, size));
}

std::string TrimRight(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// A field of a record up to its first zero byte.
std::string FieldText(const std::string& record, size_t offset, size_t size)
{
    const std::string field = record.substr(offset, size);
    // With no zero byte in the field, find gives npos and substr returns the whole field, which is
    // the case of a name that fills all 32 bytes.
    return field.substr(0, field.find('\0'));
}

std::string Format(const char* format, int a, int b)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

} // namespace

LONG LdbGenerator::Generate(HSTOBJ station, HSTOBJ node, const std::string& path, bool text)
{
    m_station = station;
    m_node = node;
    // CollectConnections only appends, so entries of an earlier run have to go first.
    m_connections.clear();
    if (ObjectType(station) != kTypeDvStation)
        return kLdbNotDvStation;
    // A short file name with an extension, as the database's users expect.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return kLdbBadFileName;
    const size_t slash = path.find_last_of("/\\");
    const size_t start = slash == std::string::npos || slash > dot ? 0 : slash + 1;
    // Counts the characters between the last separator and the last dot. For "c:\x\station1.ldb"
    // the name starts at 5 and the dot is at 13, so the length is 8 and passes; one more character
    // is refused. The length of the extension is not limited here.
    if (dot - start > 8)
        return kLdbBadFileName;
    std::vector<HSTOBJ> subnets;
    // Exactly one subnet is required: the header has room for one net type, and connections are
    // later kept or dropped by comparing with this subnet.
    if (!HbHostLinked(node, kRelSubnet, 0, subnets) || subnets.size() != 1)
        return kLdbHostData;
    m_subnet = subnets.front();
    if (CollectConnections() != 0)
        return kLdbHostData;
    // An empty list is not a failed lookup: the host answered, but no connection runs over this
    // node and subnet. It gets its own code, and no file is created for it.
    if (m_connections.empty())
        return kLdbNoConnection;

    // Never through a link, and only over a regular file of the user's.
    const int fd = ZelOpenOwnFile(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return kLdbCreate;
    // The buffer takes over the descriptor and closes it when it is destroyed, so the returns
    // below need no close of their own.
    __gnu_cxx::stdio_filebuf<char> file(fd, std::ios::out | std::ios::binary);
    std::ostream out(&file);
    std::string stationName;
    std::string nodeName;
    std::string netType;
    if (!HbHostName(station, stationName) || !HbHostName(node, nodeName))
        return kLdbHostData;
    if (NetworkType(netType) != 0)
        return kLdbHeader;
    if (text)
    {
        out << "Qn\r\n\tnode_name = " << nodeName << "\r\n\tnet_type = " << netType << "\r\n";
    }
    else
    {
        // Zero filling supplies the padding between and behind the fields: station name at 0 to
        // 31, net type at 34 to 43, node name at 44 to 75.
        std::string header(kLdbHeaderSize, '\0');
        PutText(header, 0, 32, stationName);
        PutText(header, 34, 10, netType);
        PutText(header, 44, 32, nodeName);
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
    }
    if (!out)
        return kLdbHeader;
    for (LdbConnection& connection : m_connections)
    {
        std::string record;
        // The connection is passed by non-const reference because BuildRecord sets addressKind,
        // which TextLines reads next.
        if (BuildRecord(connection, record) != 0)
            return kLdbHostData;
        if (text)
            out << TextLines(connection, record);
        else
            out.write(record.data(), static_cast<std::streamsize>(record.size()));
        if (!out)
            return kLdbConnection;
    }
    return kLdbWritten;
}

// Keeps the connections that have m_node as a local end and a partner on m_subnet. The partner
// module is looked up before that choice, so a connection lacking one ends the whole collection
// with -1, whichever node it belongs to.
LONG LdbGenerator::CollectConnections()
{
    std::vector<HSTOBJ> connections;
    if (!HbHostLinked(m_station, kRelConnections, kTypeConnection, connections))
        return -1;
    for (HSTOBJ connection : connections)
    {
        std::vector<HSTOBJ> via;
        std::vector<HSTOBJ> modules;
        if (!HbHostLinked(connection, kRelVia, 0, via) || via.empty() ||
            !HbHostLinked(via.front(), kRelPartnerModule, 0, modules) || modules.empty())
            return -1;
        std::vector<HSTOBJ> ends;
        if (!HbHostLinked(connection, kRelEndNodes, 0, ends))
            return -1;
        bool ours = false;
        HSTOBJ partner = nullptr;
        for (HSTOBJ end : ends)
        {
            // An end node that belongs to a Dv/PC station is a local end.
            std::vector<HSTOBJ> owners;
            HbHostLinked(end, 0, kTypeDvStation, owners);
            if (!owners.empty())
            {
                // Once true it stays true, so the order of the end nodes does not matter.
                ours = ours || end == m_node;
                continue;
            }
            partner = end;
        }
        if (!ours)
            continue;
        // A missing partner is an error only for a connection of this node; those of other nodes
        // have been skipped by now.
        if (partner == nullptr)
            return -1;
        std::vector<HSTOBJ> subnets;
        if (!HbHostLinked(partner, kRelSubnet, 0, subnets) || subnets.empty())
            return -1;
        // A partner on another subnet is no error, the connection just belongs to another
        // database. Only the partner's first subnet is compared.
        if (subnets.front() != m_subnet)
            continue;
        LdbConnection entry;
        entry.connection = connection;
        entry.via = via.front();
        entry.partnerModule = modules.front();
        entry.partnerNode = partner;
        entry.partnerSubnet = subnets.front();
        m_connections.push_back(entry);
    }
    return 0;
}

LONG LdbGenerator::NetworkType(std::string& type) const
{
    switch (ObjectType(m_subnet))
    {
    case kSubnetSulvic:
    case kSubnetProfibus:
        type = "PROFIBUS";
        return 0;
    case kSubnetEthernet:
    {
        BYTE ip = 0;
        // An attribute that cannot be read counts as no IP here. BuildRecord is stricter and fails
        // when the partner node lacks the same attribute.
        type = ByteAttribute(m_node, kAttrWithIp, ip) && ip != 0 ? "TCP/IP" : "ETHERNET";
        return 0;
    }
    default:
        return -2;
    }
}

LONG LdbGenerator::BuildRecord(LdbConnection& connection, std::string& record) const
{
    // Bytes that are not set below stay zero. The highest offset written is 121, so kLdbRecordSize
    // has to be larger than that.
    record.assign(kLdbRecordSize, '\0');
    std::string vfd;
    std::string association;
    if (!HbHostText(connection.connection, kAttrVfdName, vfd) ||
        !HbHostText(connection.connection, kAttrAssociation, association))
        return kLdbHostData;
    PutText(record, 0, 32, TrimRight(vfd));
    PutText(record, 34, 32, TrimRight(association));
    SHORT localTsap = 0;
    if (!ShortAttribute(connection.connection, kAttrLocalTsap, localTsap))
        return kLdbHostData;
    record[68] = 0x18;
    record[71] = 2;
    // Only the low byte is stored and byte 73 stays zero, so a value of 0x11 appears as "11.00" in
    // the text form.
    record[72] = static_cast<char>(localTsap & 0xFF);
    record[104] = 12;
    record[106] = 1;
    const LONG subnetType = ObjectType(connection.partnerSubnet);
    if (subnetType == kSubnetSulvic || subnetType == kSubnetProfibus)
    {
        BYTE address = 0;
        if (!ByteAttribute(connection.partnerNode,
                           subnetType == kSubnetSulvic ? kAttrSulvicAddress : kAttrProfibusAddress, address))
            return kLdbHostData;
        // Kinds 0 and 1 share the one-byte address at 110; kinds 2 and 3 below use six and four
        // bytes from the same offset. TextLines picks its format by this number.
        connection.addressKind = subnetType == kSubnetSulvic ? 0 : 1;
        record[110] = static_cast<char>(address);
    }
    else if (subnetType == kSubnetEthernet)
    {
        BYTE ip = 0;
        std::string text;
        if (!ByteAttribute(connection.partnerNode, kAttrWithIp, ip) ||
            !HbHostText(connection.partnerNode, kAttrEthernetAddress, text))
            return kLdbHostData;
        // Starts at zero so that parts the text does not supply have a defined value.
        unsigned n[6] = {};
        if (ip != 0)
        {
            connection.addressKind = 3;
            std::sscanf(text.c_str(), "%u.%u.%u.%u", &n[0], &n[1], &n[2], &n[3]);
            for (int i = 0; i < 4; ++i)
                record[110 + i] = static_cast<char>(n[i] & 0xFF);
        }
        else
        {
            connection.addressKind = 2;
            // The parts are read as hexadecimal here but as decimal in the IP branch: a part "1f"
            // is stored as 31.
            std::sscanf(text.c_str(), "%x.%x.%x.%x.%x.%x", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]);
            for (int i = 0; i < 6; ++i)
                record[110 + i] = static_cast<char>(n[i] & 0xFF);
        }
        record[116] = 1;
    }
    else
    {
        return kLdbHostData;
    }
    BYTE location[16] = {};
    SHORT remoteTsap = 0;
    if (HbHost().GetLongBinaryAttribute == nullptr ||
        HbHost().GetLongBinaryAttribute(connection.partnerModule, kAttrLocation, location, sizeof location) < 0 ||
        !ShortAttribute(connection.connection, kAttrRemoteTsap, remoteTsap))
        return kLdbHostData;
    // Joins four bytes, lowest first, so 04 00 00 00 gives 4. Each byte is widened to DWORD before
    // the shift, since shifting a promoted int by 24 could reach its sign bit. The index may run
    // from 0 to 3, as location holds 16 bytes.
    auto word = [&location](int index)
    {
        return static_cast<DWORD>(location[4 * index]) | (static_cast<DWORD>(location[4 * index + 1]) << 8) |
               (static_cast<DWORD>(location[4 * index + 2]) << 16) |
               (static_cast<DWORD>(location[4 * index + 3]) << 24);
    };
    record[118] = 2;
    record[120] = static_cast<char>(remoteTsap & 0xFF);
    // The second word moves up five bits and the third is added: 1 and 2 give 34, printed as "22"
    // by TextLines. Only the low byte of the sum is kept.
    record[121] = static_cast<char>((word(1) * 32 + word(2)) & 0xFF);
    return 0;
}

std::string LdbGenerator::TextLines(const LdbConnection& connection, const std::string& record)
{
    // The step through BYTE stops sign extension: where char is signed, a stored 0xFE would
    // otherwise become negative and print as "fffffffe".
    const auto byte = [&record](size_t offset) { return static_cast<int>(static_cast<BYTE>(record[offset])); };
    std::string lines = "appl_association\r\n";
    lines += "\tlocal_tsap_hex = " + Format("%02x.%02x", byte(72), byte(73)) + "\r\n";
    lines += "\tremote_tsap_hex = " + Format("%02x.%02x", byte(120), byte(121)) + "\r\n";
    char address[64];
    switch (connection.addressKind)
    {
    case 0:
    case 1:
        std::snprintf(address, sizeof address, "%d", byte(110));
        break;
    case 2:
        std::snprintf(address, sizeof address, "%02x.%02x.%02x.%02x.%02x.%02x", byte(110), byte(111), byte(112),
                      byte(113), byte(114), byte(115));
        break;
    // Covers kind 3, the IP address, whose four parts are printed in decimal.
    default:
        std::snprintf(address, sizeof address, "%d.%d.%d.%d", byte(110), byte(111), byte(112), byte(113));
        break;
    }
    lines += std::string("\tremote_l2_addr = ") + address + "\r\n";
    lines += "\tvfd_name = " + FieldText(record, 0, 32) + "\r\n";
    lines += "\tappl_asso_name = " + FieldText(record, 34, 32) + "\r\n";
    return lines;
}
