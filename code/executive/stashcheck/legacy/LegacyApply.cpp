// The project-side step of the legacy conversion: the records of a decoded set go into a new
// project through the project object manager.
#include "LegacyImport/LegacyApply.h"

#include "LegacyImport/LegacyFiles.h"

#include <Ifaceset/sysblock/EXSBData.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/project/PdProjectFileHeader.h>
#include <Sysbase/project/PdString.h>

#include <cstring>
#include <functional>

namespace
{

// Copies the password into a local field, hands that to the protection object and then overwrites
// the copy. The static_assert ties the field to LegacyPassword::SIZE, so a change of either length
// stops the build instead of making memcpy read or write too much.
void SetPassword(EXSBData& data, const LegacyPassword& password)
{
    unsigned char field[EXSBProtection::PASSWORD_FIELD] = {};
    static_assert(sizeof field == LegacyPassword::SIZE);
    std::memcpy(field, password.m_Bytes, sizeof field);
    // Stored in the protection's own protected form only.
    data.GetProtection().SetPassword(field, 1);
    // The writes go through a volatile pointer because plain stores to a local that is about to go
    // out of scope may be dropped by the optimizer.
    volatile unsigned char* p = field;
    for (std::size_t i = 0; i < sizeof field; ++i)
        p[i] = 0;
}

// Turns a non-zero status into an exception, so a sequence of project calls stops at the first
// failure. Inside CreateAndApply the exception ends up as the returned status; a caller that uses
// the Apply steps directly has to be ready for the throw.
void Check(LONG status)
{
    if (status != 0)
        THROW_STATUS(status);
}

// Creates the project and runs the steps; removes it again when one of them fails.
template <typename Steps>
LONG CreateAndApply(PdPrjObjMgr& prj, const CString& path, const char* pszModel, const char* pszVersion, WORD& handle,
                    Steps&& steps)
{
    // Cleared first, so that after a failure the caller holds 0 and not a stale handle.
    handle = 0;
    // Remembers the project that is current now, for the cleanup below. When the query fails it
    // counts as no project, and nothing is made current again later.
    WORD previous = 0;
    if (prj.GetCurrentProject(previous) != 0)
        previous = 0;
    // Lives outside the lambda, because the cleanup has to see the handle even when a later step
    // throws.
    WORD created = 0;
    const LONG status = ZelCatchStatus(
        [&]() -> LONG
        {
            // The project takes the set's base name in its code page; a name it cannot hold
            // is refused before a project is made.
            const LegacyPath parts = SplitLegacyPath(path);
            CString name;
            if (!PdProjectNameFromFileName(parts.m_strName, name))
                return SC_PRJ_NAME_NOT_IN_CODE_PAGE;
            Check(prj.Add(created, CString(pszModel), CString(pszVersion)));
            // The calls that follow take no handle, so the new project has to be the current one
            // before its name, path and contents are set.
            Check(prj.SetCurrentProject(created));
            Check(prj.SetName(name));
            Check(prj.SetPath(parts.m_strFolder));
            // Runs inside the catching call: a Check that fails in the steps comes out as the
            // status and leads to the removal below.
            steps();
            return 0;
        });
    if (status == 0)
    {
        handle = created;
        return 0;
    }
    // Still 0 when the name was refused, as Add had not run yet; then there is nothing to remove
    // and the current project was not changed.
    if (created != 0)
    {
        // The result is not looked at, so the caller gets the status of the step that failed
        // first.
        prj.Remove(created);
        // The project the user had open stays theirs: it becomes current again.
        if (previous != 0 && previous != created)
            prj.SetCurrentProject(previous);
    }
    return status;
}

// Reads the block, lets the callback change it and writes it back, so settings the callback leaves
// alone keep the values the project gave. If the callback throws, nothing is written.
void ApplySystemBlock(PdPrjObjMgr& prj, const std::function<void(EXSBData&)>& apply)
{
    EXSBData data;
    Check(prj.GetSystemBlockData(data));
    apply(data);
    Check(prj.SetSystemBlockData(data));
}

} // namespace

// Copies a decoded pre-3.0 configuration into the system block. The short layout supplies only the
// node address of port 0; the other port settings and the input filters are copied for the long
// layout alone and otherwise stay as they were in the data.
void ApplyPre30Config(const Pre30Config& config, EXSBData& data)
{
    EXSBCommunicationParms& ports = data.GetCommunicationParms();
    ports.SetNodeAddress(0, config.m_Ports[0].m_bNodeAddress);
    if (config.m_bLongLayout)
    {
        for (int port = 0; port < 2; ++port)
        {
            const Pre30Port& p = config.m_Ports[port];
            ports.SetNodeAddress(port, p.m_bNodeAddress);
            ports.SetHighAddress(port, p.m_bHighAddress);
            ports.SetBaudRate(port, p.m_bBaudRate);
            ports.SetRetryCount(port, p.m_bRetryCount);
            ports.SetGapUpdateFactor(port, p.m_bGapUpdateFactor);
        }
    }
    for (int i = 0; i < 6; ++i)
    {
        data.GetRetentiveRanges().SetAddress(i, config.m_Ranges[i].m_Address);
        data.GetRetentiveRanges().SetNumberElements(i, config.m_Ranges[i].m_wElements);
    }
    data.GetProtection().SetRestrictionClass(config.m_wRestrictionClass);
    SetPassword(data, config.m_Password);
    data.GetDigitalOutputTable().SetFreezeOutputsInLastState(config.m_wFreezeOutputs);
    for (int j = 0; j < 8; ++j)
        data.GetDigitalOutputTable().SetOutputTableByte(j, config.m_OutputTable[j]);
    if (config.m_bLongLayout)
    {
        data.GetDigitalInputFilters().SetFilterByte(0, config.m_FilterBytes[0]);
        data.GetDigitalInputFilters().SetFilterByte(1, config.m_FilterBytes[1]);
        // Called once both filter bytes are in, so that it works on the complete pair.
        data.GetDigitalInputFilters().ValidateRanges();
    }
}

// The PlinDOS counterpart of ApplyPre30Config. The m_bHas flags, set by ReadPlinDOSSystemBlock
// from the format level, decide which groups are copied; a group without its flag keeps what the
// data already held.
void ApplyPlinDOSSystemBlock(const PlinDOSSystemBlock& block, EXSBData& data)
{
    data.GetProtection().SetRestrictionClass(block.m_lRestrictionClass);
    SetPassword(data, block.m_Password);
    if (block.m_bHasFilters)
    {
        // Two four-bit codes go into each byte, the lower index in the low half: codes 1, 2, 3, 4
        // give byte0 0x21 and byte1 0x43. The reader has already limited the codes to 7, so they
        // cannot spill into each other.
        const BYTE byte0 = static_cast<BYTE>(block.m_FilterCodes[0] | (block.m_FilterCodes[1] << 4));
        const BYTE byte1 = static_cast<BYTE>(block.m_FilterCodes[2] | (block.m_FilterCodes[3] << 4));
        data.GetDigitalInputFilters().SetFilterByte(1, byte1);
        data.GetDigitalInputFilters().SetFilterByte(0, byte0);
        data.GetDigitalInputFilters().ValidateRanges();
    }
    if (block.m_bHasOutputTable)
    {
        data.GetDigitalOutputTable().SetFreezeOutputsInLastState(block.m_bFreezeOutputs);
        for (int j = 0; j < 8; ++j)
            data.GetDigitalOutputTable().SetOutputTableByte(j, block.m_OutputTable[j]);
    }
    EXSBCommunicationParms& ports = data.GetCommunicationParms();
    // Set whether or not port records exist, since the older format levels still carry this one
    // address.
    ports.SetNodeAddress(0, block.m_Ports[0].m_bNodeAddress);
    if (block.m_bHasPorts)
    {
        for (int port = 0; port < 2; ++port)
        {
            const PlinDOSPort& p = block.m_Ports[port];
            ports.SetNodeAddress(port, p.m_bNodeAddress);
            ports.SetHighAddress(port, p.m_bHighAddress);
            ports.SetRetryCount(port, p.m_bRetryCount);
            ports.SetBaudRate(port, p.m_bBaudRate);
            ports.SetGapUpdateFactor(port, p.m_bGapUpdateFactor);
        }
    }
    for (int i = 0; i < 6; ++i)
    {
        data.GetRetentiveRanges().SetAddress(i, block.m_Ranges[i].m_Address);
        data.GetRetentiveRanges().SetNumberElements(i, block.m_Ranges[i].m_wElements);
    }
}

// Passes an empty content step, which makes the longer overload run its own editor, system block
// and model steps.
LONG ApplyPre30Project(PdPrjObjMgr& prj, const CString& path, const Pre30Project& project, WORD& handle)
{
    return ApplyPre30Project(prj, path, project, LegacyContentStep(), handle);
}

// As for pre-3.0: the empty content step selects the built-in settings step.
LONG ApplyPlinDOSProject(PdPrjObjMgr& prj, const CString& path, const PlinDOSProject& project, WORD& handle)
{
    return ApplyPlinDOSProject(prj, path, project, LegacyContentStep(), handle);
}

void ApplyPre30Editor(PdPrjObjMgr& prj, const Pre30Project& project)
{
    Check(prj.SetEditor(static_cast<PROGRAMMING_EDITOR>(project.m_Header.m_lEditor)));
}

void ApplyPre30SystemBlock(PdPrjObjMgr& prj, const Pre30Project& project)
{
    ApplySystemBlock(prj, [&](EXSBData& data) { ApplyPre30Config(project.m_Config, data); });
}

void ApplyPre30Model(PdPrjObjMgr& prj, const Pre30Project& project)
{
    // An unknown model gives empty ids, which the project may refuse: that does not stop the
    // conversion.
    prj.SetDeviceIDs(PdString(project.m_strDeviceName), PdString(project.m_strDeviceVersion));
}

// Sets the device first and the system block after it. Unlike the pre-3.0 model step, a refused
// device is not ignored here.
void ApplyPlinDOSSettings(PdPrjObjMgr& prj, const PlinDOSProject& project)
{
    const PlinDOSSystemBlock& block = project.m_SystemBlock;
    // When the project refuses the decoded device, one fixed pair is tried instead; only a refusal
    // of that pair as well fails the conversion.
    if (prj.SetDeviceIDs(PdString(block.m_strDeviceName), PdString(block.m_strDeviceVersion)) != 0)
        Check(prj.SetDeviceIDs(PdString("CPU M1"), PdString("0110")));
    ApplySystemBlock(prj, [&](EXSBData& data) { ApplyPlinDOSSystemBlock(block, data); });
}

// Builds the project from a decoded pre-3.0 set. A non-empty content step replaces the built-in
// steps entirely, so it has to set the editor, system block and model itself, for instance through
// the three ApplyPre30 functions above.
LONG ApplyPre30Project(PdPrjObjMgr& prj, const CString& path, const Pre30Project& project,
                       const LegacyContentStep& content, WORD& handle)
{
    return CreateAndApply(prj, path, "CPU M1", "0110", handle,
                          [&]
                          {
                              Check(prj.SetAddressMode(0));
                              if (content)
                              {
                                  content();
                                  return;
                              }
                              ApplyPre30Editor(prj, project);
                              ApplyPre30SystemBlock(prj, project);
                              ApplyPre30Model(prj, project);
                          });
}

// Differs from the pre-3.0 variant in that the editor is set before the content step is
// considered, so a content step has only the settings and its own contents left to do.
LONG ApplyPlinDOSProject(PdPrjObjMgr& prj, const CString& path, const PlinDOSProject& project,
                         const LegacyContentStep& content, WORD& handle)
{
    return CreateAndApply(prj, path, "CPU L4", "0102", handle,
                          [&]
                          {
                              Check(prj.SetEditor(static_cast<PROGRAMMING_EDITOR>(project.m_Program.m_lEditor)));
                              Check(prj.SetAddressMode(0));
                              if (content)
                              {
                                  content();
                                  return;
                              }
                              ApplyPlinDOSSettings(prj, project);
                          });
}

LONG ConvertPre30Project(PdPrjObjMgr& prj, const CString& path, WORD& handle)
{
    // Needed here as well, because a failed read returns before CreateAndApply gets to clear it.
    handle = 0;
    Pre30Project project;
    // The whole set is read and decoded before a project is created, so a damaged file leaves the
    // open projects untouched.
    if (const LONG status = ReadPre30Project(path, project))
        return status;
    return ApplyPre30Project(prj, path, project, handle);
}

LONG ConvertPlinDOSProject(PdPrjObjMgr& prj, const CString& path, WORD& handle)
{
    handle = 0;
    PlinDOSProject project;
    // Same order as above: decoding comes first, and its failure makes no project.
    if (const LONG status = ReadPlinDOSProject(path, project))
        return status;
    return ApplyPlinDOSProject(prj, path, project, handle);
}
