// The project's tag data and wizard data interfaces: read access to the project's name,
// controller address and global symbols (ITagDataZel), and the wizard configurations that
// travel inside the controller's blocks (IWizDataZel).
#pragma once

#include <com/Bstr.h>
#include <com/ComApi.h>
#include <com/Unknown.h>
#include <win/WinTypes.h>

// Wizard type codes.
enum eIWIZZelDATA_WIZARD_TYPES : LONG
{
    eIWIZZelDATA_WIZARD_TYPE_NONE = 0,
    eIWIZZelDATA_WIZARD_TYPE_TDQ3 = 1,
    eIWIZZelDATA_WIZARD_TYPE_PID = 2,
    eIWIZZelDATA_WIZARD_TYPE_HSC = 4,
    eIWIZZelDATA_WIZARD_TYPE_NETRW = 8,
    eIWIZZelDATA_WIZARD_TYPE_EMQ6 = 16,
    eIWIZZelDATA_WIZARD_TYPE_EMQ2 = 32,
    eIWIZZelDATA_WIZARD_TYPE_ASI = 64,
    eIWIZZelDATA_WIZARD_TYPE_EMQ4 = 128,
    eIWIZZelDATA_WIZARD_TYPE_INTERNET = 129,
    eIWIZZelDATA_WIZARD_TYPE_RECIPE = 130,
    eIWIZZelDATA_WIZARD_TYPE_DATALOG = 131,
    eIWIZZelDATA_WIZARD_TYPE_PTO = 132,
    eIWIZZelDATA_WIZARD_TYPE_UNKNOWN = 255,
};

// The description of a wizard data block (recipe or data log). Times are dates as doubles.
struct sIWIZZelDATA_INFO
{
    LONG nBlockVersion = 0;
    LONG nStructVersion = 0;
    double dtModified = 0.0;
    double dtCreated = 0.0;
    LONG nCount = 0;
    LONG nSize = 0;
    LONG nAttrs = 0;
    char szName[64] = {};
};

// Wizard data of the program block and of the wizard data blocks.
struct IWizDataZel : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{DD052459-BBE1-45CB-9D8C-FF38FFE52452}");

    virtual HRESULT GetOBWizardCount(LONG nOB, LONG* pnWizards) = 0;
    virtual HRESULT GetOBWizardConfigData(LONG nOB, LONG nWizard, BYTE** ppbyaData, LONG* pnDataBytes) = 0;
    virtual HRESULT AddOBWizard(LONG nOB, const BYTE* pData, LONG nDataBytes) = 0;
    virtual HRESULT IsWizardDataBlock(LONG nDB, BOOL* pIsWizardBlock, LONG* peWizType) = 0;
    virtual HRESULT GetDBWizardConfigData(LONG nDB, BYTE** ppDefinition, LONG* pnDefinitionBytes, BYTE** ppInstance,
                                          LONG* pnInstanceBytes, sIWIZZelDATA_INFO* psItemInfo) = 0;
    virtual HRESULT AddDBWizard(LONG nDB, const BYTE* pDefinition, LONG nDefinitionBytes, const BYTE* pInstance,
                                LONG nInstanceBytes, const sIWIZZelDATA_INFO& sItemInfo) = 0;
    virtual HRESULT GenCSVFile(LPCOLESTR pszFileName, LONG nDB) = 0;
};
ZEL_DECLARE_IID(IWizDataZel);

// No such symbol table or symbol.
inline constexpr HRESULT TAGZEL_E_NOT_FOUND = ZelResult(0xA0060001);

// Read access to the project's name, controller address and global symbols. Texts are new
// BSTRs that the caller frees.
struct ITagDataZel : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{61C5954A-FA39-474F-9F85-078364AFF035}");

    virtual HRESULT GetPrjName(BSTR* pName) = 0;
    virtual HRESULT GetPrjTarvicAddr(LONG* pAddress) = 0;
    virtual HRESULT GetPrjIPAddr(DWORD* pAddress) = 0;
    virtual HRESULT GetPrjTblCnt(LONG* pCount) = 0;
    virtual HRESULT GetPrjTblName(LONG nTable, BSTR* pName) = 0;
    virtual HRESULT GetPrjTblSymCnt(LONG nTable, LONG* pCount) = 0;
    virtual HRESULT GetPrjTblSymName(LONG nTable, LONG nSymbol, BSTR* pName) = 0;
    virtual HRESULT GetPrjTblSymAddress(LONG nTable, LONG nSymbol, BSTR* pAddress) = 0;
    virtual HRESULT GetPrjTblSymComment(LONG nTable, LONG nSymbol, BSTR* pComment) = 0;
    // A variant type code: 11 boolean, 17 unsigned 8-bit, 18 unsigned 16-bit, 19 unsigned
    // 32-bit, 2 signed 16-bit, 3 signed 32-bit, 4 float, 8 string.
    virtual HRESULT GetPrjTblSymType(LONG nTable, LONG nSymbol, LONG* pType) = 0;
};
ZEL_DECLARE_IID(ITagDataZel);
