// Stations: the station classes, their attributes, stored records and factory.
#include "Hostbridge/Stations.h"

#include "Hostbridge/HbRecord.h"
#include "Hostbridge/HbTypeTree.h"
#include "Hostbridge/TableObject.h"
#include "Hostbridge/ZuordnungDlg.h"

#include <cstdio>

namespace
{

// The station's relation member in a stored record: own flag, position and count. Stations
// hold no targets in it; a stored target would be an object of another shelf that this file
// cannot resolve, so a record with one is refused.
void SerializeStationRelation(HbArchive& ar, BiRel_n& relation)
{
    if (ar.IsStoring())
    {
        relation.Serialize(ar);
        return;
    }
    relation.GeneralRel::Serialize(ar);
    if (ar.ReadDword() != 0)
        throw HbArchiveError("station relation with targets");
}

LONG StationTypeAttribute(LONG type)
{
    switch (type)
    {
    case kTypeFremdStation:
        return 3;
    case kTypeDvStation:
        return 2;
    default:
        return 1;
    }
}

void DeclareStationSet(StationV0& station, LONG type)
{
    const char* typeName = type == kTypeFremdStation ? "Station Type(alt)" : "Station Type";
    const LONG high = type == kTypeFremdStation ? 3 : 0x7FFFFFFF;
    station.DeclareLong(HbLongAttribute::Declare(kAttrStationType, typeName, true,
                                                 StationTypeAttribute(type), 0, high, true));
    station.DeclareByte(HbByteAttribute::Declare(kAttrPtpCapable, "PTP Capable", true, 1, 0, 1, true));
    const LONG hardware = type == kTypeFremdStation ? 0x1000004
                          : type == kTypeDvStation  ? 0x1000001
                                                    : 0x1000002;
    station.DeclareLong(HbLongAttribute::Declare(kAttrStationTypeHw, "Station Type(HW)", true,
                                                 hardware, 0, 0x7FFFFFFF, true));
}

bool VersionAbove(NamedTableElement& station, LONG shelfKind)
{
    LONG version = 0;
    return station.GetLongAttribute(kAttrVersion, version) == 0 && shelfKind < version;
}

} // namespace

bool HbIsStationType(LONG type)
{
    return type == kTypeFremdStation || type == kTypeDvStation || type == kTypeKvStation;
}

const char* HbStationTypeName(LONG type)
{
    switch (type)
    {
    case kTypeFremdStation:
        return "TESSALY Zel Station";
    case kTypeDvStation:
        return "Dv/PC";
    case kTypeKvStation:
        return "TESSALY Kv";
    default:
        return "";
    }
}

std::unique_ptr<StationV0> HbCreateStation(LONG type, const std::string& name)
{
    if (!HbIsStationType(type))
        return nullptr;
    HbTypeNode* descriptor = HbTypeTreeRoot().Find(type);
    if (descriptor == nullptr)
        return nullptr;
    std::unique_ptr<NamedTableElement> element = descriptor->CreateElement(name);
    auto* station = dynamic_cast<StationV0*>(element.get());
    if (station == nullptr)
        return nullptr;
    element.release();
    return std::unique_ptr<StationV0>(station);
}

GeneralRel* StationV0::RelationAtPosition(DWORD position)
{
    return position == kHbFirstRelationPosition ? &m_relations : nullptr;
}

DWORD StationV0::PositionOfRelation(const GeneralRel* relation) const
{
    return relation == &m_relations ? kHbFirstRelationPosition : 0;
}

void HbRegisterStationClasses()
{
    HbRegisterRelationClasses();
    HbArchive::RegisterClass("GeneralProfile", [] { return std::make_unique<GeneralProfile>(); });
    HbArchive::RegisterClass("StationV0", [] { return std::make_unique<StationV0>(); });
    HbArchive::RegisterClass("FremdStation", [] { return std::make_unique<FremdStation>(); });
    HbArchive::RegisterClass("DvStation", [] { return std::make_unique<DvStation>(); });
    HbArchive::RegisterClass("KvStation", [] { return std::make_unique<KvStation>(); });
    HbArchive::RegisterClass("NamedTableElement",
                             [] { return std::make_unique<NamedTableElement>(); });
}

void StationV0::Serialize(HbArchive& ar)
{
    NamedTableElement::Serialize(ar);
    SerializeStationRelation(ar, m_relations);
    if (ar.IsStoring())
        ar.WriteString(m_typeNameText);
    else
        m_typeNameText = ar.ReadString();
}

LONG StationV0::WriteCheckString(LONG id, const std::string& text, LONG force)
{
    if (id == kAttrObjName && !HbIsFolderName(text))
        return kHbRefused;
    return NamedTableElement::WriteCheckString(id, text, force);
}

void StationV0::DeclareAttributes()
{
    NamedTableElement::DeclareAttributes();
    ++m_declareCount;
}

void StationV0::CopyValues(const NamedTableElement& source)
{
    NamedTableElement::CopyValues(source);
    if (const auto* station = dynamic_cast<const StationV0*>(&source))
    {
        m_typeNameText = station->m_typeNameText;
        m_typeText = station->m_typeText;
    }
}

std::unique_ptr<NamedTableElement> StationV0::CreateSame() const
{
    return std::make_unique<StationV0>();
}

void FremdStation::Serialize(HbArchive& ar)
{
    StationV0::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteString(m_typeText);
    else
        m_typeText = ar.ReadString();
}

void FremdStation::DeclareAttributes()
{
    StationV0::DeclareAttributes();
    DeclareStationSet(*this, kTypeFremdStation);
}

LONG FremdStation::GetStringAttribute(LONG id, std::string& text)
{
    // The type name is the class's own, whatever the stored value says.
    if (id == kAttrObjectTypeName)
    {
        text = HbStationTypeName(kTypeFremdStation);
        return 0;
    }
    return NamedTableElement::GetStringAttribute(id, text);
}

std::unique_ptr<NamedTableElement> FremdStation::CreateSame() const
{
    return std::make_unique<FremdStation>();
}

void DvStation::Serialize(HbArchive& ar)
{
    StationV0::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteString(m_typeText);
    else
        m_typeText = ar.ReadString();
}

void DvStation::DeclareAttributes()
{
    StationV0::DeclareAttributes();
    DeclareStationSet(*this, kTypeDvStation);
}

LONG DvStation::GetStringAttribute(LONG id, std::string& text)
{
    // The type name is the class's own, whatever the stored value says.
    if (id == kAttrObjectTypeName)
    {
        text = HbStationTypeName(kTypeDvStation);
        return 0;
    }
    return NamedTableElement::GetStringAttribute(id, text);
}

std::unique_ptr<NamedTableElement> DvStation::CreateSame() const
{
    return std::make_unique<DvStation>();
}

bool DvStation::NeedsNewerShelf(LONG shelfKind)
{
    return VersionAbove(*this, shelfKind);
}

void KvStation::Serialize(HbArchive& ar)
{
    StationV0::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteString(m_typeText);
    else
        m_typeText = ar.ReadString();
}

void KvStation::DeclareAttributes()
{
    StationV0::DeclareAttributes();
    DeclareStationSet(*this, kTypeKvStation);
}

LONG KvStation::GetStringAttribute(LONG id, std::string& text)
{
    // The type name is the class's own, whatever the stored value says.
    if (id == kAttrObjectTypeName)
    {
        text = HbStationTypeName(kTypeKvStation);
        return 0;
    }
    return NamedTableElement::GetStringAttribute(id, text);
}

std::unique_ptr<NamedTableElement> KvStation::CreateSame() const
{
    return std::make_unique<KvStation>();
}

bool KvStation::NeedsNewerShelf(LONG shelfKind)
{
    return VersionAbove(*this, shelfKind);
}

bool DvStation::AssignedComputer(std::string& name)
{
    return NamedTableElement::GetStringAttribute(kAttrComputerName, name) == 0;
}

bool DvStation::IsThisComputer()
{
    std::string name;
    return AssignedComputer(name) && name == HbThisComputerName();
}

bool DvStation::IsAssignedElsewhere(std::string& name)
{
    return AssignedComputer(name) && name != HbThisComputerName();
}

bool DvStation::FindOtherAssigned(std::string& name)
{
    if (m_pTable == nullptr)
        return false;
    const std::string self = HbThisComputerName();
    for (size_t i = 0; NamedTableElement* element = m_pTable->At(i); ++i)
    {
        if (element == this || element->m_pRecord == nullptr ||
            (element->m_pRecord->m_flags & kHbRecordDeleted) != 0)
            continue;
        std::string computer;
        if (element->GetStringAttribute(kAttrComputerName, computer) == 0 && computer == self)
        {
            name = element->GetName();
            return true;
        }
    }
    return false;
}

DvStation* DvStation::FindByComputerName(const std::string& name)
{
    if (m_pTable == nullptr)
        return nullptr;
    for (size_t i = 0; NamedTableElement* element = m_pTable->At(i); ++i)
    {
        auto* station = dynamic_cast<DvStation*>(element);
        if (station == nullptr || (element->m_pRecord != nullptr && (element->m_pRecord->m_flags & kHbRecordDeleted) != 0))
            continue;
        std::string computer;
        if (station->AssignedComputer(computer) && computer == name)
            return station;
    }
    return nullptr;
}

LONG DvStation::Delete()
{
    if (FindByComputerName(HbThisComputerName()) == this && m_dialogOpen == 0)
    {
        HSTOBJ handle = m_pRecord != nullptr ? m_pRecord->Handle() : nullptr;
        ZuordnungDlg page(*this, handle);
        page.ReleaseStation(*this, handle);
    }
    return NamedTableElement::Delete();
}
