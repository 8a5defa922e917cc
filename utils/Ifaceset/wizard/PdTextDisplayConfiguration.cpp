// PdTextDisplayConfiguration: the text display configuration with its own stored form.
#include "Ifaceset/wizard/PdTextDisplayConfiguration.h"

#include "Ifaceset/wizard/EX_DescriptionCursor.h"
#include "Ifaceset/wizard/PdTextDisplayKind.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>

#include <vector>

// {6C0B8E51-3F2A-4D7B-9A44-1E5C2D7F8B03}
const GUID g_pdTextDisplayConfigurationID = {
    0x6C0B8E51, 0x3F2A, 0x4D7B, {0x9A, 0x44, 0x1E, 0x5C, 0x2D, 0x7F, 0x8B, 0x03}};

namespace
{
// The display part of a configuration: the kind data as read, else an empty display.
void DisplayOf(const PdWizardConfiguration& config, EX_TDQ3WizardConfiguration& display)
{
    // A failed read may already have filled part of display, so the fallback empties it before
    // setting the offset. Callers can then size, store or change the result without asking whether
    // kind data was there.
    if (!PdReadTextDisplayKind(config, display))
    {
        display.Empty();
        display.ValidateAnSetStartingAddressOffset(static_cast<int>(config.GetStartingAddressOffset()));
    }
}
} // namespace

PdTextDisplayConfiguration::PdTextDisplayConfiguration(PdObject* pContainer)
    : PdWizardConfiguration(TextDisplayType, pContainer)
{
    Register(g_pdTextDisplayConfigurationID, &PdTextDisplayConfiguration::Factory);
}

PdTextDisplayConfiguration::PdTextDisplayConfiguration(const PdTextDisplayConfiguration& other)
    : PdWizardConfiguration(other), m_strNewAlarm(other.m_strNewAlarm), m_strNewControl(other.m_strNewControl)
{
}

PdTextDisplayConfiguration::~PdTextDisplayConfiguration() = default;

// Accepts any text display configuration, including one held as a plain PdWizardConfiguration,
// which PdWizardConfigList::Retrieve relies on to turn such an entry into this class. A null
// source, another type or a raw record leaves the target unchanged, with no error.
PdObject& PdTextDisplayConfiguration::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    // QueryBase hands back an untyped pointer, so the class in the cast must be the one the id
    // stands for.
    auto* pOther = static_cast<const PdWizardConfiguration*>(pSource->QueryBase(g_pdWizardConfigurationID));
    if (pOther != nullptr && pOther != this && pOther->GetConfigType() == TextDisplayType && !pOther->IsRawRecord())
    {
        PdWizardConfiguration::operator=(*pOther);
        // Null when the source holds only the common part. The new names are then cleared, so none
        // of the target's old ones stay behind with the copied data.
        const auto* pDisplay =
            static_cast<const PdTextDisplayConfiguration*>(pSource->QueryBase(g_pdTextDisplayConfigurationID));
        m_strNewAlarm = pDisplay != nullptr ? pDisplay->m_strNewAlarm : CString();
        m_strNewControl = pDisplay != nullptr ? pDisplay->m_strNewControl : CString();
    }
    return *this;
}

PdTextDisplayConfiguration& PdTextDisplayConfiguration::operator=(const PdTextDisplayConfiguration& other)
{
    PdWizardConfiguration::operator=(other);
    m_strNewAlarm = other.m_strNewAlarm;
    m_strNewControl = other.m_strNewControl;
    return *this;
}

const GUID& PdTextDisplayConfiguration::GetClsId() const
{
    return g_pdTextDisplayConfigurationID;
}

void* PdTextDisplayConfiguration::QueryBase(const GUID& clsid) const
{
    // Ids other than this class's own go to the base, so the object can still be asked for as a
    // PdWizardConfiguration.
    if (clsid == g_pdTextDisplayConfigurationID)
        return const_cast<PdTextDisplayConfiguration*>(this);
    return PdWizardConfiguration::QueryBase(clsid);
}

PdObject* PdTextDisplayConfiguration::Clone() const
{
    return new PdTextDisplayConfiguration(*this);
}

PdObject* PdTextDisplayConfiguration::Factory()
{
    return PdMakeObject<PdTextDisplayConfiguration>();
}

// Writes the common part first and the display part behind it, the order Retrieve reads them in.
// Without readable kind data an empty display is written, so the second part is there in either
// case.
void PdTextDisplayConfiguration::Store(CCompMemFile& file) const
{
    PdWizardConfiguration::Store(file);
    EX_TDQ3WizardConfiguration display;
    DisplayOf(*this, display);
    display.Store(file);
}

// Returns 0 when either part does not read. The common part may have been replaced by then, so the
// object should be dropped on 0, as PdWizardConfigList::RetrieveOwnStream does.
int PdTextDisplayConfiguration::Retrieve(CCompMemFile& file)
{
    if (PdWizardConfiguration::Retrieve(file) == 0)
        return 0;
    EX_TDQ3WizardConfiguration display;
    if (!display.Retrieve(file))
        return 0;
    // The common part's starting offset is applied before the display goes back into the kind
    // data, so that it takes precedence over the one in the display's stream.
    display.ValidateAnSetStartingAddressOffset(static_cast<int>(GetStartingAddressOffset()));
    PdWriteTextDisplayKind(display, *this);
    // The identifier is taken from the display part. The list's lookups by type and identifier
    // depend on it.
    SetUniqueIdentifier(display.GetUniqueIdentifier());
    return 1;
}

// Has to agree with what CreateDescriptionParam writes, which is why both build the display
// through DisplayOf.
int PdTextDisplayConfiguration::GetDescriptionParamSize() const
{
    EX_TDQ3WizardConfiguration display;
    DisplayOf(*this, display);
    return PdWizardConfiguration::GetDescriptionParamSize() + static_cast<int>(display.GetDescriptionParamSize());
}

void PdTextDisplayConfiguration::CreateDescriptionParam(BYTE*& pCursor) const
{
    // The common part moves pCursor on, so the display part lands directly behind it. At the end
    // pCursor is put back to this start, so a caller that writes further has to step over the
    // block by GetDescriptionParamSize itself.
    BYTE* pEntry = pCursor;
    PdWizardConfiguration::CreateDescriptionParam(pCursor);
    EX_TDQ3WizardConfiguration display;
    DisplayOf(*this, display);
    display.CreateDescriptionParam(pCursor);
    pCursor = pEntry;
}

int PdTextDisplayConfiguration::InitFromDescriptionParam(EX_DescriptionReader& cursor)
{
    const BYTE* pEntry = cursor.GetPosition();
    // Everything is read into a copy and assigned only at the end, so a failure leaves this object
    // as it was. Starting from a copy also keeps the new names, which the steps below do not set.
    PdTextDisplayConfiguration read(*this);
    try
    {
        // The qualified call reads only the common part. An unqualified one would enter this
        // method again without end.
        if (read.PdWizardConfiguration::InitFromDescriptionParam(cursor) == 0 ||
            read.GetConfigType() != TextDisplayType)
        {
            cursor.SetPosition(pEntry);
            return 0;
        }
    }
    catch (const CStatusException&)
    {
        // The read may have moved the cursor before it threw. It is put back so that the caller
        // finds it at the start of the block, just as after a return of 0.
        cursor.SetPosition(pEntry);
        throw;
    }
    EX_TDQ3WizardConfiguration display;
    // The display reads through a plain pointer bounded by the bytes left, not through the cursor,
    // so the cursor has to be set by hand once the read has succeeded.
    const BYTE* pPart = cursor.GetPosition();
    if (!display.InitFromDescriptionParam(pPart, pPart + cursor.GetRemaining()))
    {
        cursor.SetPosition(pEntry);
        return 0;
    }
    cursor.SetPosition(pPart);
    display.ValidateAnSetStartingAddressOffset(static_cast<int>(read.GetStartingAddressOffset()));
    PdWriteTextDisplayKind(display, read);
    read.SetUniqueIdentifier(display.GetUniqueIdentifier());
    *this = read;
    return 1;
}

// Gives -1 when the kind data does not read. PdWizardConfigList asks for the codes 3, 4 and 5, so
// such a configuration matches none of them.
LONG PdTextDisplayConfiguration::GetTextDisplayCode() const
{
    EX_TDQ3WizardConfiguration display;
    if (!PdReadTextDisplayKind(*this, display))
        return -1;
    return display.GetHardwareVersion();
}

// Slot 0 is the alarm name and slot 1 the control name. New names go into this object's own
// members, current ones into the kind data; another slot or set changes nothing and gives false.
bool PdTextDisplayConfiguration::SetPOUName(WIZ_NAME_SET set, int slot, const CString& name)
{
    if (slot != 0 && slot != 1)
        return false;
    if (set == WIZ_NAMES_NEW)
    {
        (slot == 0 ? m_strNewAlarm : m_strNewControl) = name;
        return true;
    }
    if (set != WIZ_NAMES_CURRENT)
        return false;
    // The current names live inside the kind data, so changing one means reading the display,
    // changing it and writing it back whole. The setter takes both names, hence the other one is
    // passed through as it is. With no readable kind data an empty display is started.
    EX_TDQ3WizardConfiguration display;
    DisplayOf(*this, display);
    if (slot == 0)
        display.SetSubroutineNames(name, display.GetControlSubroutineName());
    else
        display.SetSubroutineNames(display.GetAlarmSubroutineName(), name);
    PdWriteTextDisplayKind(display, *this);
    return true;
}

CString PdTextDisplayConfiguration::GetPOUName(WIZ_NAME_SET set, int slot) const
{
    if (slot != 0 && slot != 1)
        return CString();
    if (set == WIZ_NAMES_NEW)
        return slot == 0 ? m_strNewAlarm : m_strNewControl;
    if (set != WIZ_NAMES_CURRENT)
        return CString();
    // Unlike SetPOUName this does not fall back to an empty display: without readable kind data
    // the name is simply empty.
    EX_TDQ3WizardConfiguration display;
    if (!PdReadTextDisplayKind(*this, display))
        return CString();
    return slot == 0 ? display.GetAlarmSubroutineName() : display.GetControlSubroutineName();
}
