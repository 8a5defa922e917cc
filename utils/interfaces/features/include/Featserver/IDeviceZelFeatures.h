// The interfaces and classes of the device feature server: the features of one
// controller type and version, its opcode support, and the server that knows
// every controller type.
//
// Conventions of every method here: a null out-pointer gives E_POINTER; a
// features object that holds no record yet gives E_UNEXPECTED; texts handed
// out are task memory (CoTaskMemAlloc) that the caller frees; an interface
// handed out carries one reference for the caller. A question about a port,
// counter, pulse output or cartridge size that the controller does not have
// is answered FALSE with S_OK.
#pragma once

#include "Featserver/DeviceZelTypes.h"

#include "com/ComApi.h"
#include "com/Unknown.h"

// The features of one controller type and version.
struct IDeviceZelFeatures : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{0001991B-64CA-40EF-9CAB-60CF9297D025}");

    // Identity. The type text ("CPU M3") and the four-character version text ("0201").
    virtual HRESULT GetDeviceType(LPOLESTR* type) = 0;
    virtual HRESULT GetDeviceVersion(LPOLESTR* version) = 0;

    // Model tests: exactly one model answers TRUE; Lx is any CPU L model, Mx any CPU M model.
    virtual HRESULT IsCPUK0(BOOL* is) = 0;
    virtual HRESULT IsCPUK1(BOOL* is) = 0;
    virtual HRESULT IsCPUL1(BOOL* is) = 0;
    virtual HRESULT IsCPUL2(BOOL* is) = 0;
    virtual HRESULT IsCPUL3(BOOL* is) = 0;
    virtual HRESULT IsCPUL4(BOOL* is) = 0;
    virtual HRESULT IsCPULx(BOOL* is) = 0;
    virtual HRESULT IsCPUM1(BOOL* is) = 0;
    virtual HRESULT IsCPUM2(BOOL* is) = 0;
    virtual HRESULT IsCPUM3(BOOL* is) = 0;
    virtual HRESULT IsCPUM4(BOOL* is) = 0;
    virtual HRESULT IsCPUM4X(BOOL* is) = 0;
    virtual HRESULT IsCPUMx(BOOL* is) = 0;
    virtual HRESULT IsChinaCPU(BOOL* is) = 0;

    // Loads a serialised record (the text of one record of the feature file,
    // see data/README-features.md). Length 0 gives eDEVICEZel_ERROR_NO_RECORD:
    // the controller must be asked; a malformed record gives E_INVALIDARG and
    // leaves the object as it was; null bytes with a length give E_POINTER.
    virtual HRESULT SerializeUsingBuffer(LONG length, BYTE* bytes) = 0;
    // The record in the same form, in task memory.
    virtual HRESULT DeSerializeToBuffer(LONG* length, BYTE** bytes) = 0;

    // Communication ports (0 and 1), baud-rate codes of eCOMMZel_BAUDRATES,
    // and the protocols a port speaks.
    virtual HRESULT IsPortSupported(LONG port, BOOL* supported) = 0;
    virtual HRESULT IsBaudRateSupported(LONG port, LONG baudRate, BOOL* supported) = 0;
    virtual HRESULT IsDeviceProtocolSupported(LONG port, LONG deviceType, LONG protocol, LONG protocolType,
                                              BOOL* supported) = 0;

    // System-block pages.
    virtual HRESULT IsRetentiveRangeSupported(BOOL* supported) = 0;
    virtual HRESULT IsSDBPasswordSupported(BOOL* supported) = 0;
    virtual HRESULT IsL4PWDSupported(BOOL* supported) = 0;
    virtual HRESULT IsOutputTableSupported(BOOL* supported) = 0;
    virtual HRESULT IsAQOutputTableSupported(BOOL* supported) = 0;
    virtual HRESULT IsDIFiltersSupported(BOOL* supported) = 0;
    virtual HRESULT IsAIFiltersSupported(BOOL* supported) = 0;
    virtual HRESULT IsPulseCatchSupported(BOOL* supported) = 0;
    virtual HRESULT IsCommBackgroundSupported(BOOL* supported) = 0;
    virtual HRESULT IsDiagnosticLEDSupported(BOOL* supported) = 0;
    virtual HRESULT IsRMESelectionSupported(BOOL* supported) = 0;
    // Intelligent modules keep their blocks in SM memory by slot: offset 50 * (slot + 3).
    virtual HRESULT IsIMAddressingSupported(BOOL* supported) = 0;
    // Output bytes of the digital output table, words of the analog output
    // table, filterable digital inputs, analog input words with a filter,
    // inputs with pulse catch.
    virtual HRESULT GetTotalOutputTable(LONG* count) = 0;
    virtual HRESULT GetTotalAQOutputTable(LONG* count) = 0;
    virtual HRESULT GetTotalDIFilters(LONG* count) = 0;
    virtual HRESULT GetTotalAIFilters(LONG* count) = 0;
    virtual HRESULT GetTotalPulseCatch(LONG* count) = 0;
    // Expansion-module positions in all, and those that take intelligent modules.
    virtual HRESULT GetTotalModules(LONG* count) = 0;
    virtual HRESULT GetTotalIntelligentModules(LONG* count) = 0;

    // Limits. GetMemoryLimits takes an eDEVICEZel_MEM_TYPES value; another
    // value gives E_INVALIDARG.
    virtual HRESULT GetMemoryLimits(LONG memoryType, LONG* value) = 0;
    virtual HRESULT GetTotalRecipeSets(LONG* count) = 0;
    virtual HRESULT GetTotalDataLogs(LONG* count) = 0;
    virtual HRESULT GetTotalDataLogRecordSize(LONG* bytes) = 0;
    virtual HRESULT GetTotalPIDs(LONG* count) = 0;
    virtual HRESULT GetTotalSubroutines(LONG* count) = 0;
    virtual HRESULT GetTotalInterruptRoutines(LONG* count) = 0;
    virtual HRESULT GetTotalStatusBufferSize(LONG* bytes) = 0;
    virtual HRESULT GetTotalStatusLines(LONG* lines) = 0;

    // High-speed counters (0 to 9) and their modes (0 to 15).
    virtual HRESULT IsHSCSupported(LONG counter, BOOL* supported) = 0;
    virtual HRESULT IsHSCModeSupported(LONG counter, LONG mode, BOOL* supported) = 0;
    // Pulse outputs: linear acceleration per output, and their clock in MHz.
    virtual HRESULT IsPTOLinearAccelSupported(LONG pulseOutput, BOOL* supported) = 0;
    virtual HRESULT GetPTOSpeed(LONG* megahertz) = 0;
    // The resolution in ms of a timer used by a timer instruction (ids 500-502,
    // 505-507, 855-857); E_INVALIDARG for another instruction or a timer the
    // controller does not have for that kind of instruction.
    virtual HRESULT GetTimerResolution(LONG timer, LONG instructionId, LONG* milliseconds) = 0;

    // Services of the controller.
    virtual HRESULT IsPIDAutoTuningSupported(BOOL* supported) = 0;
    virtual HRESULT IsExecutionStatusSupported(BOOL* supported) = 0;
    virtual HRESULT IsSTLStatusSupported(BOOL* supported) = 0;
    virtual HRESULT IsGatherStatusSupported(BOOL* supported) = 0;
    virtual HRESULT IsDefineStatusSupported(BOOL* supported) = 0;
    virtual HRESULT IsReadAQSupported(BOOL* supported) = 0;
    virtual HRESULT IsResetScanSupported(BOOL* supported) = 0;
    virtual HRESULT IsWriteAnyModeSupported(BOOL* supported) = 0;
    virtual HRESULT IsForceSupported(BOOL* supported) = 0;
    virtual HRESULT IsMultipleScanSupported(BOOL* supported) = 0;
    virtual HRESULT IsPowerupResetSupported(BOOL* supported) = 0;
    virtual HRESULT IsReadTODSupported(BOOL* supported) = 0;
    virtual HRESULT IsWriteTODSupported(BOOL* supported) = 0;
    virtual HRESULT IsDaylightSavingsSupported(BOOL* supported) = 0;
    virtual HRESULT IsReadVarSupported(BOOL* supported) = 0;
    virtual HRESULT IsWriteVarSupported(BOOL* supported) = 0;
    virtual HRESULT IsWriteMCSupported(BOOL* supported) = 0;
    virtual HRESULT IsReadMCSizeSupported(BOOL* supported) = 0;
    // Whether a memory cartridge of that size code can be programmed (0: 32 KB).
    virtual HRESULT IsPgmMCSizeSupported(LONG sizeCode, BOOL* supported) = 0;
    virtual HRESULT IsStartSupported(BOOL* supported) = 0;
    virtual HRESULT IsStopSupported(BOOL* supported) = 0;
    virtual HRESULT IsUploadSupported(BOOL* supported) = 0;
    virtual HRESULT IsDownloadSupported(BOOL* supported) = 0;
    virtual HRESULT IsDataBlockSupported(BOOL* supported) = 0;
    virtual HRESULT IsRunModeEditSupported(BOOL* supported) = 0;
    virtual HRESULT IsEventLogSupported(BOOL* supported) = 0;
};
ZEL_DECLARE_IID(IDeviceZelFeatures);

// The later version: the CPU M3P model and the record versions of the
// system-data-block parameters (0 the short form).
struct IDeviceZelFeatures2 : IDeviceZelFeatures
{
    static constexpr IID iid = ZelGuidLiteral("{B961C497-E3A9-45A5-A708-8FC348BA62B0}");
    using ZelBaseInterface = IDeviceZelFeatures;

    virtual HRESULT IsCPUM3P(BOOL* is) = 0;
    // Ports (parameters 3 and 128), digital input filters (14), pulse catch (143).
    virtual HRESULT GetSDBCommStructVersion(LONG* version) = 0;
    virtual HRESULT GetSDBDIFilterStructVersion(LONG* version) = 0;
    virtual HRESULT GetSDBPulseStructVersion(LONG* version) = 0;
};
ZEL_DECLARE_IID(IDeviceZelFeatures2);

// Which instructions the controller executes, by opcode; obtained from a
// features object by QueryInterface. The subroutine call is opcode 0xD5, the
// call with parameters 0xFE23.
struct IDeviceZelOpcode : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{6C3D0120-E876-472F-BB55-3F80F158CBE7}");

    virtual HRESULT IsOpcodeSupported(LONG opcode, BOOL* supported) = 0;
    // Whether boxes may pass ENO on.
    virtual HRESULT IsENOSupported(BOOL* supported) = 0;
};
ZEL_DECLARE_IID(IDeviceZelOpcode);

// The feature server: the records of every known controller type and version,
// loaded from "Features.dvp" in the server's folder.
struct IDeviceZelFeatureServer : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{81EFDB4B-37E1-4379-9F81-DBE81560056F}");

    // Adds the record of a controller's feature list (the serialised form of
    // IDeviceZelFeatures) and gives its index. A record of a type and version
    // that is already known is not replaced; its index is given. A malformed
    // list gives E_INVALIDARG.
    virtual HRESULT AddFromBuffer(LONG length, BYTE* bytes, LONG* index) = 0;
    // The features of a type and version: a new features object for the
    // caller. The type may carry " REL <release>" and the version a point
    // ("CPU M3 REL 02.01", "02.01"); eDEVICEZel_ERROR_NO_RECORD when unknown.
    virtual HRESULT GetAtFromString(LPCOLESTR type, LPCOLESTR version, IDeviceZelFeatures** features) = 0;
    // The serialised record of a type and version, in task memory.
    virtual HRESULT DeSerializeToBuffer(LPCOLESTR type, LPCOLESTR version, LONG* length, BYTE** bytes) = 0;
    // Writes the feature file back with the records added since it was read,
    // keeping its read-only state; S_OK without writing when nothing was added.
    virtual HRESULT SerializeFeaturesOnClose() = 0;
    // Every type and version, in task memory (count entries). Sort order 0
    // keeps the file's order, 1 sorts by type text and then version; another
    // order gives E_INVALIDARG. Every record describes a controller, so the
    // CPU-only flag keeps them all.
    virtual HRESULT GetAllTypesAndVersions(BOOL cpuOnly, LONG sortOrder, LONG* count,
                                           sDEVICEZel_TYPE_AND_VERSION** list) = 0;
    // The folder of the feature file, with a trailing '/', in task memory.
    virtual HRESULT GetProfilePath(LPOLESTR* path) = 0;
};
ZEL_DECLARE_IID(IDeviceZelFeatureServer);

// The classes of the server library Featserver.
inline constexpr CLSID CLSID_DeviceZelFeatureServer = ZelGuidLiteral("{07DFD3CB-76BB-41C2-92FA-BFB5C875B21C}");
inline constexpr CLSID CLSID_DeviceZelFeatures = ZelGuidLiteral("{85D0310B-06F8-44BD-B00A-79F63F6CF7F6}");
inline constexpr char kDeviceZelFeatureServerProgId[] = "DeviceZelFeatureServer.DeviceZelFeatureServer.1";
inline constexpr char kDeviceZelFeatureServerVersionIndependentProgId[] =
    "DeviceZelFeatureServer.DeviceZelFeatureServer";
inline constexpr char kDeviceZelFeaturesProgId[] = "DeviceZelFeatures.DeviceZelFeatures.1";
inline constexpr char kDeviceZelFeaturesVersionIndependentProgId[] = "DeviceZelFeatures.DeviceZelFeatures";
