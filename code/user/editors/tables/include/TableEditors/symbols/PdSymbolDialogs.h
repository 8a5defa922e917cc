// PdDefineSymbol and PdEditSymbol: the modal dialogs that give the operand under the cursor a
// symbolic name (a new row at the top of a chosen symbol table) or change the symbol-table
// row the operand refers to. The entry is checked by the model on every change; OK is offered
// only for a valid row.
#pragma once

#include <TableEditors/symbols/PdSymbolAccess.h>
#include <ui/controls/CDialog.h>

class QComboBox;
class QLineEdit;

// Control ids.
inline constexpr int IDC_PD_SYM_NAME = 1018;
inline constexpr int IDC_PD_SYM_ADDRESS = 4201;
inline constexpr int IDC_PD_SYM_DATATYPE = 4203;
inline constexpr int IDC_PD_SYM_TABLE = 4204;
inline constexpr int IDC_PD_SYM_COMMENT = 1026;

class PdSymbolDialogBase : public CDialog
{
public:
    PdSymbolDialogBase(UINT nTemplate, BOOL bDefine, CWnd* pParent);
    ~PdSymbolDialogBase() override;

    // Called before DoModal.
    void SetSymbolName(const CString& text);
    void SetAddress(const CString& text);
    void SetDataTypeMask(DWORD mask) { dataTypeMask = mask; }

    SYM_ELEMENT row;
    DWORD dataTypeMask = 0;
    CString prefix;
    int bInvalid = 0;

    // Reads the controls into the row and has the model check it; OK follows the result.
    void Validate();
    BOOL IsOkEnabled() const;

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    // Stores the row in the model (insert or set); 0 or the status.
    virtual LONG StoreRow() = 0;
    virtual void AfterStore() {}
    void ReadControls();
    void FillControls();
    // The control a refusal names gets the focus, its text selected.
    void FocusRefused(LONG status);
    BOOL HasTypeCombo() const;

    BOOL m_bDefine;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QLineEdit* m_pComment = nullptr;
    QComboBox* m_pDataType = nullptr;
    QComboBox* m_pTable = nullptr;
    BOOL m_bFilling = FALSE;
};

class PdDefineSymbol final : public PdSymbolDialogBase
{
public:
    explicit PdDefineSymbol(CWnd* pParent = nullptr);
    void SetDataType(const CString& text) { row.strDataType = text; }
    // prefix + name after IDOK.
    CString GetSymbolName() const { return prefix + row.strName; }
    BOOL OnInitDialog() override;
    Pd_ID m_InsertedTable;

protected:
    LONG StoreRow() override;
};

class PdEditSymbol final : public PdSymbolDialogBase
{
public:
    explicit PdEditSymbol(CWnd* pParent = nullptr);
    // The name, which already carries the prefix after IDOK.
    CString GetSymbolName() const { return row.strName; }
    BOOL OnInitDialog() override;

    Pd_ID tableId;
    WORD nRow = 0;

protected:
    LONG StoreRow() override;
    void AfterStore() override;
};

// Splits a leading "&" and then "*" off a proposed text into the prefix; the placeholders of
// an empty operand (">|", "<<", ">>") become empty.
CString PdSplitSymbolPrefix(const CString& text, CString& prefix);
