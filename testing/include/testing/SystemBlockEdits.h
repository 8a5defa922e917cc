// A system block with every page away from its defaults, for the tests and the fuzz seeds.
#pragma once

#include <Ifaceset/sysblock/EXSBData.h>

// Every page away from its defaults.
inline void EditEveryPage(EXSBData& d)
{
    d.GetCommunicationParms().SetNodeAddress(0, 7);
    d.GetCommunicationParms().SetBaudRate(0, 4);
    d.GetCommunicationParms().SetGapUpdateFactor(1, 20);
    d.GetRetentiveRanges().SetAddressSelection(1, 4, 30);
    d.GetRetentiveRanges().SetNumberElements(1, 12);
    d.GetProtection().SetRestrictionClass(3);
    d.GetProtection().SetPassword(CString("secret"), 1);
    d.GetDigitalOutputTable().SetOutputTableByte(1, 0xA5);
    d.GetAnalogOutputTable().SetFreezeOutputsInLastState(0);
    d.GetAnalogOutputTable().SetValue(3, -100);
    d.GetDigitalInputFilters().SetFilter(2, 3);
    d.GetAnalogInputFilters().SetFilter(5, 0);
    d.GetAnalogInputFilters().SetSamples(16);
    d.GetPulseCatchBits().SetPulseCatchBit(9, 1);
    d.GetBackgroundTime().SetBackgroundPercent(15);
    d.GetEMConfiguration().SetModuleAddress(2, ADDRESS_STRUCT{ADDR_DIRECT, OPSIZE_BYTE, AREA_V, 100});
    d.GetConfigureLED().SetOnModuleError(1);
    d.GetProgramEditInRun().SetEnabled(1);
}
