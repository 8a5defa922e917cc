// The grid models of the memory-cartridge wizards (data log and recipe): the record's fields,
// and a recipe's data sets, in a grid; each committed cell written into the record, names and
// values marked while the user types; and the steps the two wizards' pages share.
#pragma once

#include <Controls/PdGridControl.h>

#include <Ifaceset/wizard/EX_DataLogWizardConfiguration.h>
#include <Ifaceset/wizard/EX_RecipeWizardConfiguration.h>

#include <functional>
#include <memory>
#include <vector>

#include <Sheets/PdWizardPage.h>

class CWizardSheetBase;
class PdWizardAllocateConfigTablePage;
class CWnd;

// The grids of the memory-cartridge wizards: answered straight from the configuration's
// record, each committed edit written into it. Every cell style carries the permission block
// of the cell in its item data (rewritten on every style request).
class PdGridWizardData : public PdGridData
{
public:
    // The marks of the owner's flag word: the error text colour, the error underline.
    static constexpr DWORD kErrorText = 0x1;
    static constexpr DWORD kErrorUnderline = 0x2;

    PdGridWizardData(PdWizardConfiguration& config, EX_MemCartridgeRecord& record);

    BOOL GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style) override;
    // The field grids' rows: one per field and the empty row where a new field is typed.
    virtual int GetRowCount() const;
    // Field row (from 1) inserted before, or the fields of the rows removed.
    virtual BOOL StoreInsertRows(int nRow, int nCount);
    virtual BOOL StoreRemoveRows(int nFrom, int nTo);
    // Data sets inserted before a column, or the data set of the first column removed; the
    // field grids have none.
    virtual BOOL StoreInsertCols(int /*nCol*/, int /*nCount*/) { return TRUE; }
    virtual BOOL StoreRemoveCols(int /*nFrom*/, int /*nTo*/) { return TRUE; }

    PdGridCellFlags m_Flags;

    // The marks of a default or data set value: an unreadable text in the error colour, a value
    // outside the field's data type underlined.
    static DWORD ValueMarks(const EX_MemCartridgeFieldValue& value, LONG nDataType);
    // The marks as the cell shows them (text colour and the owner's flag word).
    static void ApplyMarks(CZelGridStyle& style, DWORD marks);

protected:
    // The name of field i as the grid shows it (converted) and its marks.
    DWORD NameMarks(int nField, CString& name) const;
    // The name, data type and comment cells of a field row of the field grids.
    void StyleNameCell(int nField, CZelGridStyle& style) const;
    void StyleTypeCell(int nField, CZelGridStyle& style) const;
    static void StyleCommentCell(const EX_MemCartridgeField* pField, CZelGridStyle& style);
    // A committed name (converted, at most 23 characters) and data type (unchanged when the
    // text names no type).
    static void StoreName(EX_MemCartridgeField& field, CString text);
    static void StoreType(EX_MemCartridgeField& field, const CString& text);
    // The field's record, or null for the trailing row.
    const EX_MemCartridgeField* FieldOfRow(int nRow) const;

    PdWizardConfiguration& m_config;
    EX_MemCartridgeRecord& m_record;
};

class CDataLogWizDefinitionData : public PdGridWizardData
{
public:
    explicit CDataLogWizDefinitionData(EX_DataLogWizardConfiguration& config);
    BOOL GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style) override;
    BOOL StoreValueRowCol(int nRow, int nCol, const CString& value) override;
    int IsCellEditable(int /*nRow*/, int /*nCol*/) override { return 1; }
};

// The recipe's fields: name, data type, default value, comment.
class CRecipeWizDefinitionData : public PdGridWizardData
{
public:
    enum : int
    {
        COL_NAME = 1,
        COL_TYPE = 2,
        COL_DEFAULT = 3,
        COL_COMMENT = 4
    };
    explicit CRecipeWizDefinitionData(EX_RecipeWizardConfiguration& config);
    BOOL GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style) override;
    BOOL StoreValueRowCol(int nRow, int nCol, const CString& value) override;
    int IsCellEditable(int /*nRow*/, int /*nCol*/) override { return 1; }
};

// The recipe's data sets: one row per field (name, data type, comment read-only), one column
// per data set of the working array, whose header is the data set's name.
class CRecipeWizDataSetsData : public PdGridWizardData
{
public:
    CRecipeWizDataSetsData(EX_RecipeWizardConfiguration& config, EX_RecipeDataSetArray& dataSets);
    BOOL GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style) override;
    // Row 0 of a data set column is the data set's name.
    BOOL StoreValueRowCol(int nRow, int nCol, const CString& value) override;
    int IsCellEditable(int nRow, int nCol) override;
    int GetRowCount() const override { return m_record.GetNumberFields(); }
    BOOL StoreInsertRows(int /*nRow*/, int /*nCount*/) override { return TRUE; }
    BOOL StoreRemoveRows(int /*nFrom*/, int /*nTo*/) override { return TRUE; }
    // Columns from 3: new default data sets there, each named; the data set of nFrom removed.
    BOOL StoreInsertCols(int nCol, int nCount) override;
    BOOL StoreRemoveCols(int nFrom, int nTo) override;
    // The column of the comment: after the data sets.
    int CommentColumn() const { return m_dataSets.GetSize() + 3; }

private:
    void SaveAllDataSets();
    EX_RecipeWizardConfiguration& m_recipe;
    EX_RecipeDataSetArray& m_dataSets;
};

// Names data set nIndex of the recipe "DEF<id>_RCP<n>" with the first n that is free among its
// data sets (and, with bCheckSymbols, a symbol name the project accepts); 1.
int SuggestDataSetName(EX_RecipeWizardConfiguration& config, int nIndex, int bCheckSymbols);

// The wizards' grid: the error underline drawn as a zigzag under a marked cell's text.
class PdWizardGrid : public PdGridControl
{
public:
    void OnDrawCellText(CDC* pDC, int nRow, int nCol, const CRect& textRect, const CZelGridStyle& style) override;
};

namespace cartridgewiz
{

// The configuration's block of V memory at the page's address: when the configuration has
// grown and the memory behind its block is used, the user may let the page suggest a new
// address (FALSE: the page stays with it).
BOOL ConfirmAllocation(PdWizardAllocateConfigTablePage& page, PdWizardConfiguration& config);
// Until the project's controller type supports the kind (readLimit gives its count): the
// question, then the controller type dialog; FALSE when the user declines.
BOOL EnsureControllerType(PdWizardPage& page, CWnd& sheet, UINT nQuestion, const std::function<int()>& readLimit);

// The stored configurations of a kind in the list of an existing-configurations page: the
// entries sorted, the new entry last while fewer than nMax exist; the text of the page tells
// which. Answers the index of the new entry (the count of configurations).
struct ConfigList
{
    long (*count)(int*);
    long (*entry)(int, int*, CString&);
};
int FillExistingList(PdWizardPage& page, int nListId, int nTextId, const ConfigList& list, int nMax, UINT nTextNew,
                     const CString& textFull);
// The context menus of the field grid (698) and the data set grid (700); FALSE for another id.
BOOL LoadGridMenu(UINT nMenuId, class CMenu& menu);

} // namespace cartridgewiz

// The list page of a memory-cartridge kind's stored configurations: one chosen to edit, one
// deleted with what it generated, or the new entry (while the controller has room for one).
class PdCartridgeExistingConfigsPage : public PdWizardPage
{
public:
    enum : int
    {
        IDC_TEXT = 2821,
        IDC_LIST_LABEL = 2825,
        IDC_LIST = 2823,
        IDC_DELETE = 4347,
        IDC_NOTE = 2824
    };
    // What the page says and calls for its kind.
    struct Kind
    {
        int nConfigType;
        cartridgewiz::ConfigList list;
        long (*read)(PdWizardConfiguration*, int);
        DWORD dwHelpId; // 0: the page's default
        UINT nHeaderTitle;
        UINT nHeaderText;
        UINT nTextNew;
        UINT nTextFull;
        UINT nTextFull2;
        UINT nDeleteQuestion;
    };
    PdCartridgeExistingConfigsPage(const Kind& kind, CWizardSheetBase& sheet, PdWizardConfiguration& config,
                                   PdWizardAllocateConfigTablePage& allocate);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    void FillList();
    int m_nNewEntryIndex = 0;

protected:
    // The number of configurations of the kind the controller has room for.
    virtual int MaxConfigs() const = 0;
    virtual void ResetToNewConfiguration() = 0;
    virtual CPropertyPage* NextPage() = 0;
    virtual CPropertyPage* BackPage() = 0;

private:
    void UpdateDelete();
    void OnDelete();
    const Kind& m_kind;
    CWizardSheetBase& m_base;
    PdWizardConfiguration& m_config;
    PdWizardAllocateConfigTablePage& m_allocate;
};

// The fields page of a memory-cartridge wizard: the record's fields in the wizard's grid (one
// row more than fields, for a new one), Insert Field and Delete Field of the grid's menu.
class PdCartridgeFieldsPage : public PdWizardPage
{
public:
    enum : int
    {
        ID_INSERT_FIELD = 40190,
        ID_DELETE_FIELD = 40191
    };
    PdCartridgeFieldsPage(UINT nIDTemplate, EX_MemCartridgeRecord& record);
    ~PdCartridgeFieldsPage() override;
    BOOL OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;
    // The first name current and the keyboard in the grid.
    int OnPageActivated() override;
    // The grid's rows follow the record (a field typed into the last row adds a row).
    void RefreshRows();
    // A field before the current row; the current row's field removed after the question.
    void InsertField();
    void DeleteField();

    PdWizardGrid m_Grid;

protected:
    // The grid in the placeholder's place in the page's layout, over the data (the page keeps
    // it), with context menu 698 and the column titles.
    void AttachGrid(UINT nPlaceholderId, std::unique_ptr<PdGridWizardData> pData, const std::vector<CString>& titles);
    void EditCell(int nRow, int nCol);
    // After every change of the fields (a committed cell, Insert or Delete Field).
    virtual void OnFieldsChanged() {}
    // Delete Field puts the first name into editing.
    int m_bEditAfterDelete = 0;

private:
    EX_MemCartridgeRecord& m_record;
    std::unique_ptr<PdGridWizardData> m_pData;
    std::unique_ptr<IZelGridEditSink> m_pSink;
};
