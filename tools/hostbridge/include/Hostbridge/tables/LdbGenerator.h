// LdbGenerator: writes the local database of one interface (node) of a Dv/PC station: the
// node's connections to partners on its subnet, as fixed records (".ldb") or as text.
#pragma once

#include <Hostbridge/host/HostApi.h>

#include <string>
#include <vector>

// Result codes of Generate.
inline constexpr LONG kLdbWritten = 0;
inline constexpr LONG kLdbNoConnection = 1;
inline constexpr LONG kLdbNotDvStation = 2;
inline constexpr LONG kLdbBadFileName = 3;
inline constexpr LONG kLdbHostData = -1;
inline constexpr LONG kLdbCreate = -2;
inline constexpr LONG kLdbHeader = -3;
inline constexpr LONG kLdbConnection = -4;

inline constexpr size_t kLdbHeaderSize = 78;
inline constexpr size_t kLdbRecordSize = 196;

class LdbGenerator final
{
public:
    LONG Generate(HSTOBJ station, HSTOBJ node, const std::string& path, bool text);

private:
    struct LdbConnection
    {
        HSTOBJ connection = nullptr;
        HSTOBJ via = nullptr;
        HSTOBJ partnerModule = nullptr;
        HSTOBJ partnerNode = nullptr;
        HSTOBJ partnerSubnet = nullptr;
        int addressKind = 0; // 0 Sulvic, 1 PROFIBUS, 2 Ethernet MAC, 3 Ethernet IP
    };

    LONG CollectConnections();
    LONG NetworkType(std::string& type) const;
    // The connection's record; kLdbHostData when the host cannot give its data.
    LONG BuildRecord(LdbConnection& connection, std::string& record) const;
    static std::string TextLines(const LdbConnection& connection, const std::string& record);

    HSTOBJ m_station = nullptr;
    HSTOBJ m_node = nullptr;
    HSTOBJ m_subnet = nullptr;
    std::vector<LdbConnection> m_connections;
};
