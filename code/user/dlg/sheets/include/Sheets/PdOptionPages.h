// The pages of the Options sheet: General, Project, Colours, the nine editor pages (program
// editor, symbol table, status chart, data block, cross reference, output window, tree,
// navigation bar, print) and the STL status page. Every change goes at once into the options'
// working copy (PdOptionsData and the edit copies of the colour and font tables), so a page can
// be removed and created again without losing anything; OnReset shows the working copy again.
#pragma once

#include <Sheets/PdOptionPreviews.h>
#include <Sheets/PdWizardPage.h>

#include <Controls/CColorBtn.h>

#include <map>
#include <memory>
#include <vector>

class CRangeEdit;
class QAbstractButton;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QListWidget;

// A page of the Options sheet: texts of its banner, a reset routine, and control helpers.
class PdOptionsPage : public PdWizardPage
{
public:
    PdOptionsPage(UINT nIDTemplate, UINT nCaptionId, UINT nHeaderTitleId, UINT nHeaderTextId, DWORD dwHelpId);
    CString GetHeaderTitle() override;
    CString GetHeaderDescription() override;
    // Shows the working copy again (Reset All and Cancel).
    virtual void OnReset() {}

protected:
    QWidget* MakeLabel(QWidget* pParent, int nID, UINT nTextId);
    QAbstractButton* MakeRadio(QWidget* pParent, int nID, UINT nTextId);
    QAbstractButton* MakeCheck(QWidget* pParent, int nID, UINT nTextId);
    QAbstractButton* MakeButton(QWidget* pParent, int nID, UINT nTextId);
    QComboBox* MakeCombo(QWidget* pParent, int nID);
    QLineEdit* MakeEdit(QWidget* pParent, int nID);
    // Makes the list wide enough for its longest entry beside its scroll bar.
    static void FitListToItems(QListWidget* pList);
    QAbstractButton* ButtonOf(int nID) const;
    QComboBox* ComboOf(int nID) const;
    QLineEdit* EditOf(int nID) const;
    QListWidget* ListOf(int nID) const;
    void Check(int nID, int bChecked);
    int IsChecked(int nID) const;
    void Enable(int nID, BOOL bEnable);
    void Show(int nID, BOOL bShow);
    // True while the page sets its controls itself: their handlers then do nothing.
    int m_bFilling = 0;

private:
    UINT m_nHeaderTitleId;
    UINT m_nHeaderTextId;
};

class PdGeneralPrefsPage final : public PdOptionsPage
{
public:
    PdGeneralPrefsPage();
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnReset() override;
    void UpdateControls();
    void SetModeTexts();
    // Whether another window of the product is open (its title names the product).
    static int IsAnotherProductWindowOpen(QWidget* pOwn);
    // Tests and the host integration say whether the program runs integrated.
    static int s_bIntegrated;

private:
    void OnMode(int nMode);
    int m_nMnemonicAtOpen = 1;
};

class PdOptionsProjectTab final : public PdOptionsPage
{
public:
    PdOptionsProjectTab();
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnReset() override;
    // Chooses a folder; tests replace it. TRUE with the folder chosen.
    using FolderChooser = std::function<BOOL(CString& folder, const CString& title, const CString& initial)>;
    static FolderChooser SetFolderChooser(FolderChooser chooser);
    // The folder browser: 1 with the chosen folder in result, 0 when cancelled (result
    // emptied) or when the choice has no file-system path (result unchanged).
    static int BrowseForFolder(CString& result, const CString& title, CWnd* pOwner, const CString* pRoot,
                               const CString* pInitial);

private:
    void OnUseLast();
    void OnAlwaysDefault();
    void FillVersions();
    void StoreTypeAndVersion();
    int m_nType = -1;
    int m_nVersion = -1;
};

class PdOptionsColorTab final : public PdOptionsPage
{
public:
    PdOptionsColorTab();
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnReset() override { OnCategoryChanged(); }
    void OnCategoryChanged();
    void StoreColors();
    int GetCategory() const;
    CColorBtn& GetForeButton() { return m_fore; }
    CColorBtn& GetBackButton() { return m_back; }
    CSampleBox& GetSample() { return m_sample; }
    static int BackgroundSlotOf(int nCategory);

private:
    void UpdateSample();
    CColorBtn m_fore;
    CColorBtn m_back;
    CSampleBox m_sample;
};

// The editor pages' common base: font categories, font face, style and size, the Grid group
// (symbolic addressing, status operand location, cell width), up to four check boxes and the
// preview of the selected category.
class PdOptionsEditorTab : public PdOptionsPage
{
public:
    struct Category
    {
        UINT nameId;
        int font;
        int preview; // 1 network, 2 table, 3 text, 4 tree, 5 bar, 6 tab strip
        int kind;
    };
    struct Check
    {
        UINT textId;
        const char* option;
    };

    PdOptionsEditorTab(UINT nCaptionId, UINT nHeaderTitleId, UINT nHeaderTextId, DWORD dwHelpId);
    ~PdOptionsEditorTab() override;
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnReset() override;

    virtual int GetCategoryCount() const = 0;
    virtual Category GetCategory(int n) const = 0;
    virtual CString GetCategoryName(int n) const;
    virtual int GetFontIndex(int n) const { return GetCategory(n).font; }
    virtual int GetPreviewKind() const;
    // Symbolic addressing, status operand location, width, Grid group.
    virtual void GetGridVisibility(int& bSymbolic, int& bStatus, int& bWidth, int& bGroup) const;
    virtual UINT GetGridCaption() const { return 0; }
    virtual Check GetCheck(int nBox) const { return {0, nullptr}; }
    virtual int IsCheckEnabled(int nBox) const { return 1; }
    virtual int GetGridWidth() const { return 0; }
    virtual void SetGridWidth(int nWidth) {}
    virtual void GetGridWidthRange(int& nMin, int& nMax) const {}
    virtual int IsFixedPitchCategory(int n) const { return 0; }

    LOGFONT GetLogFont(int n) const;
    void SetLogFont(int n, const LOGFONT& lf);
    CString GetFaceName(int n) const;
    void SetFaceName(int n, const CString& face);
    int GetPointSize(int n) const { return GetLogFont(n).lfHeight; }
    void SetPointSize(int n, int nSize);
    CString GetPointSizeText(int n) const;
    int IsItalic(int n) const { return GetLogFont(n).lfItalic != 0; }
    void SetItalic(int n, int bItalic);
    int GetWeight(int n) const { return GetLogFont(n).lfWeight; }
    void SetWeight(int n, int nWeight);
    CString GetCheckText(int nBox) const;
    void SetPreviewKind(int nKind) { m_nStoredPreviewKind = nKind; }
    void FillFaceNames();
    void FillSizes();
    void RefreshPage();
    int GetSelectedCategory() const;
    PdPreviewBox* GetPreview(int nPreview);
    static int s_bForceFixedPitch;

protected:
    void OnCategoryChanged();
    void FillCategories();
    void ApplyToCategories(const std::function<void(int)>& fn);
    int m_nStoredCategory = 0;
    int m_nStoredPreviewKind = 0;
    std::vector<CString> FixedPitchFaces;
    PdMatrixSampleBox m_network;
    PdGridSampleBox m_table;
    PdTextSampleBox m_text;
    PdTreeSampleBox m_tree;
    PdBarSampleBox m_bar;
    PdTabSampleBox m_tabs;
    CSampleBox m_sample;
    std::unique_ptr<CRangeEdit> m_pWidth;
};

// The nine editor pages answer the base's questions from tables.
class PdOptionsEditorPETab final : public PdOptionsEditorTab
{
public:
    PdOptionsEditorPETab();
    int GetCategoryCount() const override;
    Category GetCategory(int n) const override;
    void GetGridVisibility(int& bSymbolic, int& bStatus, int& bWidth, int& bGroup) const override;
    UINT GetGridCaption() const override;
    Check GetCheck(int nBox) const override;
    int IsCheckEnabled(int nBox) const override;
    int GetGridWidth() const override;
    void SetGridWidth(int nWidth) override;
    void GetGridWidthRange(int& nMin, int& nMax) const override
    {
        nMin = 60;
        nMax = 200;
    }
    int IsFixedPitchCategory(int n) const override { return n >= 13 && n <= 15; }
    static int CurrentEditor();
};

class PdOptionsEditorTableTab : public PdOptionsEditorTab
{
public:
    // One of: 3 symbol table, 4 status chart, 5 data block, 6 cross reference, 7 output window,
    // 8 tree, 9 navigation bar, 10 print (the topic numbers of the sheet).
    explicit PdOptionsEditorTableTab(int nTopic);
    int GetCategoryCount() const override;
    Category GetCategory(int n) const override;
    void GetGridVisibility(int& bSymbolic, int& bStatus, int& bWidth, int& bGroup) const override;
    UINT GetGridCaption() const override;
    Check GetCheck(int nBox) const override;
    int IsFixedPitchCategory(int n) const override { return m_nTopic == 5 && n == 1; }
    int GetPreviewKind() const override;
    int GetTopic() const { return m_nTopic; }

private:
    int m_nTopic;
};

// The table-driven pages by the editor they set.
class PdOptionsEditorSymTab final : public PdOptionsEditorTableTab
{
public:
    PdOptionsEditorSymTab() : PdOptionsEditorTableTab(3) {}
};
class PdOptionsEditorChtTab final : public PdOptionsEditorTableTab
{
public:
    PdOptionsEditorChtTab() : PdOptionsEditorTableTab(4) {}
};
class PdOptionsEditorDBTab final : public PdOptionsEditorTableTab
{
public:
    PdOptionsEditorDBTab() : PdOptionsEditorTableTab(5) {}
};
class PdOptionsEditorXRefTab final : public PdOptionsEditorTableTab
{
public:
    PdOptionsEditorXRefTab() : PdOptionsEditorTableTab(6) {}
};
class PdOptionsEditorOutTab final : public PdOptionsEditorTableTab
{
public:
    PdOptionsEditorOutTab() : PdOptionsEditorTableTab(7) {}
};
class PdOptionsEditorTreeTab final : public PdOptionsEditorTableTab
{
public:
    PdOptionsEditorTreeTab() : PdOptionsEditorTableTab(8) {}
};
class PdOptionsEditorBarTab final : public PdOptionsEditorTableTab
{
public:
    PdOptionsEditorBarTab() : PdOptionsEditorTableTab(9) {}
};
class PdOptionsEditorPrtTab final : public PdOptionsEditorTableTab
{
public:
    PdOptionsEditorPrtTab() : PdOptionsEditorTableTab(10) {}
};

class PdSTLStatusPropPage final : public PdOptionsPage
{
public:
    PdSTLStatusPropPage();
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnReset() override;
    void OnOperandStatus();
    void OnLogicStack();
    void OnInstructionStatusBits();

private:
    std::unique_ptr<CRangeEdit> m_pOperands;
    std::unique_ptr<CRangeEdit> m_pStacks;
};
