// FremdStDlg: the interfaces page's model.
#include <Hostbridge/sheets/FremdStDlg.h>

#include <Hostbridge/shelves/HbObjectSet.h>
#include <Hostbridge/host/HbReporter.h>
#include <Hostbridge/host/HbStartup.h>
#include <Hostbridge/host/HbTrace.h>
#include <Hostbridge/tables/LdbGenerator.h>
#include <Hostbridge/tables/NamedTableElement.h>
#include <Hostbridge/stations/Stations.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace
{

constexpr UINT kPageInterfacesPageTemplate = 100;
constexpr LONG kPageRelNodes = 10;
constexpr LONG kPageRelSubnet = 9;
constexpr LONG kPageTypePtpNode = 0x145204;
constexpr LONG kPageTypeEthernetNode = 0x145203;
constexpr LONG kPageAttrAddressText = 45062;
constexpr LONG kPageAttrPtpNumber = 1401;
constexpr LONG kPageAttrWithIp = 4063;
constexpr LONG kPageAttrPtpCopy = 45060;
constexpr LONG kPageAttrOwnerKind = 2129;
constexpr LONG kPageAttrOfferIp = 4104;
constexpr LONG kPageAbstractNode = 11;
constexpr LONG kPageNoChanges = 0x800000;

std::string PageTypeName(LONG type)
{
    if (HbHost().GetTypeName == nullptr)
        return std::string();
    BSTR name = nullptr;
    std::string text;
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
    if (HbHost().GetCurrentObjectSet != nullptr)
        m_hostSet = HbHost().GetCurrentObjectSet();
    InsertColumn(283, 130);
    InsertColumn(285, 130);
    InsertColumn(284, 100);
    InsertColumn(282, 100);
}

void FremdStDlg::InsertColumn(UINT stringId, int width)
{
    m_list.InsertColumn(HbModuleString(stringId), width);
}

LONG FremdStDlg::Refresh()
{
    m_highestPtp = 0;
    m_rows.clear();
    m_list.Clear();
    if (m_hostSet != nullptr && HbHost().SetCurrentObjectSet != nullptr)
        HbHost().SetCurrentObjectSet(m_hostSet);
    if (m_station.LoadLinkStore() != 0 || HbHost().ObjectArrayCreate == nullptr)
        return -1;
    HSTARRAY array = HbHost().ObjectArrayCreate();
    std::vector<HSTOBJ> nodes;
    const bool read = m_station.GetLinkedObjects(kPageRelNodes, 0, array) == 0;
    if (read)
    {
        for (LONG i = 0; i < HbHost().ObjectArraySize(array); ++i)
            nodes.push_back(HbHost().ObjectArrayGetAt(array, i));
    }
    HbHost().ObjectArrayDelete(array);
    if (!read)
        return -1;
    for (HSTOBJ node : nodes)
    {
        // The node as the current object set has it; a node the set refuses ends the refresh.
        if (HbHost().EnterObjectSet != nullptr && HbHost().GetCurrentObjectSet != nullptr &&
            HbHost().GetCurrentObjectSet() != nullptr && HbHost().EnterObjectSet(node) == nullptr)
            return -1;
        Row row;
        row.node = node;
        HbHostName(node, row.name);
        row.type = PageTypeName(node->objType);
        HbHostText(node, kPageAttrAddressText, row.address);
        BYTE number = 0;
        if (node->objType == kPageTypePtpNode && PageByteOf(node, kPageAttrPtpNumber, number))
            m_highestPtp = std::max(m_highestPtp, number);
        BYTE ip = 0;
        if (node->objType == kPageTypeEthernetNode && PageByteOf(node, kPageAttrWithIp, ip) && ip != 0)
            row.type = HbModuleString(131);
        std::vector<HSTOBJ> subnets;
        if (!HbHostLinked(node, kPageRelSubnet, 0, subnets) || subnets.empty() ||
            !HbHostName(subnets.front(), row.subnet))
            row.subnet = HbModuleString(288);
        const int index = m_list.Append(row.name, reinterpret_cast<std::intptr_t>(node));
        m_list.SetText(index, 1, row.type);
        m_list.SetText(index, 2, row.address);
        m_list.SetText(index, 3, row.subnet);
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
    if (row >= m_rows.size() || !OffersDatabase())
        return 0;
    std::string upper = path;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    LdbGenerator generator;
    const LONG result = generator.Generate(m_handle, m_rows[row].node, path, upper.find(".TXT") != std::string::npos);
    const LONG message = result == 0 ? 0 : result == 1 ? 1854 : result == 2 ? 1855 : result == 3 ? 1856 : 1857;
    if (message != 0 && HbHost().LogError != nullptr)
        HbHost().LogError(kHbOwnCatalogue, message, 0, 3, nullptr, 0);
    return message;
}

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

NodeTypeDlg::NodeTypeDlg(HSTOBJ stationHandle) : m_handle(stationHandle) {}

void NodeTypeDlg::Fill()
{
    m_items.clear();
    const HbHostApi& host = HbHost();
    if (host.TypeArrayCreate == nullptr || host.GetTypeInfos == nullptr)
        return;
    HSTARRAY types = host.TypeArrayCreate();
    bool ethernet = false;
    if (host.GetTypeInfos(kPageAbstractNode, types) >= 0)
    {
        for (LONG i = 0; i < host.TypeArraySize(types); ++i)
        {
            const LONG type = host.TypeArrayGetAt(types, i);
            m_items.push_back({PageTypeName(type), type});
            ethernet = ethernet || type == kPageTypeEthernetNode;
        }
    }
    host.TypeArrayDelete(types);
    LONG offer = 0;
    HSTOBJ project = m_handle != nullptr ? HbHostObject(m_handle->envType, m_handle->envId) : nullptr;
    if (ethernet && project != nullptr && HbHostLongAttribute(project, kPageAttrOfferIp, &offer) >= 0 && offer > 0)
        m_items.push_back({HbModuleString(131), kEthernetIpItem});
}

void FremdStDlg::DisableRowButtons()
{
    m_deleteEnabled = m_propertiesEnabled = m_generateEnabled = false;
}

void FremdStDlg::LogCommonError13()
{
    const char* inserts[] = {kHbModuleName};
    if (HbHost().LogError != nullptr)
        HbHost().LogError(kHbCommonCatalogue, 13, 13, 3, inserts, 1);
}

std::string FremdStDlg::NodePath(const std::string& nodeName) const
{
    return m_path + "\\" + nodeName;
}

void FremdStDlg::OnSetActive()
{
    if (Refresh() != 0)
    {
        LogCommonError13();
        m_closeSheet = true;
    }
    DisableRowButtons();
    m_newEnabled = IsEditable();
}

bool FremdStDlg::CanClose()
{
    SetFurtherWord(1);
    return true;
}

void FremdStDlg::OnSelect(int row)
{
    m_list.Select(row);
    m_selected = m_list.Selected();
    if (m_selected < 0)
    {
        DisableRowButtons();
        return;
    }
    m_deleteEnabled = IsEditable();
    m_generateEnabled = IsEditable() && OffersDatabase();
    m_propertiesEnabled = true;
}

void FremdStDlg::OnNew(const HbNodeTypeRunner& runTypeChoice)
{
    const HbHostApi& host = HbHost();
    if (m_station.m_pRecord == nullptr || m_handle == nullptr)
        return;
    // The node is made in an object set that may change things.
    HSTOBJSET opened = nullptr;
    HbObjectSet* set = HbObjectSet::Current();
    if (set != nullptr && set->Mode() != 1 && m_rememberedSet == nullptr && host.GetCurrentObjectSet != nullptr &&
        host.GetCurrentObjectSet() != nullptr && host.OpenObjectSet != nullptr)
    {
        m_rememberedSet = host.GetCurrentObjectSet();
        opened = host.OpenObjectSet(1);
    }

    NodeTypeDlg choice(m_handle);
    choice.Fill();
    if (runTypeChoice && runTypeChoice(choice) && choice.ChosenType() != 0 && host.CreateObject != nullptr)
    {
        const LONG chosen = choice.ChosenType();
        const LONG type = chosen == NodeTypeDlg::kEthernetIpItem ? kPageTypeEthernetNode : chosen;
        HSTOBJ node = host.CreateObject(type, m_handle);
        if (node == nullptr)
            LogCommonError13();
        else
        {
            if (chosen == NodeTypeDlg::kEthernetIpItem && host.SetByteAttribute != nullptr)
                host.SetByteAttribute(node, kPageAttrWithIp, 1);
            std::vector<std::string> names;
            for (const Row& row : m_rows)
                names.push_back(row.name);
            const std::string name = NewNodeName(PageTypeName(type), names);
            if (host.SetName != nullptr)
            {
                BSTR text = ZelBstrFromBytes(name, CP_ACP);
                host.SetName(node, text);
                SysFreeString(text);
            }
            const LONG stationType = m_handle->objType;
            const LONG owner = stationType == kTypeDvStation      ? 1
                               : stationType == kTypeKvStation    ? 0x40
                               : stationType == kTypeFremdStation ? 0x80
                                                                  : 0;
            if (host.SetLongAttribute != nullptr)
                host.SetLongAttribute(node, kPageAttrOwnerKind, owner);
            if (type == kPageTypePtpNode && host.SetByteAttribute != nullptr)
            {
                ++m_highestPtp;
                host.SetByteAttribute(node, kPageAttrPtpCopy, m_highestPtp);
                host.SetByteAttribute(node, kPageAttrPtpNumber, m_highestPtp);
            }
            const std::string path = NodePath(name);
            const LONG edited =
                host.DoVerb != nullptr ? host.DoVerb(node, "EDITATTR", 0, 0, 0, path.c_str(), m_flags) : -1;
            if (edited != 0 && host.DeleteObject != nullptr)
                host.DeleteObject(node);
        }
    }
    Refresh();
    DisableRowButtons();
    if (opened != nullptr)
    {
        if (host.SaveObjectSet != nullptr)
            host.SaveObjectSet(3);
        if (host.CloseObjectSet != nullptr)
            host.CloseObjectSet(opened);
        if (host.SetCurrentObjectSet != nullptr && host.SetCurrentObjectSet(m_rememberedSet) == 0)
            m_rememberedSet = nullptr;
    }
}

void FremdStDlg::OnProperties()
{
    if (m_selected < 0 || static_cast<size_t>(m_selected) >= m_rows.size())
        return;
    const int row = m_selected;
    const std::string path = NodePath(m_rows[static_cast<size_t>(row)].name);
    const LONG result = HbHost().DoVerb != nullptr ? HbHost().DoVerb(m_rows[static_cast<size_t>(row)].node, "EDITATTR",
                                                                     0, 0, 0, path.c_str(), m_flags)
                                                   : -1;
    if (result < 0)
        LogCommonError13();
    if (result == 0 && (m_flags & kPageNoChanges) == 0)
        Refresh();
    OnSelect(row);
}

void FremdStDlg::OnDelete()
{
    if (m_selected < 0 || static_cast<size_t>(m_selected) >= m_rows.size())
        return;
    const int old = m_selected;
    if (HbHost().DeleteObject == nullptr || HbHost().DeleteObject(m_rows[static_cast<size_t>(old)].node) < 0)
        LogCommonError13();
    Refresh();
    DisableRowButtons();
    m_selected = -1;
    if (m_list.Count() > 0)
        OnSelect(old < m_list.Count() ? old : m_list.Count() - 1);
}
