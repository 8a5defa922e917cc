// Stations: the station base class StationV0 and the three station classes the module serves:
// FremdStation (a station of this system), DvStation (Dv/PC) and KvStation (older family).
#pragma once

#include <Hostbridge/tables/NamedTableElement.h>

#include <string>

inline constexpr LONG kTypeFremdStation = 0x145504;
inline constexpr LONG kTypeDvStation = 0x145503;
inline constexpr LONG kTypeKvStation = 0x145502;
inline constexpr LONG kTypeAllOfModule = 16;
inline constexpr LONG kAttrStationType = 3;
inline constexpr LONG kAttrPtpCapable = 0x1B103;
inline constexpr LONG kAttrStationTypeHw = 0x1B073;
inline constexpr LONG kAttrEnvironmentId = 0xA00A;

bool HbIsStationType(LONG type);
// The type's name ("TESSALY Zel Station", "Dv/PC", "TESSALY Kv"), empty for other types.
const char* HbStationTypeName(LONG type);
// A new station of the type with its attributes declared and the name given; null for a type
// the module does not serve.
std::unique_ptr<class StationV0> HbCreateStation(LONG type, const std::string& name);
// Makes the archive know the station classes by name.
void HbRegisterStationClasses();

class StationV0 : public NamedTableElement
{
public:
    const char* ClassName() const override { return "StationV0"; }
    void Serialize(HbArchive& ar) override;
    void DeclareAttributes() override;
    void CopyValues(const NamedTableElement& source) override;
    std::unique_ptr<NamedTableElement> CreateSame() const override;
    bool NamesMustBeUnique() const override { return true; }
    // A name becomes a folder and file name: one that is not a plain folder name is refused.
    LONG WriteCheckString(LONG id, const std::string& text, LONG force) override;
    LONG ParentRelation() const override { return kParentRelation; }
    // The relation through which a station reaches its parent.
    static constexpr LONG kParentRelation = 3;
    // 1 when the shelf's kind is too old for the station.
    virtual bool NeedsNewerShelf(LONG shelfKind) { return false; }
    virtual LONG ObjectType() const { return m_identity[0]; }
    // Links of the station: relation 3 leads to its project, 10 to its nodes; any other is
    // traced as unknown and made all the same.
    LONG AddLink(LONG relation, HSTOBJ target);
    LONG RemoveLink(LONG relation, HSTOBJ target);
    // A copy of the same class with every value and the type text.
    std::unique_ptr<NamedTableElement> Clone() const override;
    // Every value of the other station (CopyValues), then its type text.
    virtual void CopyTypeText(const StationV0& other);
    // Makes the station's project at base path + ".pdp"; only a station of this system has
    // one. 0, or -1 after the failure was reported.
    virtual LONG CreateProject(const std::string& basePath) { return 0; }
    // The group icon resource of the station's class.
    virtual LONG GetIcon() const;
    // The properties dialog: a sheet with the general page. 0 ended with OK, 1 otherwise, -1
    // when no sheet could be shown.
    virtual LONG PropertiesDialog(const std::string& hostString, void* parent, LONG flags);
    // Verbs the dispatch does not know: "EDIT" becomes the host's "EDITATTR" on the station;
    // any other verb reports code 23.
    virtual LONG GenericVerb(const std::string& verb, LONG word3, LONG word4, LONG word5, const char* parameter,
                             LONG flags);
    // The verbs of the assignment family; only a Dv/PC station has them.
    virtual LONG AssignmentVerb(const std::string& verb, void* parent, LONG flags) { return 0; }
    // Lets the station extend the verb list (each verb followed by ";").
    virtual LONG GetVerbs(std::string& verbs) { return 0; }

    // The station's relation member stands at the first relation position.
    GeneralRel* RelationAtPosition(DWORD position) override;
    DWORD PositionOfRelation(const GeneralRel* relation) const override;

    LONG m_declareCount = 0;
    BiRel_n m_relations{this};
    std::string m_typeNameText;
    // The type text of the station classes (stored after StationV0's record).
    std::string m_typeText;
};

class FremdStation final : public StationV0
{
public:
    const char* ClassName() const override { return "FremdStation"; }
    void Serialize(HbArchive& ar) override;
    void DeclareAttributes() override;
    LONG GetStringAttribute(LONG id, std::string& text) override;
    std::unique_ptr<NamedTableElement> CreateSame() const override;
    LONG CreateProject(const std::string& basePath) override;
    // "EDIT" is the station's Edit action: the generic operation ignores it.
    LONG GenericVerb(const std::string& verb, LONG word3, LONG word4, LONG word5, const char* parameter,
                     LONG flags) override;
    // The verb "EDIT": the main program opens the station's project. 0 when the program was
    // started or there was nothing to start (a message told why), -1 when the start failed.
    LONG Edit(HSTOBJ handle);
};

class DvStation final : public StationV0
{
public:
    const char* ClassName() const override { return "DvStation"; }
    void Serialize(HbArchive& ar) override;
    void DeclareAttributes() override;
    LONG GetStringAttribute(LONG id, std::string& text) override;
    std::unique_ptr<NamedTableElement> CreateSame() const override;
    bool NeedsNewerShelf(LONG shelfKind) override;

    // The computer the station is assigned to (text attribute 101), when it is assigned.
    bool AssignedComputer(std::string& name);
    bool IsThisComputer();
    // Assigned to another computer, whose name comes back.
    bool IsAssignedElsewhere(std::string& name);
    // Another live station of the table assigned to this computer; its name comes back.
    bool FindOtherAssigned(std::string& name);
    // The station of the table assigned to the computer, or null.
    DvStation* FindByComputerName(const std::string& name);
    // This computer's name.
    std::string ThisComputerName() const;
    // Runs the verb through the host on every node of the station (relation 10): 0, or -1
    // when a run failed; 0 also when the nodes cannot be listed.
    LONG VerbOnNodes(const char* verb, LONG flags);
    // 134 when the station stands for this computer and one of its nodes carries the online
    // access, else 103.
    LONG GetIcon() const override;

    // The station that stands for this computer gives its assignment back before it goes.
    LONG Delete() override;
    // The sheet with the general, interfaces and assignment pages.
    LONG PropertiesDialog(const std::string& hostString, void* parent, LONG flags) override;
    // Assign (flag 0x1000), release (0x2000), query (0x4000), suspend (0x8000) and resume
    // (0x10000): 0, or -1 when the user declined to take the assignment over.
    LONG AssignmentVerb(const std::string& verb, void* parent, LONG flags) override;
    // Appends "THAT WAS ME;" while the station is assigned.
    LONG GetVerbs(std::string& verbs) override;

    // 1 while the station's own property dialog runs.
    LONG m_dialogOpen = 0;
};

class KvStation final : public StationV0
{
public:
    const char* ClassName() const override { return "KvStation"; }
    void Serialize(HbArchive& ar) override;
    void DeclareAttributes() override;
    LONG GetStringAttribute(LONG id, std::string& text) override;
    std::unique_ptr<NamedTableElement> CreateSame() const override;
    bool NeedsNewerShelf(LONG shelfKind) override;
};
