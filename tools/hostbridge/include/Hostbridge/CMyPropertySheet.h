// CMyPropertySheet, CMyDialogPage, AllgemeinDlg: the station property sheet and its pages as a
// model without windows: which pages may change values, how the sheet ends, and what the
// general page validates and writes. The window layer shows these models.
#pragma once

#include <win/WinTypes.h>

#include <memory>
#include <string>
#include <vector>

class NamedTableElement;

class CMyDialogPage
{
public:
    // Sets the reporter's error mode 3 for the page's life.
    CMyDialogPage(UINT templateId, UINT captionId);
    virtual ~CMyDialogPage();
    CMyDialogPage(const CMyDialogPage&) = delete;
    CMyDialogPage& operator=(const CMyDialogPage&) = delete;

    UINT TemplateId() const { return m_templateId; }
    bool IsEditable() const { return m_editable; }
    void SetEditable(bool editable) { m_editable = editable; }
    bool IsInitialised() const { return m_initialised; }
    virtual void Initialise() { m_initialised = true; }
    // Whether the page lets the sheet end with OK; it takes over its values then.
    virtual bool CanClose() { return true; }
    virtual bool KillActive() { return true; }

private:
    UINT m_templateId;
    UINT m_captionId;
    bool m_editable = true;
    bool m_initialised = false;
    LONG m_savedMode;
};

class CMyPropertySheet final
{
public:
    enum class Result
    {
        Ok,
        Cancel,
    };

    CMyPropertySheet(NamedTableElement& station, std::string hostName);
    void AddPage(std::unique_ptr<CMyDialogPage> page);
    // The sheet's first show: a sheet whose pages may not change anything has one button
    // ("Schließen") and no Cancel.
    void Show();
    bool IsReadOnly() const { return m_readOnly; }
    bool ChangeEnable() const { return m_changeEnable; }
    // OK: nothing happens unless the active page and every initialised page agree; a station
    // whose change enable is off then still ends with Cancel.
    bool PressOk(Result& result);
    const std::string& StoredName() const { return m_name; }
    void SetStoredName(const std::string& name) { m_name = name; }
    CMyDialogPage* Page(size_t index) const { return index < m_pages.size() ? m_pages[index].get() : nullptr; }
    NamedTableElement& Station() const { return m_station; }

private:
    NamedTableElement& m_station;
    std::string m_hostName;
    std::string m_name;
    bool m_changeEnable = true;
    bool m_readOnly = false;
    std::vector<std::unique_ptr<CMyDialogPage>> m_pages;
    size_t m_active = 0;
};

// The general page " Allgemein ": name, author and comment of a station.
class AllgemeinDlg final : public CMyDialogPage
{
public:
    AllgemeinDlg(CMyPropertySheet& sheet, NamedTableElement& station, bool uniqueNames, std::string objectPath);

    void Initialise() override;
    // 1 accepted; 0 with code 85 (empty) or 782 (taken) reported.
    bool ValidateName();
    bool KillActive() override { return !IsEditable() || ValidateName(); }
    bool CanClose() override;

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
};
