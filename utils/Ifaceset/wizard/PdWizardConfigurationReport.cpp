// The report header and the diagnostic dump that every wizard configuration starts with, and
// the module lines of the intelligent-module configurations.
#include "Ifaceset/wizard/PdWizardConfiguration.h"

#include "Ifaceset/wizard/EX_IMWizardConfiguration.h"

#include <Ifaceset/print/EXConfigReport.h>
#include <Ifaceset/print/EXPrintData.h>
#include <afx/CDumpContext.h>

void PdWizardConfiguration::Print(EXPrintData& data) const
{
    CStringArray components;
    GetProjectComponentsStrings(components);
    EXConfigReport::PrintHeader(data, GetWizardTitle(0, 0), m_strName, m_TimeCreated, m_TimeModified, components,
                                GetCompletionUsageText());
}

void PdWizardConfiguration::Dump(CDumpContext& dc) const
{
    dc.Flush();
    CString text;
    text.Format("\r\n---------------- %s ---------------\r\nName of Configuration...............== '%s'\r\n",
                static_cast<LPCSTR>(GetWizardTitle(0, 1)), static_cast<LPCSTR>(m_strName));
    dc << text;
    switch (m_nUpdateType)
    {
    case 0:
        dc << "Requested Operation.................== NORMAL_UPDATE\r\n";
        break;
    case 1:
        dc << "Requested Operation.................== DELETE_CONFIG\r\n";
        break;
    case 2:
        dc << "Requested Operation.................== MOVE_CONFIG\r\n";
        break;
    case 3:
        dc << "Requested Operation.................== COPY_CONFIG\r\n";
        break;
    default:
        dc << "Requested Operation.................== ***ILLEGAL VALUE***\r\n";
        break;
    }
    dc << "Starting Address....................== VB" << static_cast<unsigned long>(m_StartingAddress.m_ulOffset)
       << "\r\n";
    dc << "Configuration Size..................== " << CalculateConfigSize() << " BYTES\r\n";
}

void EX_IMWizardConfiguration::Print(EXPrintData& data) const
{
    PdWizardConfiguration::Print(data);
    data.AddHeading1Line(EXConfigReport::Text(18708));
    CString value;
    value.Format("%d", m_nModulePosition);
    EXConfigReport::AddPair(data, EXConfigReport::Text(18709), value);
    value.Format("%d", m_nCommandByte);
    EXConfigReport::AddPair(data, EXConfigReport::Text(18710), value);
    data.AddEmptyLine();
}

void EX_IMWizardConfiguration::Dump(CDumpContext& dc) const
{
    PdWizardConfiguration::Dump(dc);
    if (GetUpdateType() == 0)
        dc << "Module Position.....................== " << m_nModulePosition << "\n";
    else if (GetUpdateType() == 2)
        dc << "New Module Position.................== " << m_nMoveToPosition << "\n";
    dc << "Command Byte........................== QB" << m_nCommandByte << "\n";
}
