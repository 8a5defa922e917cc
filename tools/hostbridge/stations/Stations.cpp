// Stations: the station classes, their attributes, stored records and factory.
#include <Hostbridge/stations/Stations.h>

#include <Hostbridge/sheets/CMyPropertySheet.h>
#include <Hostbridge/sheets/FremdStDlg.h>
#include <Hostbridge/stations/HbMainProgram.h>
#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/host/HbReporter.h>
#include <Hostbridge/stations/HbStationFiles.h>
#include <Hostbridge/host/HbTrace.h>
#include <Hostbridge/stations/HbTypeTree.h>
#include <Hostbridge/tables/TableObject.h>
#include <Hostbridge/sheets/ZuordnungDlg.h>

#include <cstdio>
#include <filesystem>

// The module's own verb dispatch (the station hands a failed suspension back through it).
extern "C" LONG OMDoVerb(HSTOBJ handle, const char* verb, LONG word3, LONG word4, LONG word5, const char* parameter,
                         LONG flags);

namespace
{

constexpr LONG kStationUnknownVerb = 23;
constexpr LONG kStationAnswerYes = 6;
constexpr LONG kStationFlagAssign = 0x1000;
constexpr LONG kStationFlagRelease = 0x2000;
constexpr LONG kStationFlagQuery = 0x4000;
constexpr LONG kStationFlagSuspend = 0x8000;
constexpr LONG kStationFlagResume = 0x10000;
constexpr LONG kStationFlagNoChanges = 0x800000;

// A question entered in the host's error log; the host answers 6 for "yes".
LONG StationAsk(LONG message, const std::vector<std::string>& inserts)
{
    if (HbHost().LogError == nullptr)
        return 0;
    std::vector<const char*> texts;
    for (const std::string& insert : inserts)
        texts.push_back(insert.c_str());
    return HbHost().LogError(kHbOwnCatalogue, message, HbReporter::HelpId(message),
                             HbReporter::Instance().GetErrorMode(), texts.data(), static_cast<LONG>(texts.size()));
}

// The station's own handle, null while it has no host object record.
HSTOBJ StationHandle(const NamedTableElement& station)
{
    return station.m_pRecord != nullptr ? station.m_pRecord->Handle() : nullptr;
}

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
    station.DeclareLong(
        HbLongAttribute::Declare(kAttrStationType, typeName, true, StationTypeAttribute(type), 0, high, true));
    station.DeclareByte(HbByteAttribute::Declare(kAttrPtpCapable, "PTP Capable", true, 1, 0, 1, true));
    const LONG hardware = type == kTypeFremdStation ? 0x1000004 : type == kTypeDvStation ? 0x1000001 : 0x1000002;
    station.DeclareLong(
        HbLongAttribute::Declare(kAttrStationTypeHw, "Station Type(HW)", true, hardware, 0, 0x7FFFFFFF, true));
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
    HbArchive::RegisterClass("NamedTableElement", [] { return std::make_unique<NamedTableElement>(); });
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
        m_typeNameText = station->m_typeNameText;
}

void StationV0::CopyTypeText(const StationV0& other)
{
    CopyValues(other);
    m_typeText = other.m_typeText;
}

std::unique_ptr<NamedTableElement> StationV0::Clone() const
{
    std::unique_ptr<NamedTableElement> copy = CreateSame();
    if (auto* station = dynamic_cast<StationV0*>(copy.get()))
        station->CopyTypeText(*this);
    else
        copy->CopyValues(*this);
    return copy;
}

LONG StationV0::AddLink(LONG relation, HSTOBJ target)
{
    if (relation == kParentRelation)
        TraceLineAt(kHbTraceProgress, "%s: StationOM: AddLink: Station->Projekt\n", kHbModuleName);
    else if (relation == kRelStationNodes)
        TraceLineAt(kHbTraceProgress, "%s: StationOM: AddLink: Station->Node\n", kHbModuleName);
    else
        TraceLineAt(kHbTraceTrouble, "%s: StationOM: AddLink: unknown link (id = %ld), adding anyway\n", kHbModuleName,
                    static_cast<long>(relation));
    return NamedTableElement::AddLink(relation, target);
}

LONG StationV0::RemoveLink(LONG relation, HSTOBJ target)
{
    if (relation == kParentRelation)
        TraceLineAt(kHbTraceProgress, "%s: StationOM: RemoveLink: Station->Project\n", kHbModuleName);
    else if (relation == kRelStationNodes)
        TraceLineAt(kHbTraceProgress, "%s: StationOM: RemoveLink: Station->Node\n", kHbModuleName);
    else
        TraceLineAt(kHbTraceTrouble, "%s: StationOM: RemoveLink: unknown link (id = %ld), remove anyway\n",
                    kHbModuleName, static_cast<long>(relation));
    return NamedTableElement::RemoveLink(relation, target);
}

LONG StationV0::GetIcon() const
{
    const HbTypeNode* node = HbIsStationType(m_identity[0]) ? HbTypeTreeRoot().Find(m_identity[0]) : nullptr;
    return node != nullptr ? node->IconId() : 105;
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

LONG FremdStation::CreateProject(const std::string& basePath)
{
    return HbCreateProject(basePath);
}

LONG FremdStation::Edit(HSTOBJ handle)
{
    if (HbMainProgramRunning())
    {
        HbShowMessage("Verrick-Plindora", "Verrick-Plindora darf nur einmal aktiviert sein.");
        return 0;
    }
    HbStationFolder folder(*this);
    if (!folder.IsValid() || handle == nullptr)
        return 0;
    std::error_code error;
    std::string project = folder.BasePath() + ".pdp";
    if (!std::filesystem::exists(project, error))
    {
        project = folder.BasePath() + ".prj";
        if (!std::filesystem::exists(project, error))
            return 0;
    }
    return HbStartMainProgram(*handle, project);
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
        if (element == this || element->m_pRecord == nullptr || (element->m_pRecord->m_flags & kHbRecordDeleted) != 0)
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
        if (station == nullptr ||
            (element->m_pRecord != nullptr && (element->m_pRecord->m_flags & kHbRecordDeleted) != 0))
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

std::string DvStation::ThisComputerName() const
{
    return HbThisComputerName();
}

LONG DvStation::VerbOnNodes(const char* verb, LONG flags)
{
    // The station's links live in the module's link file.
    if (LoadLinkStore() != 0 || HbHost().ObjectArrayCreate == nullptr)
        return 0;
    HSTARRAY array = HbHost().ObjectArrayCreate();
    std::vector<HSTOBJ> nodes;
    const bool listed = GetLinkedObjects(kRelStationNodes, 0, array) == 0;
    for (LONG i = 0; listed && i < HbHost().ObjectArraySize(array); ++i)
        nodes.push_back(HbHost().ObjectArrayGetAt(array, i));
    HbHost().ObjectArrayDelete(array);
    if (!listed)
        return 0;
    LONG result = 0;
    for (HSTOBJ node : nodes)
    {
        const LONG run = HbHost().DoVerb != nullptr ? HbHost().DoVerb(node, verb, 0, 0, 0, "", flags) : -1;
        if (run != 0)
            result = -1;
    }
    return result;
}

LONG DvStation::GetIcon() const
{
    auto* self = const_cast<DvStation*>(this);
    if (self->FindByComputerName(ThisComputerName()) != this || m_pRecord == nullptr)
        return 103;
    const HbHostApi& host = HbHost();
    if (host.CreateFilter == nullptr || host.GetObjectArray == nullptr || host.ObjectArrayCreate == nullptr)
        return 103;
    HSTFILTER filter = host.CreateFilter();
    if (host.AddFilterNumItem != nullptr)
        host.AddFilterNumItem(filter, kNodeActive, 32, 1);
    HSTARRAY nodes = host.ObjectArrayCreate();
    const bool found =
        host.GetObjectArray(11, m_pRecord->Handle(), filter, 0, nodes) >= 0 && host.ObjectArraySize(nodes) > 0;
    host.ObjectArrayDelete(nodes);
    if (host.DestroyFilter != nullptr)
        host.DestroyFilter(filter);
    return found ? 134 : 103;
}

LONG StationV0::PropertiesDialog(const std::string& hostString, void* parent, LONG flags)
{
    UINT caption = kHbSheetCaptionOwn;
    LONG version = 0;
    if (GetLongAttribute(kAttrVersion, version) != 0 || version == 1)
    {
        LONG kind = 0;
        GetLongAttribute(kAttrStationType, kind);
        caption = kind == 1 ? 21 : kind == 2 ? 20 : kHbSheetCaptionOwn;
    }
    if (!HbHasSheetRunner())
        return -1;
    CMyPropertySheet sheet(*this, hostString, caption, parent);
    sheet.AddPage(std::make_unique<AllgemeinDlg>(sheet, *this, true, hostString, flags));
    CMyPropertySheet::Result result = CMyPropertySheet::Result::Cancel;
    if (!HbRunSheet(sheet, result))
        return -1;
    return result == CMyPropertySheet::Result::Ok ? 0 : 1;
}

LONG StationV0::GenericVerb(const std::string& verb, LONG word3, LONG word4, LONG word5, const char* parameter,
                            LONG flags)
{
    if (verb == "EDIT")
    {
        if (HbHost().DoVerb != nullptr)
            HbHost().DoVerb(StationHandle(*this), "EDITATTR", word3, word4, word5, parameter, flags);
        return 0;
    }
    return HbReporter::Instance().Report(kStationUnknownVerb);
}

LONG FremdStation::GenericVerb(const std::string& verb, LONG word3, LONG word4, LONG word5, const char* parameter,
                               LONG flags)
{
    if (verb == "EDIT")
        return 0;
    return StationV0::GenericVerb(verb, word3, word4, word5, parameter, flags);
}

LONG DvStation::GetVerbs(std::string& verbs)
{
    std::string computer;
    if (AssignedComputer(computer))
        verbs += std::string(kVerbThatWasMe) + ";";
    return 0;
}

LONG DvStation::PropertiesDialog(const std::string& hostString, void* parent, LONG flags)
{
    if (!HbHasSheetRunner())
        return -1;
    m_dialogOpen = 1;
    HSTOBJ handle = StationHandle(*this);
    CMyPropertySheet sheet(*this, hostString, kHbSheetCaptionOwn, parent);
    sheet.SetChangeEnable((flags & kStationFlagNoChanges) == 0 ? 1 : 0);
    sheet.AddPage(std::make_unique<AllgemeinDlg>(sheet, *this, true, hostString, flags));
    sheet.AddPage(std::make_unique<FremdStDlg>(*this, handle, hostString, flags));
    auto assignment = std::make_unique<ZuordnungDlg>(*this, handle, parent);

    bool reassign = false;
    bool show = true;
    bool withAssignment = true;
    std::string other;
    if (FindOtherAssigned(other))
    {
        if (StationAsk(802, {other, ThisComputerName()}) != kStationAnswerYes)
            withAssignment = false;
        else
            reassign = true;
    }
    std::string stored;
    if (withAssignment && IsAssignedElsewhere(stored))
    {
        if (StationAsk(803, {stored}) != kStationAnswerYes)
            show = false;
        else
            reassign = true;
    }
    if (withAssignment && show)
    {
        if (reassign)
            assignment->ReleaseStation(*this, handle);
        sheet.AddPage(std::move(assignment));
        sheet.SetActivePage(sheet.PageCount() - 1);
    }
    // Each page may change values only while the station allows changes.
    BYTE enable = 1;
    if (GetByteAttribute(kAttrChangeEnable, enable) != 0)
        enable = 1;
    for (size_t i = 0; i < sheet.PageCount(); ++i)
        sheet.Page(i)->SetEditable(sheet.Page(i)->IsEditable() && enable != 0);

    CMyPropertySheet::Result result = CMyPropertySheet::Result::Cancel;
    const bool shown = HbRunSheet(sheet, result);
    if (shown && reassign && result == CMyPropertySheet::Result::Ok)
        HbReporter::Instance().ReportWithInserts(1826, {ThisComputerName(), GetName()});
    m_dialogOpen = 0;
    if (!shown)
        return -1;
    return result == CMyPropertySheet::Result::Ok ? 0 : 1;
}

LONG DvStation::AssignmentVerb(const std::string& verb, void* parent, LONG flags)
{
    HSTOBJ handle = StationHandle(*this);
    if ((flags & kStationFlagAssign) != 0)
    {
        std::string other;
        if (FindOtherAssigned(other) && StationAsk(802, {other, ThisComputerName()}) != kStationAnswerYes)
            return -1;
        std::string stored;
        if (IsAssignedElsewhere(stored) && StationAsk(803, {stored}) != kStationAnswerYes)
            return -1;
        auto page = std::make_unique<ZuordnungDlg>(*this, handle, parent);
        const LONG result = page->AutoAssign();
        if (result == 0)
        {
            HbReporter::Instance().ReportWithText(808, page->OnlineDevice());
            return 0;
        }
        if (result == 1)
        {
            HbReporter::Instance().Report(1832);
            return 0;
        }
        // Not decidable on its own: the user pairs on the sheet.
        if (!HbHasSheetRunner())
            return -1;
        CMyPropertySheet sheet(*this, verb, kHbSheetCaptionOwn, parent);
        sheet.AddPage(std::make_unique<AllgemeinDlg>(sheet, *this, true, verb, flags));
        sheet.AddPage(std::make_unique<FremdStDlg>(*this, handle, verb, flags));
        sheet.AddPage(std::move(page));
        CMyPropertySheet::Result ended = CMyPropertySheet::Result::Cancel;
        if (!HbRunSheet(sheet, ended))
            return -1;
        return 0;
    }
    if ((flags & kStationFlagRelease) != 0)
    {
        // While the station's own dialog runs, the dialog does the release.
        if (m_dialogOpen == 0)
        {
            ZuordnungDlg page(*this, handle, parent);
            page.ReleaseStation(*this, handle);
        }
        return 0;
    }
    LONG suspendFlag = 0;
    if ((flags & kStationFlagQuery) != 0)
    {
        if (!IsThisComputer())
            return 0;
        if ((flags & kStationFlagSuspend) == 0)
        {
            VerbOnNodes("THAT\xB4S ME?", kStationFlagQuery);
            return 0;
        }
        suspendFlag = kStationFlagSuspend;
    }
    else if ((flags & kStationFlagSuspend) != 0)
        suspendFlag = kStationFlagSuspend;
    else if ((flags & kStationFlagResume) != 0)
        suspendFlag = kStationFlagResume;
    if (suspendFlag != 0 && IsThisComputer() && VerbOnNodes(kVerbSuspendResume, suspendFlag) == -1)
    {
        // A node that cannot follow undoes the assignment, silently.
        const LONG previous = HbHost().SetErrMode != nullptr ? HbHost().SetErrMode(0, 1, 0) : 0;
        OMDoVerb(handle, kVerbThatWasMe, 0, 0, 0, nullptr, 0);
        if (HbHost().SetErrMode != nullptr)
            HbHost().SetErrMode(0, 1, previous);
    }
    return 0;
}
