// CMyPropertySheet, CMyDialogPage, AllgemeinDlg: the station property sheet and its pages as a
// model without windows: which pages may change values, how the sheet ends, its title, and
// what the general page validates and writes. The window layer shows these models; it is a
// library of its own that installs the sheet runner (HbSetSheetRunner), so that the module
// itself links no window framework.
#pragma once

#include <Hostbridge/sheets/HbPattern.h>

#include <win/WinTypes.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class NamedTableElement;
class CMyPropertySheet;
class CNetShelf;

// Control ids the sheet and its pages share with the window layer.
inline constexpr int kHbIdOk = 1;
inline constexpr int kHbIdCancel = 2;
inline constexpr int kHbIdHelp = 9;
inline constexpr int kHbIdApply = 12321;
// The focus lies outside the sheet.
inline constexpr int kHbFocusOutside = -1;
// Caption id of a sheet whose title the sheet builds from the type name and the location.
inline constexpr UINT kHbSheetCaptionOwn = 0xE000;

class CMyDialogPage
{
public:
    // Sets the reporter's error mode 3 for the page's life.
    CMyDialogPage(UINT templateId, UINT captionId);
    virtual ~CMyDialogPage();
    CMyDialogPage(const CMyDialogPage&) = delete;
    CMyDialogPage& operator=(const CMyDialogPage&) = delete;

    UINT TemplateId() const { return m_templateId; }
    UINT CaptionId() const { return m_captionId; }
    bool IsEditable() const { return m_editable; }
    void SetEditable(bool editable) { m_editable = editable; }
    bool IsInitialised() const { return m_initialised; }
    virtual void Initialise() { m_initialised = true; }
    // Whether the page lets the sheet end with OK; it takes over its values then.
    virtual bool CanClose() { return true; }
    virtual bool KillActive() { return true; }
    // The page became the active one.
    virtual void OnSetActive() {}
    // The sheet ended with Cancel.
    virtual void OnCancel() {}
    // A control of the page notified (the sheet's Cancel button excepted).
    virtual void OnNotify(int controlId) {}

    // The two flags derived pages set and read, and the further word.
    bool Flag1() const { return m_flag1; }
    bool Flag2() const { return m_flag2; }
    void SetFlag1(bool on) { m_flag1 = on; }
    void SetFlag2(bool on) { m_flag2 = on; }
    LONG FurtherWord() const { return m_furtherWord; }
    void SetFurtherWord(LONG word) { m_furtherWord = word; }

    // Whether the control with the focus lies in the sheet and is neither Cancel, nor OK, nor
    // the page's control of the given id.
    bool IsFocusInSheet(int controlId) const;
    CMyPropertySheet* Sheet() const { return m_pSheet; }

private:
    friend class CMyPropertySheet;
    UINT m_templateId;
    UINT m_captionId;
    bool m_editable = true;
    bool m_flag1 = true;
    bool m_flag2 = true;
    bool m_initialised = false;
    LONG m_furtherWord = 0;
    LONG m_savedMode;
    CMyPropertySheet* m_pSheet = nullptr;
};

class CMyPropertySheet final
{
public:
    enum class Result
    {
        Ok,
        Cancel,
    };

    CMyPropertySheet(NamedTableElement& station, std::string hostName, UINT captionId = kHbSheetCaptionOwn,
                     void* parent = nullptr);
    // The pages go last first, so that each gives back the error mode it found.
    ~CMyPropertySheet();
    CMyPropertySheet(const CMyPropertySheet&) = delete;
    CMyPropertySheet& operator=(const CMyPropertySheet&) = delete;
    void AddPage(std::unique_ptr<CMyDialogPage> page);
    // Change enable as the sheet follows it (read from "Aenderungsfreigabe" when built).
    void SetChangeEnable(LONG enable) { m_changeEnable = enable != 0; }
    // The sheet's first show: a sheet whose pages may not change anything has one button
    // ("Schließen") and no Cancel.
    void Show();
    bool IsReadOnly() const { return m_readOnly; }
    bool ChangeEnable() const { return m_changeEnable; }
    // The label of the OK button: "OK", or "Schließen" on a read-only sheet.
    std::string OkText() const;
    // OK: nothing happens unless the active page and every initialised page agree; a station
    // whose change enable is off then still ends with Cancel.
    bool PressOk(Result& result);
    // Cancel (also Escape in a page): every page hears of it.
    Result PressCancel();
    const std::string& StoredName() const { return m_name; }
    void SetStoredName(const std::string& name) { m_name = name; }
    CMyDialogPage* Page(size_t index) const { return index < m_pages.size() ? m_pages[index].get() : nullptr; }
    size_t PageCount() const { return m_pages.size(); }
    // The active page; activating one tells it.
    size_t ActivePage() const { return m_active; }
    bool SetActivePage(size_t index);
    NamedTableElement& Station() const { return m_station; }
    const std::string& HostName() const { return m_hostName; }
    void* Parent() const { return m_parent; }

    // The title: "Eigenschaften - " with the type name and the location text for the sheet's
    // own caption id, else the module's string of the caption id.
    std::string Title() const;
    // Two blanks, then the text of the one object linked by relation 0x41 with its place
    // "(R%d/S%d)" or "(R%d/S%d.%d)"; only the two blanks when there is no single such object.
    std::string LocationText() const;

    // The control that has the focus, set by the window layer (kHbFocusOutside: none of the
    // sheet's).
    void SetFocusControl(int controlId) { m_focus = controlId; }
    int FocusControl() const { return m_focus; }

    // The shelf whose list of open sheets holds this sheet; null when the station has none or
    // the shelf went first.
    CNetShelf* Shelf() const { return m_pShelf; }
    void ForgetShelf() { m_pShelf = nullptr; }

private:
    NamedTableElement& m_station;
    std::string m_hostName;
    std::string m_name;
    UINT m_captionId;
    void* m_parent;
    bool m_changeEnable = true;
    bool m_readOnly = false;
    std::vector<std::unique_ptr<CMyDialogPage>> m_pages;
    size_t m_active = 0;
    int m_focus = kHbFocusOutside;
    CNetShelf* m_pShelf = nullptr;
};

// Runs a sheet modally and tells how it ended; false when it cannot show the sheet. The window
// layer (the library HostbridgeUi beside the module, loaded the first time a sheet is to be
// shown) installs one; without one no sheet can be shown (HbRunSheet answers false).
using HbSheetRunner = std::function<bool(CMyPropertySheet&, CMyPropertySheet::Result&)>;
void HbSetSheetRunner(HbSheetRunner runner);
bool HbRunSheet(CMyPropertySheet& sheet, CMyPropertySheet::Result& result);
// Loads the window layer when no runner is installed yet; whether a runner is there now.
bool HbHasSheetRunner();
// Loads the window layer beside the module, once.
void HbLoadWindowLayer();

// The general page " Allgemein ": name, author and comment of a station.
class AllgemeinDlg final : public CMyDialogPage
{
public:
    // Control ids of the page.
    static constexpr int kIdName = 1018;
    static constexpr int kIdPath = 1024;
    static constexpr int kIdAuthor = 1025;
    static constexpr int kIdComment = 1026;
    static constexpr int kIdCreated = 1031;
    static constexpr int kIdChanged = 1033;

    AllgemeinDlg(CMyPropertySheet& sheet, NamedTableElement& station, bool uniqueNames, std::string objectPath,
                 LONG verbFlags = 0);

    void Initialise() override;
    // 1 accepted; 0 with code 85 (empty) or 782 (taken) reported.
    bool ValidateName();
    bool KillActive() override { return !IsEditable() || ValidateName(); }
    bool CanClose() override;
    // The focus left the name edit for the given control.
    void OnNameFocusLost(int newFocus);
    // The name edit's pattern: one to 24 characters of any kind.
    const HbPattern& NamePattern() const { return m_namePattern; }
    // The range checks of the page's validator: 1 in range; else message 784 is logged with
    // the attribute's name and the bounds, and the answer is 0.
    static bool CheckRange(const std::string& attributeName, LONG value, LONG minimum, LONG maximum);

    std::string m_name;
    std::string m_author;
    std::string m_comment;
    std::string m_path;
    std::string m_created;
    std::string m_changed;

private:
    CMyPropertySheet& m_sheet;
    NamedTableElement& m_station;
    bool m_uniqueNames;
    LONG m_verbFlags;
    HbPattern m_namePattern{".{1,24}"};
};
