// The features object of one controller type and version (coclass DeviceZelFeatures).
#pragma once

#include "FeatRecord.h"
#include "Featserver/IDeviceZelFeatures.h"

#include "com/ZelComObject.h"

#include <memory>

namespace featzel
{

class CDeviceZelFeatures final : public ZelComObject<CDeviceZelFeatures, IDeviceZelFeatures2, IDeviceZelOpcode>
{
public:
    static constexpr CLSID clsid = CLSID_DeviceZelFeatures;

    // Gives the object its record (the server does this for GetAtFromString).
    void SetRecord(FeatRecord record) { m_record = std::make_unique<const FeatRecord>(std::move(record)); }

    // IDeviceZelFeatures
    HRESULT GetDeviceType(LPOLESTR* type) override;
    HRESULT GetDeviceVersion(LPOLESTR* version) override;
    HRESULT IsCPUK0(BOOL* is) override { return IsModel(is, FeatModel::K0); }
    HRESULT IsCPUK1(BOOL* is) override { return IsModel(is, FeatModel::K1); }
    HRESULT IsCPUL1(BOOL* is) override { return IsModel(is, FeatModel::L1); }
    HRESULT IsCPUL2(BOOL* is) override { return IsModel(is, FeatModel::L2); }
    HRESULT IsCPUL3(BOOL* is) override { return IsModel(is, FeatModel::L3); }
    HRESULT IsCPUL4(BOOL* is) override { return IsModel(is, FeatModel::L4); }
    HRESULT IsCPULx(BOOL* is) override;
    HRESULT IsCPUM1(BOOL* is) override { return IsModel(is, FeatModel::M1); }
    HRESULT IsCPUM2(BOOL* is) override { return IsModel(is, FeatModel::M2); }
    HRESULT IsCPUM3(BOOL* is) override { return IsModel(is, FeatModel::M3); }
    HRESULT IsCPUM4(BOOL* is) override { return IsModel(is, FeatModel::M4); }
    HRESULT IsCPUM4X(BOOL* is) override { return IsModel(is, FeatModel::M4X); }
    HRESULT IsCPUMx(BOOL* is) override;
    HRESULT IsChinaCPU(BOOL* is) override;
    HRESULT SerializeUsingBuffer(LONG length, BYTE* bytes) override;
    HRESULT DeSerializeToBuffer(LONG* length, BYTE** bytes) override;
    HRESULT IsPortSupported(LONG port, BOOL* supported) override;
    HRESULT IsBaudRateSupported(LONG port, LONG baudRate, BOOL* supported) override;
    HRESULT IsDeviceProtocolSupported(LONG port, LONG deviceType, LONG protocol, LONG protocolType,
                                      BOOL* supported) override;
    HRESULT IsRetentiveRangeSupported(BOOL* s) override { return Flag(s, FeatFlag::Retentive); }
    HRESULT IsSDBPasswordSupported(BOOL* s) override { return Flag(s, FeatFlag::Password); }
    HRESULT IsL4PWDSupported(BOOL* s) override { return Flag(s, FeatFlag::PasswordLevel4); }
    HRESULT IsOutputTableSupported(BOOL* s) override { return Positive(s, FeatCount::OutputTable); }
    HRESULT IsAQOutputTableSupported(BOOL* s) override { return Positive(s, FeatCount::AqOutputTable); }
    HRESULT IsDIFiltersSupported(BOOL* s) override { return Positive(s, FeatCount::DiFilters); }
    HRESULT IsAIFiltersSupported(BOOL* s) override { return Positive(s, FeatCount::AiFilters); }
    HRESULT IsPulseCatchSupported(BOOL* s) override { return Positive(s, FeatCount::PulseCatch); }
    HRESULT IsCommBackgroundSupported(BOOL* s) override { return Flag(s, FeatFlag::Background); }
    HRESULT IsDiagnosticLEDSupported(BOOL* s) override { return Flag(s, FeatFlag::DiagLed); }
    HRESULT IsRMESelectionSupported(BOOL* s) override { return Flag(s, FeatFlag::RmeSelection); }
    HRESULT IsIMAddressingSupported(BOOL* s) override { return Flag(s, FeatFlag::ImAddressing); }
    HRESULT GetTotalOutputTable(LONG* n) override { return Count(n, FeatCount::OutputTable); }
    HRESULT GetTotalAQOutputTable(LONG* n) override { return Count(n, FeatCount::AqOutputTable); }
    HRESULT GetTotalDIFilters(LONG* n) override { return Count(n, FeatCount::DiFilters); }
    HRESULT GetTotalAIFilters(LONG* n) override { return Count(n, FeatCount::AiFilters); }
    HRESULT GetTotalPulseCatch(LONG* n) override { return Count(n, FeatCount::PulseCatch); }
    HRESULT GetTotalModules(LONG* n) override { return Count(n, FeatCount::Modules); }
    HRESULT GetTotalIntelligentModules(LONG* n) override { return Count(n, FeatCount::IntelligentModules); }
    HRESULT GetMemoryLimits(LONG memoryType, LONG* value) override;
    HRESULT GetTotalRecipeSets(LONG* n) override { return Count(n, FeatCount::Recipes); }
    HRESULT GetTotalDataLogs(LONG* n) override { return Count(n, FeatCount::DataLogs); }
    HRESULT GetTotalDataLogRecordSize(LONG* n) override { return Count(n, FeatCount::DataLogRecordSize); }
    HRESULT GetTotalPIDs(LONG* n) override { return Count(n, FeatCount::Pids); }
    HRESULT GetTotalSubroutines(LONG* n) override { return Count(n, FeatCount::Subroutines); }
    HRESULT GetTotalInterruptRoutines(LONG* n) override { return Count(n, FeatCount::Interrupts); }
    HRESULT GetTotalStatusBufferSize(LONG* n) override { return Count(n, FeatCount::StatusBuffer); }
    HRESULT GetTotalStatusLines(LONG* n) override { return Count(n, FeatCount::StatusLines); }
    HRESULT IsHSCSupported(LONG counter, BOOL* supported) override;
    HRESULT IsHSCModeSupported(LONG counter, LONG mode, BOOL* supported) override;
    HRESULT IsPTOLinearAccelSupported(LONG pulseOutput, BOOL* supported) override;
    HRESULT GetPTOSpeed(LONG* megahertz) override { return Count(megahertz, FeatCount::PtoSpeed); }
    HRESULT GetTimerResolution(LONG timer, LONG instructionId, LONG* milliseconds) override;
    HRESULT IsPIDAutoTuningSupported(BOOL* s) override { return Flag(s, FeatFlag::PidAutoTune); }
    HRESULT IsExecutionStatusSupported(BOOL* s) override { return Flag(s, FeatFlag::ExecStatus); }
    HRESULT IsSTLStatusSupported(BOOL* s) override { return Flag(s, FeatFlag::StlStatus); }
    HRESULT IsGatherStatusSupported(BOOL* s) override { return Flag(s, FeatFlag::GatherStatus); }
    HRESULT IsDefineStatusSupported(BOOL* s) override { return Flag(s, FeatFlag::DefineStatus); }
    HRESULT IsReadAQSupported(BOOL* s) override { return Flag(s, FeatFlag::ReadAq); }
    HRESULT IsResetScanSupported(BOOL* s) override { return Flag(s, FeatFlag::ResetScan); }
    HRESULT IsWriteAnyModeSupported(BOOL* s) override { return Flag(s, FeatFlag::WriteAnyMode); }
    HRESULT IsForceSupported(BOOL* s) override { return Flag(s, FeatFlag::Force); }
    HRESULT IsMultipleScanSupported(BOOL* s) override { return Flag(s, FeatFlag::MultipleScan); }
    HRESULT IsPowerupResetSupported(BOOL* s) override { return Flag(s, FeatFlag::PowerupReset); }
    HRESULT IsReadTODSupported(BOOL* s) override { return Flag(s, FeatFlag::ReadTod); }
    HRESULT IsWriteTODSupported(BOOL* s) override { return Flag(s, FeatFlag::WriteTod); }
    HRESULT IsDaylightSavingsSupported(BOOL* s) override { return Flag(s, FeatFlag::Dst); }
    HRESULT IsReadVarSupported(BOOL* s) override { return Flag(s, FeatFlag::ReadVar); }
    HRESULT IsWriteVarSupported(BOOL* s) override { return Flag(s, FeatFlag::WriteVar); }
    HRESULT IsWriteMCSupported(BOOL* s) override { return Flag(s, FeatFlag::WriteMc); }
    HRESULT IsReadMCSizeSupported(BOOL* s) override { return Flag(s, FeatFlag::ReadMcSize); }
    HRESULT IsPgmMCSizeSupported(LONG sizeCode, BOOL* supported) override;
    HRESULT IsStartSupported(BOOL* s) override { return Flag(s, FeatFlag::Start); }
    HRESULT IsStopSupported(BOOL* s) override { return Flag(s, FeatFlag::Stop); }
    HRESULT IsUploadSupported(BOOL* s) override { return Flag(s, FeatFlag::Upload); }
    HRESULT IsDownloadSupported(BOOL* s) override { return Flag(s, FeatFlag::Download); }
    HRESULT IsDataBlockSupported(BOOL* s) override { return Flag(s, FeatFlag::DataBlock); }
    HRESULT IsRunModeEditSupported(BOOL* s) override { return Flag(s, FeatFlag::RunModeEdit); }
    HRESULT IsEventLogSupported(BOOL* s) override { return Flag(s, FeatFlag::EventLog); }

    // IDeviceZelFeatures2
    HRESULT IsCPUM3P(BOOL* is) override { return IsModel(is, FeatModel::M3P); }
    HRESULT GetSDBCommStructVersion(LONG* v) override { return Count(v, FeatCount::SdbComm); }
    HRESULT GetSDBDIFilterStructVersion(LONG* v) override { return Count(v, FeatCount::SdbDiFilter); }
    HRESULT GetSDBPulseStructVersion(LONG* v) override { return Count(v, FeatCount::SdbPulse); }

    // IDeviceZelOpcode
    HRESULT IsOpcodeSupported(LONG opcode, BOOL* supported) override;
    HRESULT IsENOSupported(BOOL* s) override { return Flag(s, FeatFlag::Eno); }

private:
    // The common frame of every query: out-pointer, then a record; `answer`
    // gives the value from the record.
    template <class Out, class F> HRESULT Answer(Out* out, F&& answer) const
    {
        if (out == nullptr)
            return E_POINTER;
        if (!m_record)
            return E_UNEXPECTED;
        return answer(*m_record, out);
    }
    HRESULT Flag(BOOL* out, FeatFlag flag) const;
    HRESULT Count(LONG* out, FeatCount count) const;
    HRESULT Positive(BOOL* out, FeatCount count) const;
    HRESULT IsModel(BOOL* out, FeatModel model) const;

    // The loaded record; null until one is given.
    std::unique_ptr<const FeatRecord> m_record;
};

} // namespace featzel
