// PdSelectSymbol and PdSymbolListCtrl: the dialog in which the user picks an existing symbol
// whose data type fits the operand, narrowing the list by data type, sorting it by any column
// and jumping by typing. The list shows the symbols straight from the symbol vector; no text is
// copied into the control.
#pragma once

#include <Ifaceset/object/EXSymbolsVector.h>
#include <ui/controls/CDialog.h>

class QComboBox;
class QTableView;
class PdSymbolListModel;

inline constexpr int IDC_PD_SELECT_LIST = 4205;
inline constexpr int IDC_PD_SELECT_TYPE = 4203;
inline constexpr UINT WM_PD_LIST_NARROW_COLUMN = 0x8064;

class PdSymbolListCtrl final : public CWnd
{
public:
    PdSymbolListCtrl();
    ~PdSymbolListCtrl() override;

    EXSymbolsVector symbols;
    int columnCount = 0;
    int hasTypeColumn = 0;

    void InitColumns();
    // Lists the symbols of the mask's data types; FALSE after a reported failure.
    BOOL ShowSymbols(DWORD mask);
    int GetSelectedIndex() const;
    void SelectIndex(int nIndex);
    // The symbol text a list column shows (the mapping of the columns to the row's texts).
    SELECT_COLUMNS MapColumn(int nColumn) const;
    CString GetItemText(int nRow, int nColumn) const;
    int GetItemCount() const { return symbols.GetSize(); }
    // Sorts by a list column (a header click).
    void SortByColumn(int nColumn);
    // Type-ahead: the next row from the selected one whose name starts with the text.
    int FindItem(const CString& text) const;
    QTableView* GetTable() const;
    // The five width settings (setting 3 only with the type column).
    void SaveColumnWidths();

protected:
    QWidget* CreateWidget(QWidget* pParent) override;

private:
    std::unique_ptr<PdSymbolListModel> m_pModel;
};

class PdSelectSymbol final : public CDialog
{
public:
    explicit PdSelectSymbol(CWnd* pParent = nullptr);
    ~PdSelectSymbol() override;

    DWORD dataTypeMask = 0;
    int hasTypeCombo = 0;
    CString chosenName;
    CString chosenAddress;

    void SetDataTypeMask(DWORD mask) { dataTypeMask = mask; }
    CString GetSymbolName() const { return chosenName; }
    PdSymbolListCtrl& GetList() { return m_List; }
    QComboBox* GetTypeCombo() const { return m_pTypes; }

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // Lists the symbols of the combo's current choice (or the whole mask without a combo).
    void ApplyTypeChoice();

private:
    PdSymbolListCtrl m_List;
    QComboBox* m_pTypes = nullptr;
};
