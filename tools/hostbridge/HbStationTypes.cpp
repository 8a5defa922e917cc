// HbStationTypes: the descriptors of the station types.
#include "Hostbridge/HbStationTypes.h"

#include "Hostbridge/HbReporter.h"
#include "Hostbridge/HbStartup.h"
#include "Hostbridge/Stations.h"
#include "Hostbridge/TableObject.h"

#include <cstdio>
#include <new>

namespace
{

constexpr LONG kTypeTextVerbMenu = 0x100B;
constexpr LONG kTypeTextHelpFile = 0x100C;
constexpr LONG kTypeTextUnknown = 39;

} // namespace

HbStationTypeNode::HbStationTypeNode(LONG typeId, UINT nameId, LONG iconId, LONG helpContext)
    : m_typeId(typeId), m_nameId(nameId), m_iconId(iconId), m_helpContext(helpContext)
{
}

std::string HbStationTypeNode::TypeName() const
{
    return HbModuleString(m_nameId);
}

std::unique_ptr<StationV0> HbStationTypeNode::Factory() const
{
    std::unique_ptr<StationV0> station;
    if (m_typeId == kTypeFremdStation)
        station.reset(new (std::nothrow) FremdStation);
    else if (m_typeId == kTypeDvStation)
        station.reset(new (std::nothrow) DvStation);
    else if (m_typeId == kTypeKvStation)
        station.reset(new (std::nothrow) KvStation);
    if (station != nullptr)
        station->m_typeText = TypeName();
    return station;
}

std::unique_ptr<StationV0> HbStationTypeNode::CreateElement(const std::string& name) const
{
    std::unique_ptr<StationV0> station = Factory();
    if (station == nullptr)
        return nullptr;
    station->m_typeNameText = TypeName();
    station->m_identity[0] = m_typeId;
    station->DeclareAttributes();
    if (!name.empty())
        station->SetNameDirect(name);
    return station;
}

std::string HbStationTypeNode::DefaultName(const TableObject* table) const
{
    const std::string type = TypeName();
    for (int number = 1;; ++number)
    {
        // The module's string 250, "%s(%d)".
        char name[512];
        std::snprintf(name, sizeof name, "%s(%d)", type.c_str(), number);
        if (table == nullptr || !table->IsNameTaken(nullptr, kAttrObjName, name))
            return name;
    }
}

LONG HbStationTypeNode::TextQuery(LONG id, std::string& text) const
{
    if (m_typeId == kTypeDvStation && id == kTypeTextVerbMenu)
    {
        text.clear();
        if (const std::string assign = HbModuleString(11); !assign.empty())
            text += std::string("THAT\xB4S ME") + assign;
        if (const std::string release = HbModuleString(12); !release.empty())
            text += "THAT WAS ME" + release;
        return 0;
    }
    if (m_typeId == kTypeDvStation && id == kTypeTextHelpFile)
    {
        text = HbStartup().helpFile;
        return 0;
    }
    text = ";";
    return HbReporter::Instance().ReportWithNumberAndText(kTypeTextUnknown, id, "");
}

void HbStationTypeNode::Help() const
{
    HbShowHelp(m_helpContext);
}

HbStationTypeGroup::HbStationTypeGroup()
{
    m_children.push_back(std::make_unique<HbStationTypeNode>(kTypeFremdStation, 242, 105, 0x10101));
    m_children.push_back(std::make_unique<HbStationTypeNode>(kTypeDvStation, 243, 103, 0x10103));
    m_children.push_back(std::make_unique<HbStationTypeNode>(kTypeKvStation, 244, 104, 0x10102));
    for (auto& child : m_children)
        child->SetValue(HbStationTypeNode::kValue);
}

const HbStationTypeNode* HbStationTypeGroup::Find(LONG typeId) const
{
    for (const auto& child : m_children)
    {
        if (child->TypeId() == typeId)
            return child.get();
    }
    return nullptr;
}

const HbStationTypeGroup& HbStationTypes()
{
    static const HbStationTypeGroup group;
    return group;
}

