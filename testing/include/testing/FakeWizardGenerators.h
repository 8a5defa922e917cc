// Wizard generators for tests: every encoder records its call by name and answers the
// scripted status. Tests derive from it for the requests they look at more closely.
#pragma once

#include <Datawarden/wizard/PdWizardDataMgr.h>

#include <string>
#include <vector>

class RecordingWizardGenerators : public IPdWizardGenerators
{
public:
    LONG Called(const char* name)
    {
        m_Calls.emplace_back(name);
        return m_nStatus;
    }
    LONG EncodeEMQ6(PdWizardConfiguration&) override { return Called("EncodeEMQ6"); }
    LONG EncodePTO(PdWizardConfiguration&) override { return Called("EncodePTO"); }
    LONG EncodeEMQ2(PdWizardConfiguration&) override { return Called("EncodeEMQ2"); }
    LONG EncodeEthernetConfiguration(PdWizardConfiguration&) override { return Called("EncodeEthernet"); }
    LONG EncodeInternetConfiguration(PdWizardConfiguration&) override { return Called("EncodeInternet"); }
    LONG EncodeRecipeConfiguration(PdWizardConfiguration&) override { return Called("EncodeRecipe"); }
    LONG EncodeDataLogConfiguration(PdWizardConfiguration&) override { return Called("EncodeDataLog"); }
    LONG EncodeTD(PdWizardConfiguration&) override { return Called("EncodeTD"); }
    LONG EncodeASi(PdWizardConfiguration&) override { return Called("EncodeASi"); }
    LONG EncodePID(PdWizardConfiguration&) override { return Called("EncodePID"); }
    LONG EncodeNET(PdWizardConfiguration&) override { return Called("EncodeNET"); }

    LONG m_nStatus = 0;
    std::vector<std::string> m_Calls;
};
