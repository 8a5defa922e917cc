// CMyPropertySheet: the station property sheet's model and its general page.
#include <Hostbridge/sheets/CMyPropertySheet.h>

#include <Hostbridge/shelves/CNetShelf.h>
#include <Hostbridge/host/HbAttribute.h>
#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/host/HbReporter.h>
#include <Hostbridge/host/HbStartup.h>
#include <Hostbridge/tables/NamedTableElement.h>
#include <Hostbridge/tables/TableObject.h>

#include <com/Bstr.h>

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

namespace
{

constexpr UINT kGeneralPageTemplate = 131;
constexpr LONG kSheetNameEmpty = 85;
constexpr LONG kSheetNameTaken = 782;
constexpr LONG kSheetOutOfRange = 784;
constexpr LONG kSheetRelLocation = 0x41;
constexpr LONG kSheetAttrModuleText = 0x1B058;

// The date-and-time text of a time stamp attribute, empty when it cannot be read.
std::string StampText(NamedTableElement& station, LONG id)
{
    // Any non-zero read result gives the empty text, so a station without the stamp shows a blank
    // field instead of an error.
    BYTE host[6] = {};
    if (station.GetTimestampAttribute(id, host) != 0)
        return std::string();
    BSTR text = nullptr;
    FormatHostDateTime(host, &text);
    // The bytes are copied into the result before the BSTR is freed. The text belongs to this
    // function, which must release it.
    std::string result = ZelBytesFromBstr(text, CP_ACP);
    SysFreeString(text);
    return result;
}

HbSheetRunner& SheetRunner()
{
    // Built on first use, so a runner can be installed while libraries are still loading, whatever
    // order their static objects are constructed in.
    static HbSheetRunner runner;
    return runner;
}

} // namespace

void HbSetSheetRunner(HbSheetRunner runner)
{
    SheetRunner() = std::move(runner);
}

void HbLoadWindowLayer()
{
    // The window layer lies beside the module; loading it installs its runner and its message
    // box. It is looked for once.
    static bool tried = false;
    if (tried)
        return;
    // Set before the load, so a call that comes back here while the layer is loading returns at
    // once, and a failed attempt is not repeated.
    tried = true;
    Dl_info info{};
    // The address of this very function makes dladdr name the file of the module that contains it,
    // not that of the main program.
    if (dladdr(reinterpret_cast<void*>(&HbLoadWindowLayer), &info) != 0 && info.dli_fname != nullptr)
    {
        std::error_code error;
        const auto folder = std::filesystem::absolute(info.dli_fname, error).parent_path();
        const std::string layer = (folder / "libHostbridgeUi.so").string();
        // The result of dlopen is not needed here: if loading fails, no runner gets installed, and
        // HbHasSheetRunner reports that.
        if (std::filesystem::exists(layer, error))
            dlopen(layer.c_str(), RTLD_NOW | RTLD_GLOBAL);
    }
}

bool HbHasSheetRunner()
{
    // A runner installed beforehand keeps the window layer from being loaded at all.
    if (!SheetRunner())
        HbLoadWindowLayer();
    return static_cast<bool>(SheetRunner());
}

bool HbRunSheet(CMyPropertySheet& sheet, CMyPropertySheet::Result& result)
{
    // Without a runner the result stays untouched, so callers may read it only after true.
    if (!HbHasSheetRunner())
        return false;
    return SheetRunner()(sheet, result);
}

CMyDialogPage::CMyDialogPage(UINT templateId, UINT captionId)
    : m_templateId(templateId), m_captionId(captionId), m_savedMode(HbReporter::Instance().GetErrorMode())
{
    // The initialiser list has already saved the mode in force before this line changes it; the
    // destructor hands that saved mode back.
    HbReporter::Instance().PushErrorMode(3);
}

CMyDialogPage::~CMyDialogPage()
{
    HbReporter::Instance().PushErrorMode(m_savedMode);
}

bool CMyDialogPage::IsFocusInSheet(int controlId) const
{
    if (m_pSheet == nullptr)
        return false;
    const int focus = m_pSheet->FocusControl();
    // True only while the focus is on some other control of the sheet; OK, Cancel, the given
    // control and anything outside the sheet do not count.
    return focus != kHbFocusOutside && focus != kHbIdCancel && focus != kHbIdOk && focus != controlId;
}

CMyPropertySheet::CMyPropertySheet(NamedTableElement& station, std::string hostName, UINT captionId, void* parent)
    : m_station(station), m_hostName(std::move(hostName)), m_captionId(captionId), m_parent(parent)
{
    BYTE enable = 1;
    // Only a readable 0 locks the sheet. A station whose attribute cannot be read counts as
    // changeable.
    m_changeEnable = station.GetByteAttribute(kAttrChangeEnable, enable) != 0 || enable != 0;
    std::string name;
    if (station.GetStringAttribute(kAttrObjName, name) == 0)
        m_name = name;
    // A station without a record or shelf still gets a sheet, but no shelf is told of it.
    if (station.m_pRecord != nullptr && station.m_pRecord->m_pShelf != nullptr)
    {
        m_pShelf = station.m_pRecord->m_pShelf;
        m_pShelf->EnterSheet(this);
    }
}

CMyPropertySheet::~CMyPropertySheet()
{
    if (m_pShelf != nullptr)
        m_pShelf->LeaveSheet(this);
    // Pages go last to first because each puts back the error mode it found. If the mode was 0,
    // the first page saved 0 and the second 3; removing the second and then the first ends at 0,
    // while the opposite order would end at 3.
    while (!m_pages.empty())
        m_pages.pop_back();
}

void CMyPropertySheet::AddPage(std::unique_ptr<CMyDialogPage> page)
{
    if (!m_changeEnable)
        page->SetEditable(false);
    // The back pointer is plain: the sheet owns the page, and IsFocusInSheet answers false until
    // it is set.
    page->m_pSheet = this;
    m_pages.push_back(std::move(page));
}

bool CMyPropertySheet::SetActivePage(size_t index)
{
    if (index >= m_pages.size())
        return false;
    m_active = index;
    m_pages[index]->OnSetActive();
    return true;
}

void CMyPropertySheet::Show()
{
    if (!m_changeEnable)
    {
        for (auto& page : m_pages)
            page->SetEditable(false);
    }
    // The last page's editable flag decides, as the sheet arranges its buttons once.
    const bool editable = m_changeEnable && !m_pages.empty() && m_pages.back()->IsEditable();
    // Must be worked out before the next step sets m_changeEnable to true; from then on only
    // m_readOnly tells that the sheet is locked. A sheet without pages is read-only too.
    m_readOnly = !editable;
    if (m_readOnly)
        m_changeEnable = true;
    for (auto& page : m_pages)
        page->Initialise();
    if (m_active < m_pages.size())
        m_pages[m_active]->OnSetActive();
}

std::string CMyPropertySheet::OkText() const
{
    return m_readOnly ? HbModuleString(28676) : "OK";
}

bool CMyPropertySheet::PressOk(Result& result)
{
    // The active page may refuse first, then each initialised page in order. A refusal keeps the
    // sheet open, although pages before the refusing one have already run CanClose and will run it
    // again on the next OK.
    if (CMyDialogPage* active = Page(m_active); active != nullptr && !active->KillActive())
        return false;
    for (auto& page : m_pages)
    {
        if (page->IsInitialised() && !page->CanClose())
            return false;
    }
    BYTE enable = 0;
    // The attribute is read afresh. Unlike in the constructor, an unreadable value counts as not
    // enabled, so the sheet then closes with Cancel.
    result = m_station.GetByteAttribute(kAttrChangeEnable, enable) == 0 && enable != 0 ? Result::Ok : Result::Cancel;
    return true;
}

CMyPropertySheet::Result CMyPropertySheet::PressCancel()
{
    for (auto& page : m_pages)
        page->OnCancel();
    return Result::Cancel;
}

std::string CMyPropertySheet::Title() const
{
    if (m_captionId != kHbSheetCaptionOwn)
        return HbModuleString(m_captionId);
    std::string typeName;
    BSTR hostName = nullptr;
    HSTOBJ handle = m_station.m_pRecord != nullptr ? m_station.m_pRecord->Handle() : nullptr;
    if (handle != nullptr && HbHost().GetTypeName != nullptr && HbHost().GetTypeName(handle->objType, &hostName) >= 0)
        typeName = ZelBytesFromBstr(hostName, CP_ACP);
    else
        m_station.GetStringAttribute(kAttrObjectTypeName, typeName);
    // Freeing null is allowed, so this serves both the host's name and the fallback to the
    // station's own attribute.
    SysFreeString(hostName);
    std::string title = HbModuleString(280) + typeName;
    if ((m_station.m_flags & 2) == 0)
        title += LocationText();
    return title;
}

std::string CMyPropertySheet::LocationText() const
{
    std::string text = "  ";
    if (m_station.LoadLinkStore() != 0 || HbHost().ObjectArrayCreate == nullptr)
        return text;
    HSTARRAY array = HbHost().ObjectArrayCreate();
    HSTOBJ linked = nullptr;
    // Exactly one linked object gives a location; with none or several the title gains only the
    // two spaces.
    if (m_station.GetLinkedObjects(kSheetRelLocation, 0, array) == 0 && HbHost().ObjectArraySize(array) == 1)
        linked = HbHost().ObjectArrayGetAt(array, 0);
    HbHost().ObjectArrayDelete(array);
    if (linked == nullptr)
        return text;
    std::string module;
    HbHostText(linked, kSheetAttrModuleText, module);
    text += module + " ";
    HbHwLocation location;
    if (HbHost().HwGetLocation == nullptr || HbHost().HwGetLocation(linked, &location) < 0 || location.system > 0)
        return text;
    char place[64];
    // Rack 0, slot 2, subslot 1 gives "(R0/S2.1)"; with subslot 0 it is "(R0/S2)".
    if (location.subslot > 0)
        std::snprintf(place, sizeof place, "(R%d/S%d.%d)", static_cast<int>(location.rack),
                      static_cast<int>(location.slot), static_cast<int>(location.subslot));
    else
        std::snprintf(place, sizeof place, "(R%d/S%d)", static_cast<int>(location.rack),
                      static_cast<int>(location.slot));
    return text + place;
}

AllgemeinDlg::AllgemeinDlg(CMyPropertySheet& sheet, NamedTableElement& station, bool uniqueNames,
                           std::string objectPath, LONG verbFlags)
    : CMyDialogPage(kGeneralPageTemplate, 0), m_path(std::move(objectPath)), m_sheet(sheet), m_station(station),
      m_uniqueNames(uniqueNames), m_verbFlags(verbFlags)
{
    std::string name;
    if (station.GetStringAttribute(kAttrObjName, name) == 0)
        m_name = name;
}

void AllgemeinDlg::Initialise()
{
    m_created = StampText(m_station, kAttrCreationTime);
    m_changed = StampText(m_station, kAttrLastModified);
    m_station.GetStringAttribute(kAttrCreator, m_author);
    m_station.GetStringAttribute(kAttrComment, m_comment);
    CMyDialogPage::Initialise();
}

bool AllgemeinDlg::ValidateName()
{
    if (m_name.empty())
    {
        // The station is not written here. A valid name only goes to the sheet, and CanClose
        // stores it.
        HbReporter::Instance().ReportWithText(kSheetNameEmpty, m_name);
        return false;
    }
    // The station itself is ignored in the search, so keeping its own name passes.
    if (m_uniqueNames && m_station.m_pTable != nullptr &&
        m_station.m_pTable->IsNameTaken(&m_station, kAttrObjName, m_name))
    {
        HbReporter::Instance().Report(kSheetNameTaken);
        return false;
    }
    m_sheet.SetStoredName(m_name);
    return true;
}

void AllgemeinDlg::OnNameFocusLost(int newFocus)
{
    // Moving to Cancel or Help, or out of the sheet, skips the check, so no message about a
    // half-typed name gets in the way.
    if (IsEditable() && newFocus != kHbFocusOutside && newFocus != kHbIdCancel && newFocus != kHbIdHelp)
        ValidateName();
}

bool AllgemeinDlg::CanClose()
{
    if (!IsEditable())
        return true;
    m_station.SetStringAttribute(kAttrObjName, m_name, 0);
    m_station.SetStringAttribute(kAttrCreator, m_author, 0);
    m_station.SetStringAttribute(kAttrComment, m_comment, 0);
    return true;
}

bool AllgemeinDlg::CheckRange(const std::string& attributeName, LONG value, LONG minimum, LONG maximum)
{
    if (value >= minimum && value <= maximum)
        return true;
    // Named strings keep the characters alive while the insert array points at them. For 11 in the
    // range 1 to 10 the inserts are the attribute name, "1" and "10"; both bounds themselves pass.
    const std::string low = std::to_string(minimum);
    const std::string high = std::to_string(maximum);
    const char* inserts[] = {attributeName.empty() ? "ERROR" : attributeName.c_str(), low.c_str(), high.c_str()};
    if (HbHost().LogError != nullptr)
        HbHost().LogError(kHbOwnCatalogue, kSheetOutOfRange, 0, 3, inserts, 3);
    return false;
}
