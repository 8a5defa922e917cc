// The wizard verbs that change the project: the stores of the wizards' configurations and the
// wizard generators' requests, all through the project data manager and the wizard manager;
// also the checks of a module's position and command byte against the project's modules.
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Datawarden/wizard/PdWizardDataMgr.h>

#include "VerbBodies.h"
#include <Stashcheck/verbs/Wiz.h>
#include "VerbBodiesEnd.h"
#include <Regbroker/Regbroker.h>
#include <afx/CDumpContext.h>
#include <afx/CException.h>
#include <afx/CFile.h>

#include <sys/stat.h>

namespace
{

// The debug settings' value naming the file that receives the diagnostic dump of a motion
// configuration before it is stored; empty (the default) for none.
CString DumpPath(LPCSTR valueName)
{
    CString path;
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    if (pMachine != nullptr)
        pMachine->m_Product.m_Version.m_Debug.ReadStringValue(valueName, path, "");
    return path;
}

// Writes the configuration's dump into the file the setting names, created or emptied. The
// setting is outside input: the path is only ever opened as a plain file (an existing path
// that is not a plain file is left alone), and a file that cannot be opened or written
// leaves the store unaffected.
void DumpConfiguration(LPCSTR valueName, const PdWizardConfiguration& config)
{
    const CString path = DumpPath(valueName);
    if (path.IsEmpty())
        return;
    struct stat st = {};
    if (::stat(static_cast<LPCSTR>(path), &st) == 0 && !S_ISREG(st.st_mode))
        return;
    CFile file;
    if (!file.Open(static_cast<LPCSTR>(path), CFile::modeCreate | CFile::modeWrite))
        return;
    try
    {
        CDumpContext dc(&file);
        config.Dump(dc);
        dc.Flush();
        file.Close();
    }
    catch (CException* pError)
    {
        pError->Delete();
        file.Abort();
    }
}

} // namespace

long PdStore::SRV_WIZ_StoreMotionModuleConfig(PdWizardConfiguration& config)
{
    DumpConfiguration("EnableEMQ6DataDump", config);
    return g_PrjDataMgr.StoreMotionModuleConfig(config);
}

long PdStore::SRV_WIZ_StoreMotionPTOConfig(PdWizardConfiguration& config)
{
    DumpConfiguration("EnablePTODataDump", config);
    return g_PrjDataMgr.StorePTOConfig(config);
}
