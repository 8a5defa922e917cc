// EXSBBase: the base of every system-block page: the controller's features, the node type,
// the parameter of the system data block and the hooks for storage, defaults and validation.
#pragma once

#include <Featserver/DeviceZelTypes.h>
#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/PdLeaf.h>
#include <Ifaceset/object/StatusCode.h>

#include <afx/CString.h>
#include <com/ComPtr.h>

class CCompMemFile;
class CDumpContext;
struct ICommZelAnyPointer;
struct IDeviceZelFeatures2;

extern const GUID g_pdEXSBDBaseID;

// A parameter read from the controller that is too short or cannot be decoded.
inline constexpr STATUSCODE SC_SDB_PARAM_INVALID = ZelResult(0xA0040019);
// A parameter number that no page of the system block takes.
inline constexpr STATUSCODE SC_SDB_PARAM_UNKNOWN = ZelResult(0xA004001A);
// A page that needs the connection server's pointer records holds none.
inline constexpr STATUSCODE SC_SDB_NO_CONNECTION = E_POINTER;

// The node types of the project tree for the system block.
inline constexpr PdNodeType PD_NODETYPE_SB_FOLDER = 40;
inline constexpr PdNodeType PD_NODETYPE_SB_SUPPORTED = 41;
inline constexpr PdNodeType PD_NODETYPE_SB_UNSUPPORTED = 42;
// The Pd_ID type of the pages, and their protection (write-protected, system).
inline constexpr Pd_IDType PD_IDTYPE_SYSTEMBLOCK = 6000;
inline constexpr Pd_PROTECTION PD_PROT_SB_PAGE = 0x080;

// The two references are shared: a copy adds a reference to its source's objects. Pages are
// used on the thread that owns the project model.
class EXSBBase : public PdLeaf
{
public:
    explicit EXSBBase(PdObject* pContainer = nullptr);
    EXSBBase(const EXSBBase& other);
    ~EXSBBase() override;

    PdObject& operator=(const PdObject* pSource) override;
    EXSBBase& operator=(const EXSBBase& other);
    // The base part never makes two pages differ.
    int operator==(const EXSBBase& other) const;
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    // 41 when the page is supported, 42 when not.
    PdNodeType GetNodeType() const override;

    virtual eDEVICEZel_SDBPARAMS GetBlockId(int nIndex) const;
    // 1 when the page holds the controller's defaults.
    virtual int IsPLCDefault() const;
    virtual void SetPLCDefault();
    virtual void ValidateRanges();
    virtual void Store(CCompMemFile& file) const;
    virtual void Retrieve(CCompMemFile& file, int nOlder);
    // Takes the page's settings from a parameter read from the controller (the whole
    // parameter, nLength bytes). A null pointer changes nothing.
    virtual LONG SetBlockData(int nIndex, int nLength, unsigned char* pBytes);
    // Hands out the parameter: its number, its length and a block from the task allocator
    // that the caller frees.
    virtual LONG GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes);
    virtual void Dump(CDumpContext& dc, int nIndex) const;
    virtual void GetDumpText(CString& text, int nIndex) const;

    // Takes both references (either may be null), then reads the page's limits.
    void SetPLCFeaturesAccess(IDeviceZelFeatures2* pFeatures, ICommZelAnyPointer* pComm);
    IDeviceZelFeatures2* GetFeaturesObject() const { return m_pFeatures; }
    ICommZelAnyPointer* GetCommObject() const { return m_pComm; }

    void SetSupported(int bSupported) { m_bSupported = bSupported; }
    int IsSupported() const { return m_bSupported; }
    int IsSupported(int nIndex) const { return nIndex < m_nSupportedCount ? 1 : 0; }
    void SetSupportedCount(int nCount) { m_nSupportedCount = nCount; }
    int GetSupportedCount() const { return m_nSupportedCount; }
    int GetDeviceVersion() const { return m_nDeviceVersion; }

    int IsCPUK0() const { return m_bModel[CPU_K0]; }
    int IsCPUK1() const { return m_bModel[CPU_K1]; }
    int IsCPUL1() const { return m_bModel[CPU_L1]; }
    int IsCPUL2() const { return m_bModel[CPU_L2]; }
    int IsCPUL3() const { return m_bModel[CPU_L3]; }
    int IsCPUL4() const { return m_bModel[CPU_L4]; }
    int IsCPULx() const { return m_bModel[CPU_Lx]; }
    int IsCPUM1() const { return m_bModel[CPU_M1]; }
    int IsCPUM2() const { return m_bModel[CPU_M2]; }
    int IsCPUM3() const { return m_bModel[CPU_M3]; }
    int IsCPUM4() const { return m_bModel[CPU_M4]; }
    int IsCPUM4X() const { return m_bModel[CPU_M4X]; }
    int IsCPUMx() const { return m_bModel[CPU_Mx]; }
    int IsCPUM3P() const { return m_bModel[CPU_M3P]; }

    static CString ConvertString(int nValue);
    static CString GetString(int nId);
    // "VB100", "T64", ".0": the area with its size letter, and the offset when asked.
    static CString FormatAddress(const ADDRESS_STRUCT& address, int bWithOffset);

    static PdObject* Factory();

protected:
    // Reads the model flags and the device version from the features; returns 1.
    virtual int GetFeatures();

    // The page's part of Empty: name, id, help, then the defaults.
    void EmptyPage(int nNameId, WORD nIdOffset, DWORD nHelp);
    // Each value as 4 bytes, little-endian.
    static void WriteLongs(CCompMemFile& file, const LONG* pValues, int nCount);
    // SC_SDB_PARAM_INVALID unless nLength covers nNeeded bytes.
    static LONG CheckLength(int nLength, int nNeeded);
    // Hands out a parameter of nLength bytes (zeroed): the common opening of GetBlockData.
    // E_OUTOFMEMORY for a null out-pointer or a failed allocation, nothing written then.
    LONG AllocBlock(int nIndex, int nLength, int* pParameter, int* pLength, unsigned char** ppBytes,
                    unsigned char*& pBlock) const;

    // Reads a boolean or a number from the features; a failing call leaves value as it was.
    template <class F> static void ReadFlag(F&& call, int& value);

private:
    enum ModelFlag
    {
        CPU_K0,
        CPU_K1,
        CPU_L1,
        CPU_L2,
        CPU_L3,
        CPU_L4,
        CPU_Lx,
        CPU_M1,
        CPU_M2,
        CPU_M3,
        CPU_M4,
        CPU_M4X,
        CPU_Mx,
        CPU_M3P,
        MODEL_FLAG_COUNT
    };

    int m_nSupportedCount = 0;
    int m_bSupported = 0;
    int m_bModel[MODEL_FLAG_COUNT] = {};
    int m_nDeviceVersion = 0;
    CComPtr<IDeviceZelFeatures2> m_pFeatures;
    CComPtr<ICommZelAnyPointer> m_pComm;
};

template <class F> void EXSBBase::ReadFlag(F&& call, int& value)
{
    int result = value;
    if (SUCCEEDED(call(&result)))
        value = result;
}

// The object protocol that every page declares in the same way.
#define EXSB_DECLARE_PAGE(cls)                                                                                         \
public:                                                                                                                \
    explicit cls(PdObject* pContainer = nullptr);                                                                      \
    cls(const cls& other);                                                                                             \
    ~cls() override;                                                                                                   \
    PdObject& operator=(const PdObject* pSource) override;                                                             \
    cls& operator=(const cls& other);                                                                                  \
    int operator!=(const cls& other) const                                                                             \
    {                                                                                                                  \
        return (*this == other) ? 0 : 1;                                                                               \
    }                                                                                                                  \
    const GUID& GetClsId() const override;                                                                             \
    void* QueryBase(const GUID& clsid) const override;                                                                 \
    PdObject* Clone() const override;                                                                                  \
    int IsPLCDefault() const override;                                                                                 \
    static PdObject* Factory();
