// FakeDeviceFeatures: a device-features object for tests: every question answers the value
// set for it by name (0 when none was set); the version text and the port, baud and memory
// questions have their own keys.
#pragma once

#include <Featserver/IDeviceZelFeatures.h>

#include <com/ZelComObject.h>
#include <win/TaskMem.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>

// Answers device questions from a table that the test fills. A question with an entry in the table
// builds a text key, and Answer looks it up and gives 0 when the key is absent; some questions
// with arguments return E_NOTIMPL instead. The texts for type and version go through CopyText,
// which hands the caller its own allocation. MakeM3Features fills the table for one typical CPU,
// and a test can then change single answers with Set.
class FakeDeviceFeatures final : public ZelComObject<FakeDeviceFeatures, IDeviceZelFeatures2>
{
public:
    // Sets the answer of a question: a method name, "Port<p>", "Baud<p>_<rate>" or "Mem<type>".
    FakeDeviceFeatures& Set(const std::string& key, LONG value)
    {
        // A second Set of the same key replaces the first. Keys are not checked, so a misspelt one
        // is stored without complaint and the intended question still answers 0.
        m_answers[key] = value;
        // Returning the object lets calls be chained, as MakeM3Features does.
        return *this;
    }
    void SetVersion(std::u16string version) { m_version = std::move(version); }

    // The type text is fixed; only the version can be changed by a test.
    HRESULT GetDeviceType(LPOLESTR* type) override { return CopyText(u"CPU", type); }
    HRESULT GetDeviceVersion(LPOLESTR* version) override { return CopyText(m_version, version); }
    // Port 1 becomes the key "Port1". The BOOL pointer can be passed on as a LONG pointer only
    // because both names stand for the same type in the headers used here.
    HRESULT IsPortSupported(LONG port, BOOL* out) override { return Answer("Port" + std::to_string(port), out); }
    HRESULT IsBaudRateSupported(LONG port, LONG rate, BOOL* out) override
    {
        // The underscore keeps the two numbers apart: port 1 with rate 12 gives "Baud1_12" and
        // port 11 with rate 2 gives "Baud11_2", where without it both would be "Baud112".
        return Answer("Baud" + std::to_string(port) + "_" + std::to_string(rate), out);
    }
    // The type number is part of the key, so each memory type has its own limit; an unset type
    // reports a limit of 0 with S_OK.
    HRESULT GetMemoryLimits(LONG type, LONG* out) override { return Answer("Mem" + std::to_string(type), out); }
    HRESULT IsCPUK0(BOOL* out) override { return Answer("IsCPUK0", out); }
    HRESULT IsCPUK1(BOOL* out) override { return Answer("IsCPUK1", out); }
    HRESULT IsCPUL1(BOOL* out) override { return Answer("IsCPUL1", out); }
    HRESULT IsCPUL2(BOOL* out) override { return Answer("IsCPUL2", out); }
    HRESULT IsCPUL3(BOOL* out) override { return Answer("IsCPUL3", out); }
    HRESULT IsCPUL4(BOOL* out) override { return Answer("IsCPUL4", out); }
    // Not derived from the answers for the single L models; a test that sets one of those sets
    // this key as well if the code asks for the family.
    HRESULT IsCPULx(BOOL* out) override { return Answer("IsCPULx", out); }
    HRESULT IsCPUM1(BOOL* out) override { return Answer("IsCPUM1", out); }
    HRESULT IsCPUM2(BOOL* out) override { return Answer("IsCPUM2", out); }
    HRESULT IsCPUM3(BOOL* out) override { return Answer("IsCPUM3", out); }
    HRESULT IsCPUM4(BOOL* out) override { return Answer("IsCPUM4", out); }
    HRESULT IsCPUM4X(BOOL* out) override { return Answer("IsCPUM4X", out); }
    // Independent of the single M models too, which is why MakeM3Features sets both "IsCPUM3" and
    // "IsCPUMx".
    HRESULT IsCPUMx(BOOL* out) override { return Answer("IsCPUMx", out); }
    HRESULT IsChinaCPU(BOOL* out) override { return Answer("IsChinaCPU", out); }
    // Neither direction of serialization is available, and the output arguments of the next method
    // are left as the caller had them.
    HRESULT SerializeUsingBuffer(LONG length, BYTE* bytes) override { return E_NOTIMPL; }
    HRESULT DeSerializeToBuffer(LONG* length, BYTE** bytes) override { return E_NOTIMPL; }
    HRESULT IsDeviceProtocolSupported(LONG port, LONG deviceType, LONG protocol, LONG protocolType,
                                      BOOL* supported) override
    {
        // Fails instead of answering 0, so the caller sees an error and not a device that lacks
        // the protocol. The output is not written.
        return E_NOTIMPL;
    }
    // The key must match the method name letter for letter, since the list of pages in
    // MakeM3Features relies on it.
    HRESULT IsRetentiveRangeSupported(BOOL* out) override { return Answer("IsRetentiveRangeSupported", out); }
    HRESULT IsSDBPasswordSupported(BOOL* out) override { return Answer("IsSDBPasswordSupported", out); }
    HRESULT IsL4PWDSupported(BOOL* out) override { return Answer("IsL4PWDSupported", out); }
    HRESULT IsOutputTableSupported(BOOL* out) override { return Answer("IsOutputTableSupported", out); }
    HRESULT IsAQOutputTableSupported(BOOL* out) override { return Answer("IsAQOutputTableSupported", out); }
    HRESULT IsDIFiltersSupported(BOOL* out) override { return Answer("IsDIFiltersSupported", out); }
    HRESULT IsAIFiltersSupported(BOOL* out) override { return Answer("IsAIFiltersSupported", out); }
    HRESULT IsPulseCatchSupported(BOOL* out) override { return Answer("IsPulseCatchSupported", out); }
    HRESULT IsCommBackgroundSupported(BOOL* out) override { return Answer("IsCommBackgroundSupported", out); }
    HRESULT IsDiagnosticLEDSupported(BOOL* out) override { return Answer("IsDiagnosticLEDSupported", out); }
    HRESULT IsRMESelectionSupported(BOOL* out) override { return Answer("IsRMESelectionSupported", out); }
    HRESULT IsIMAddressingSupported(BOOL* out) override { return Answer("IsIMAddressingSupported", out); }
    // Totals are not tied to the matching support flags: with "IsOutputTableSupported" set to 1
    // and no total set, the table is supported but its size is 0.
    HRESULT GetTotalOutputTable(LONG* out) override { return Answer("GetTotalOutputTable", out); }
    HRESULT GetTotalAQOutputTable(LONG* out) override { return Answer("GetTotalAQOutputTable", out); }
    HRESULT GetTotalDIFilters(LONG* out) override { return Answer("GetTotalDIFilters", out); }
    HRESULT GetTotalAIFilters(LONG* out) override { return Answer("GetTotalAIFilters", out); }
    HRESULT GetTotalPulseCatch(LONG* out) override { return Answer("GetTotalPulseCatch", out); }
    HRESULT GetTotalModules(LONG* out) override { return Answer("GetTotalModules", out); }
    HRESULT GetTotalIntelligentModules(LONG* out) override { return Answer("GetTotalIntelligentModules", out); }
    // MakeM3Features sets no recipe or data log totals, so these stay 0 until a test sets them.
    HRESULT GetTotalRecipeSets(LONG* out) override { return Answer("GetTotalRecipeSets", out); }
    HRESULT GetTotalDataLogs(LONG* out) override { return Answer("GetTotalDataLogs", out); }
    HRESULT GetTotalDataLogRecordSize(LONG* out) override { return Answer("GetTotalDataLogRecordSize", out); }
    HRESULT GetTotalPIDs(LONG* out) override { return Answer("GetTotalPIDs", out); }
    HRESULT GetTotalSubroutines(LONG* out) override { return Answer("GetTotalSubroutines", out); }
    HRESULT GetTotalInterruptRoutines(LONG* out) override { return Answer("GetTotalInterruptRoutines", out); }
    HRESULT GetTotalStatusBufferSize(LONG* out) override { return Answer("GetTotalStatusBufferSize", out); }
    HRESULT GetTotalStatusLines(LONG* out) override { return Answer("GetTotalStatusLines", out); }
    // The high-speed counter questions take a counter number and are not looked up in the table;
    // setting a key by this name has no effect.
    HRESULT IsHSCSupported(LONG counter, BOOL* supported) override { return E_NOTIMPL; }
    HRESULT IsHSCModeSupported(LONG counter, LONG mode, BOOL* supported) override { return E_NOTIMPL; }
    HRESULT IsPTOLinearAccelSupported(LONG pulseOutput, BOOL* supported) override { return E_NOTIMPL; }
    HRESULT GetPTOSpeed(LONG* out) override { return Answer("GetPTOSpeed", out); }
    // Fails without writing the resolution, so callers under test take their error path here.
    HRESULT GetTimerResolution(LONG timer, LONG instructionId, LONG* milliseconds) override { return E_NOTIMPL; }
    HRESULT IsPIDAutoTuningSupported(BOOL* out) override { return Answer("IsPIDAutoTuningSupported", out); }
    HRESULT IsExecutionStatusSupported(BOOL* out) override { return Answer("IsExecutionStatusSupported", out); }
    HRESULT IsSTLStatusSupported(BOOL* out) override { return Answer("IsSTLStatusSupported", out); }
    HRESULT IsGatherStatusSupported(BOOL* out) override { return Answer("IsGatherStatusSupported", out); }
    HRESULT IsDefineStatusSupported(BOOL* out) override { return Answer("IsDefineStatusSupported", out); }
    HRESULT IsReadAQSupported(BOOL* out) override { return Answer("IsReadAQSupported", out); }
    HRESULT IsResetScanSupported(BOOL* out) override { return Answer("IsResetScanSupported", out); }
    HRESULT IsWriteAnyModeSupported(BOOL* out) override { return Answer("IsWriteAnyModeSupported", out); }
    HRESULT IsForceSupported(BOOL* out) override { return Answer("IsForceSupported", out); }
    HRESULT IsMultipleScanSupported(BOOL* out) override { return Answer("IsMultipleScanSupported", out); }
    HRESULT IsPowerupResetSupported(BOOL* out) override { return Answer("IsPowerupResetSupported", out); }
    HRESULT IsReadTODSupported(BOOL* out) override { return Answer("IsReadTODSupported", out); }
    HRESULT IsWriteTODSupported(BOOL* out) override { return Answer("IsWriteTODSupported", out); }
    HRESULT IsDaylightSavingsSupported(BOOL* out) override { return Answer("IsDaylightSavingsSupported", out); }
    HRESULT IsReadVarSupported(BOOL* out) override { return Answer("IsReadVarSupported", out); }
    HRESULT IsWriteVarSupported(BOOL* out) override { return Answer("IsWriteVarSupported", out); }
    HRESULT IsWriteMCSupported(BOOL* out) override { return Answer("IsWriteMCSupported", out); }
    HRESULT IsReadMCSizeSupported(BOOL* out) override { return Answer("IsReadMCSizeSupported", out); }
    HRESULT IsPgmMCSizeSupported(LONG sizeCode, BOOL* supported) override { return E_NOTIMPL; }
    HRESULT IsStartSupported(BOOL* out) override { return Answer("IsStartSupported", out); }
    HRESULT IsStopSupported(BOOL* out) override { return Answer("IsStopSupported", out); }
    // MakeM3Features leaves upload, download, start and stop unset, so a test of these operations
    // has to set them itself.
    HRESULT IsUploadSupported(BOOL* out) override { return Answer("IsUploadSupported", out); }
    HRESULT IsDownloadSupported(BOOL* out) override { return Answer("IsDownloadSupported", out); }
    HRESULT IsDataBlockSupported(BOOL* out) override { return Answer("IsDataBlockSupported", out); }
    HRESULT IsRunModeEditSupported(BOOL* out) override { return Answer("IsRunModeEditSupported", out); }
    HRESULT IsEventLogSupported(BOOL* out) override { return Answer("IsEventLogSupported", out); }
    HRESULT IsCPUM3P(BOOL* out) override { return Answer("IsCPUM3P", out); }
    HRESULT GetSDBCommStructVersion(LONG* out) override { return Answer("GetSDBCommStructVersion", out); }
    HRESULT GetSDBDIFilterStructVersion(LONG* out) override { return Answer("GetSDBDIFilterStructVersion", out); }
    HRESULT GetSDBPulseStructVersion(LONG* out) override { return Answer("GetSDBPulseStructVersion", out); }

private:
    HRESULT Answer(const std::string& key, LONG* out)
    {
        // Checked before the lookup, so a null output gives E_POINTER whether or not the key is
        // set.
        if (out == nullptr)
            return E_POINTER;
        // Uses find and not the index operator, which would add an entry for every question asked.
        auto it = m_answers.find(key);
        *out = it != m_answers.end() ? it->second : 0;
        // An unset key also succeeds, so a caller cannot tell it from an answer set to 0.
        return S_OK;
    }
    static HRESULT CopyText(const std::u16string& text, LPOLESTR* out)
    {
        if (out == nullptr)
            return E_POINTER;
        // Counts the terminator: the version "0201" has 4 characters, so (4 + 1) * 2 = 10 bytes
        // are allocated.
        const size_t bytes = (text.size() + 1) * sizeof(char16_t);
        // The task allocator is used because the caller takes ownership and frees the text with
        // CoTaskMemFree. If it fails, the output stays unwritten.
        auto* p = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        if (p == nullptr)
            return E_OUTOFMEMORY;
        // c_str() ends with a terminator, so copying one character more than size() is within
        // bounds.
        std::memcpy(p, text.c_str(), bytes);
        *out = p;
        return S_OK;
    }

    std::map<std::string, LONG> m_answers;
    // The version reported when SetVersion has not been called.
    std::u16string m_version = u"0100";
};

// A CPU M3, version 2.01, with both ports at 9.6 and 19.2 kbit/s (port 0 also 187.5) and
// every page.
inline CComPtr<FakeDeviceFeatures> MakeM3Features()
{
    // Each call makes a new object, so answers changed in one test do not reach another.
    CComPtr<FakeDeviceFeatures> f(new FakeDeviceFeatures);
    f->SetVersion(u"0201");
    f->Set("IsCPUM3", 1).Set("IsCPUMx", 1);
    f->Set("Port0", 1).Set("Port1", 1);
    // The second number is a rate code, not a speed: codes 0 and 2 are set for both ports, and
    // code 4, the 187.5 kbit/s rate, for port 0 only. Asking port 1 for code 4 gives 0.
    f->Set("Baud0_0", 1).Set("Baud0_2", 1).Set("Baud0_4", 1).Set("Baud1_0", 1).Set("Baud1_2", 1);
    f->Set("GetSDBCommStructVersion", 1).Set("GetSDBDIFilterStructVersion", 1);
    f->Set("GetSDBPulseStructVersion", 1);
    // These keys are the method names of the page questions, so each of them answers 1.
    for (const char* page :
         {"IsRetentiveRangeSupported", "IsSDBPasswordSupported", "IsL4PWDSupported", "IsOutputTableSupported",
          "IsAQOutputTableSupported", "IsDIFiltersSupported", "IsAIFiltersSupported", "IsPulseCatchSupported",
          "IsCommBackgroundSupported", "IsDiagnosticLEDSupported", "IsRMESelectionSupported"})
        f->Set(page, 1);
    // The pages' flags alone would leave their totals at 0, so the sizes are set separately.
    f->Set("GetTotalOutputTable", 2).Set("GetTotalAQOutputTable", 32).Set("GetTotalDIFilters", 24);
    f->Set("GetTotalAIFilters", 32).Set("GetTotalPulseCatch", 24);
    // With these keys GetMemoryLimits(13) gives 8192 and GetMemoryLimits(16) gives 12288, while
    // types not listed give 0.
    f->Set("GetTotalIntelligentModules", 7).Set("Mem20", 2).Set("Mem13", 8192).Set("Mem16", 12288);
    return f;
}
