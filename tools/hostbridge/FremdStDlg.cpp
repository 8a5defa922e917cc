// FremdStDlg: the interfaces page's model.
#include "Hostbridge/FremdStDlg.h"

#include "Hostbridge/HbReporter.h"
#include "Hostbridge/LdbGenerator.h"
#include "Hostbridge/NamedTableElement.h"
#include "Hostbridge/Stations.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace
{

// Builds the list of a station's interfaces from the host's object links and starts the address
// database output for one of them. Refresh must run first, since GenerateDatabase picks its node
// by the index of a row that Refresh made. The host is reached through a table of callbacks, some
// of which are tested for null before use.
constexpr UINT kPageInterfacesPageTemplate = 100;
constexpr LONG kPageRelNodes = 10;
constexpr LONG kPageRelSubnet = 9;
constexpr LONG kPageTypePtpNode = 0x145204;
constexpr LONG kPageTypeEthernetNode = 0x145203;
constexpr LONG kPageAttrAddressText = 45062;
constexpr LONG kPageAttrPtpNumber = 1401;
constexpr LONG kPageAttrWithIp = 4063;
constexpr const char* kPageNotNetworked = "--- nicht vernetzt ---";
constexpr const char* kPageEthernetIp = "Ethernet/IP Schnittstelle";

std::string PageTypeName(LONG type)
{
    if (HbHost().GetTypeName == nullptr)
        return std::string();
    BSTR name = nullptr;
    std::string text;
    // Results from 0 up are successes. The string is freed on either path, and SysFreeString
    // accepts the null left by a failed call.
    if (HbHost().GetTypeName(type, &name) >= 0)
        text = ZelBytesFromBstr(name, CP_ACP);
    SysFreeString(name);
    return text;
}

bool PageByteOf(HSTOBJ object, LONG id, BYTE& value)
{
    return HbHost().GetByteAttribute != nullptr && HbHost().GetByteAttribute(object, id, &value) >= 0;
}

} // namespace

FremdStDlg::FremdStDlg(NamedTableElement& station, HSTOBJ stationHandle, std::string objectPath, LONG verbFlags)
    : CMyDialogPage(kPageInterfacesPageTemplate, 0), m_station(station), m_handle(stationHandle),
      m_path(std::move(objectPath)), m_flags(verbFlags)
{
}

LONG FremdStDlg::Refresh()
{
    m_highestPtp = 0;
    // The old rows go before anything can fail, so after a result of -1 the list is empty rather
    // than stale.
    m_rows.clear();
    if (m_station.LoadLinkStore() != 0 || HbHost().ObjectArrayCreate == nullptr)
        return -1;
    HSTARRAY array = HbHost().ObjectArrayCreate();
    std::vector<HSTOBJ> nodes;
    const bool read = m_station.GetLinkedObjects(kPageRelNodes, 0, array) == 0;
    if (read)
    {
        // The handles are copied out so that the host's array can be deleted at once, on success
        // and failure alike; the loop over the nodes then no longer needs it.
        for (LONG i = 0; i < HbHost().ObjectArraySize(array); ++i)
            nodes.push_back(HbHost().ObjectArrayGetAt(array, i));
    }
    HbHost().ObjectArrayDelete(array);
    if (!read)
        return -1;
    for (HSTOBJ node : nodes)
    {
        Row row;
        row.node = node;
        HbHostName(node, row.name);
        row.type = PageTypeName(node->objType);
        HbHostText(node, kPageAttrAddressText, row.address);
        BYTE number = 0;
        // Keeps the highest number among the point-to-point nodes: 3, 7 and 5 give 7. Without such
        // a node it stays 0.
        if (node->objType == kPageTypePtpNode && PageByteOf(node, kPageAttrPtpNumber, number))
            m_highestPtp = std::max(m_highestPtp, number);
        BYTE ip = 0;
        if (node->objType == kPageTypeEthernetNode && PageByteOf(node, kPageAttrWithIp, ip) && ip != 0)
            row.type = kPageEthernetIp;
        std::vector<HSTOBJ> subnets;
        // Only the first subnet is shown. The order of the tests matters: front() is reached only
        // when the list is not empty, and any failure gives the text for a node without a network.
        if (!HbHostLinked(node, kPageRelSubnet, 0, subnets) || subnets.empty() || !HbHostName(subnets.front(), row.subnet))
            row.subnet = kPageNotNetworked;
        m_rows.push_back(row);
    }
    return 0;
}

bool FremdStDlg::OffersDatabase() const
{
    return m_handle != nullptr && m_handle->objType == kTypeDvStation;
}

LONG FremdStDlg::GenerateDatabase(size_t row, const std::string& path)
{
    // 0 is also the answer when nothing was generated, for a row out of range or a station of
    // another type. OffersDatabase also ensures that m_handle is not null below.
    if (row >= m_rows.size() || !OffersDatabase())
        return 0;
    std::string upper = path;
    // Upper case makes the search for .TXT ignore case, so "out.txt" selects the text form. The
    // unsigned char keeps bytes above 127 valid for toupper.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    LdbGenerator generator;
    const LONG result = generator.Generate(m_handle, m_rows[row].node, path, upper.find(".TXT") != std::string::npos);
    // Results 1, 2 and 3 become messages 1854, 1855 and 1856; any other failure, such as -1,
    // becomes 1857. The message number is returned even if the host has no LogError.
    const LONG message = result == 0 ? 0 : result == 1 ? 1854 : result == 2 ? 1855 : result == 3 ? 1856 : 1857;
    if (message != 0 && HbHost().LogError != nullptr)
        HbHost().LogError(kHbOwnCatalogue, message, 0, 3, nullptr, 0);
    return message;
}

// Numbers start at 1 and gaps are filled: with "X(1)" and "X(3)" in the list, type "X" gives
// "X(2)".
std::string FremdStDlg::NewNodeName(const std::string& typeName, const std::vector<std::string>& names)
{
    char name[512];
    for (int n = 1;; ++n)
    {
        std::snprintf(name, sizeof name, "%s(%d)", typeName.c_str(), n);
        if (std::find(names.begin(), names.end(), name) == names.end())
            return name;
    }
}
