// HbTypeTree: the nodes of the module's type tree, the root with its map and the station
// types' group node and descriptors.
#include <Hostbridge/stations/HbTypeTree.h>

#include <Hostbridge/host/HbExportSupport.h>

#include <Hostbridge/host/HbReporter.h>
#include <Hostbridge/host/HbStartup.h>
#include <Hostbridge/stations/Stations.h>
#include <Hostbridge/tables/TableObject.h>

#include <cstdio>

namespace
{

// Help context numbers and group icons of the station types.
struct StationTypeAnswers
{
    LONG type;
    LONG icon;
    LONG help;
};
constexpr StationTypeAnswers kStationTypeAnswers[] = {
    {kTypeFremdStation, 105, 0x10101},
    {kTypeDvStation, 103, 0x10103},
    {kTypeKvStation, 104, 0x10102},
};

const StationTypeAnswers* AnswersOf(LONG type)
{
    for (const StationTypeAnswers& answers : kStationTypeAnswers)
    {
        if (answers.type == type)
            return &answers;
    }
    return nullptr;
}

std::string FormatDefaultName(const std::string& format, const std::string& name, int counter)
{
    // The format names one text and one number in that order; anything else is not applied.
    const size_t text = format.find("%s");
    const size_t number = format.find("%d");
    char buffer[512];
    if (text != std::string::npos && number != std::string::npos && text < number &&
        format.find('%', text + 2) == number && format.find('%', number + 2) == std::string::npos)
        std::snprintf(buffer, sizeof buffer, format.c_str(), name.c_str(), counter);
    else
        std::snprintf(buffer, sizeof buffer, "%s(%d)", name.c_str(), counter);
    return buffer;
}

} // namespace

LONG HbTypeNode::TextQuery(LONG query, BSTR* text)
{
    if (text != nullptr)
        HbSetHostString(text, ";");
    return HbReporter::Instance().ReportWithText(kHbNoAttribute, std::to_string(query));
}

std::unique_ptr<NamedTableElement> HbTypeNode::CreateElement(const std::string&)
{
    return nullptr;
}

LONG HbTypeNode::AddChild(std::unique_ptr<HbTypeNode> child)
{
    if (!child)
        return 0;
    child->m_pOwner = this;
    child->m_pRelation = &m_children;
    if (m_children.Add(child.get()) == 0)
    {
        child->m_pRelation = nullptr;
        return 0;
    }
    child.release();
    return 1;
}

HbTypeNode* HbTypeNode::FirstChild()
{
    return static_cast<HbTypeNode*>(m_children.First());
}

HbTypeNode* HbTypeNode::ChildAt(LONG index) const
{
    return static_cast<HbTypeNode*>(m_children.At(index));
}

HbTypeNode* HbTypeNode::FindChildByName(const std::string& name) const
{
    for (LONG i = 0; HbTypeNode* child = ChildAt(i); ++i)
    {
        if (child->Name() == name)
            return child;
    }
    return nullptr;
}

std::unique_ptr<HbTypeNode> HbTypeNode::CloneNode() const
{
    std::unique_ptr<HbTypeNode> copy = CreateSame();
    copy->CopyChildrenFrom(*this);
    return copy;
}

void HbTypeNode::CopyChildrenFrom(const HbTypeNode& other)
{
    for (LONG i = 0; HbTypeNode* child = other.ChildAt(i); ++i)
        AddChild(child->CloneNode());
    m_value = other.m_value;
}

std::string HbTypeNode::DefaultObjectName(const NamedTableElement& element) const
{
    const std::string format = DefaultNameFormat();
    const std::string name = Name();
    const TableObject* table = element.m_pTable;
    // The counter is bounded by the table's size: one of the first count + 1 names is free.
    const int last = table != nullptr ? static_cast<int>(table->Count()) + 1 : 1;
    for (int counter = 1;; ++counter)
    {
        std::string candidate = FormatDefaultName(format, name, counter);
        if (!element.NamesMustBeUnique() || table == nullptr || counter >= last ||
            !table->IsNameTaken(&element, kAttrObjName, candidate))
            return candidate;
    }
}

HbTypeRoot::HbTypeRoot()
{
    AddChild(std::make_unique<HbStationGroupNode>(this));
}

HbTypeNode* HbTypeRoot::Find(LONG key) const
{
    const auto found = m_nodes.find(key);
    return found != m_nodes.end() ? found->second : nullptr;
}

std::unique_ptr<NamedTableElement> HbTypeRoot::CreateElementForType(LONG key)
{
    HbTypeNode* node = Find(key);
    if (node == nullptr)
        return nullptr;
    std::unique_ptr<NamedTableElement> element = node->CreateElement(std::string());
    if (element)
        element->SetStringAttribute(kAttrObjectTypeName, node->Name(), 1);
    return element;
}

HbTypeRoot& HbTypeTreeRoot()
{
    static HbTypeRoot root;
    return root;
}

HbStationGroupNode::HbStationGroupNode(HbTypeRoot* root)
{
    if (root == nullptr)
        return;
    root->Register(kHbStationGroupKey, this);
    for (const StationTypeAnswers& answers : kStationTypeAnswers)
    {
        auto descriptor = std::make_unique<HbStationTypeNode>(answers.type);
        descriptor->SetValue(kHbTypeNodeValue);
        HbTypeNode* raw = descriptor.get();
        if (AddChild(std::move(descriptor)) != 0)
            root->Register(answers.type, raw);
    }
}

std::unique_ptr<HbTypeNode> HbStationGroupNode::CreateSame() const
{
    return std::make_unique<HbStationGroupNode>(nullptr);
}

LONG HbStationTypeNode::IconId() const
{
    const StationTypeAnswers* answers = AnswersOf(m_type);
    return answers != nullptr ? answers->icon : -1;
}

LONG HbStationTypeNode::HelpContext() const
{
    const StationTypeAnswers* answers = AnswersOf(m_type);
    return answers != nullptr ? answers->help : 0;
}

LONG HbStationTypeNode::TextQuery(LONG query, BSTR* text)
{
    if (m_type == kTypeDvStation && query == 0x100B)
    {
        // "THAT´S ME" and "THAT WAS ME", each followed by the host's menu description.
        std::string menu;
        if (const std::string assign = HbModuleString(11); !assign.empty())
            menu += std::string("THAT\xB4S ME") + assign;
        if (const std::string release = HbModuleString(12); !release.empty())
            menu += "THAT WAS ME" + release;
        HbSetHostString(text, menu);
        return 0;
    }
    if (m_type == kTypeDvStation && query == 0x100C)
    {
        HbSetHostString(text, HbStartup().helpFile);
        return 0;
    }
    return HbTypeNode::TextQuery(query, text);
}

std::string HbStationTypeNode::Name() const
{
    return HbStationTypeName(m_type);
}

std::unique_ptr<NamedTableElement> HbStationTypeNode::Factory() const
{
    std::unique_ptr<StationV0> station;
    if (m_type == kTypeFremdStation)
        station = std::make_unique<FremdStation>();
    else if (m_type == kTypeDvStation)
        station = std::make_unique<DvStation>();
    else if (m_type == kTypeKvStation)
        station = std::make_unique<KvStation>();
    else
        return nullptr;
    station->m_typeText = Name();
    return station;
}

std::unique_ptr<NamedTableElement> HbStationTypeNode::CreateElement(const std::string& name)
{
    std::unique_ptr<NamedTableElement> element = Factory();
    auto* station = dynamic_cast<StationV0*>(element.get());
    if (station == nullptr)
        return nullptr;
    station->m_typeNameText = Name();
    station->m_identity[0] = m_type;
    station->DeclareAttributes();
    if (!name.empty())
        station->SetNameDirect(name);
    return element;
}
