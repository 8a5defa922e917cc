// PdWizardProgramBlocks: the module generators as the wizard encoders' program blocks,
// installed into the program's encoders when the library loads.
#include <Datawarden/wizard/PdWizardEncoders.h>
#include <Datawarden/wizard/PdWizardModulePrograms.h>

namespace
{

class PdWizardModuleProgramBlocks final : public IPdWizardProgramBlocks
{
public:
    LONG EncodeCPQ09ProgramBlock(EX_EMQ4WizardConfiguration& config, const EX_EMQ4ModuleAddresses& addresses) override
    {
        return PdGetWizardModulePrograms().EncodeCPQ9ProgramBlock(config, addresses);
    }
    LONG EncodeInternetProgramBlock(EX_InternetWizardConfiguration& config,
                                    const EX_InternetModuleAddresses& addresses) override
    {
        return PdGetWizardModulePrograms().EncodeInternetProgramBlock(config, addresses);
    }
    LONG EncodeRecipeProgramBlock(EX_RecipeWizardConfiguration& config) override
    {
        return PdGetWizardModulePrograms().EncodeRecipeProgramBlock(config);
    }
    LONG EncodeEMQ2ProgramBlock(EX_EMQ2WizardConfiguration& config, const EX_EMQ2ModuleAddresses& addresses) override
    {
        return PdGetWizardModulePrograms().EncodeEMQ2ProgramBlock(config, addresses);
    }
    LONG EncodeDataLogProgramBlock(EX_DataLogWizardConfiguration& config) override
    {
        return PdGetWizardModulePrograms().EncodeDataLogProgramBlock(config);
    }
    LONG EncodeEMQ6ProgramBlock(EX_EMQ6WizardConfiguration& config, const EX_IMModuleAddresses& addresses) override
    {
        return PdGetWizardModulePrograms().EncodeEMQ6ProgramBlock(config, addresses);
    }
    LONG EncodePTOProgramBlock(EX_PTOWizardConfiguration& config) override
    {
        return PdGetWizardModulePrograms().EncodePTOProgramBlock(config);
    }
    LONG EncodeASiProgramBlock(EX_ASiWizardConfiguration& config, const EX_ASIAddresses& addresses) override
    {
        return PdGetWizardModulePrograms().EncodeASiProgramBlock(config, addresses);
    }
    LONG EncodeTDProgramBlock(EX_TDQ3WizardConfiguration& config, const CString& name) override
    {
        return PdGetWizardModulePrograms().EncodeTDProgramBlock(
            PdWizardModulePrograms::TextDisplayInput(config, config.GetControlSubroutineName(), name));
    }
};

const bool g_bWizardModuleProgramsInstalled = []()
{
    static PdWizardModuleProgramBlocks blocks;
    PdWizardEncoders::Installed().SetProgramBlocks(&blocks);
    return true;
}();

} // namespace
