// CMyPropertySheet: the station property sheet's model and its general page.
#include "Hostbridge/CMyPropertySheet.h"

#include "Hostbridge/HbAttribute.h"
#include "Hostbridge/HbReporter.h"
#include "Hostbridge/NamedTableElement.h"
#include "Hostbridge/TableObject.h"

#include <cstdio>

namespace
{

// Holds the state behind a station's property dialog. Pages are added first, Show then settles
// whether the sheet is read-only and fills them, and PressOk closes them. An edit stays in the
// general page's members until its CanClose writes it to the station, so a refused OK can still be
// corrected. The change-enable attribute, read when the sheet is made, locks the pages if it is 0.
constexpr UINT kGeneralPageTemplate = 131;
constexpr LONG kSheetNameEmpty = 85;
constexpr LONG kSheetNameTaken = 782;

// The date-and-time text of a time stamp attribute, empty when it cannot be read.
std::string StampText(NamedTableElement& station, LONG id)
{
    BYTE host[6] = {};
    if (station.GetTimestampAttribute(id, host) != 0)
        return std::string();
    const std::time_t time = HbTimeFromHost(host);
    std::tm local{};
    // The text follows the machine's time zone. With a four-digit year it takes 19 characters and
    // the terminator, well within the buffer.
    localtime_r(&time, &local);
    char text[64];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
    return text;
}

} // namespace

CMyDialogPage::CMyDialogPage(UINT templateId, UINT captionId)
    : m_templateId(templateId), m_captionId(captionId), m_savedMode(HbReporter::Instance().GetErrorMode())
{
    // The former mode was saved in the initialiser list, before this call replaces it; the
    // destructor puts it back.
    HbReporter::Instance().PushErrorMode(3);
}

CMyDialogPage::~CMyDialogPage()
{
    HbReporter::Instance().PushErrorMode(m_savedMode);
}

CMyPropertySheet::CMyPropertySheet(NamedTableElement& station, std::string hostName)
    : m_station(station), m_hostName(std::move(hostName))
{
    BYTE enable = 1;
    // A station whose attribute cannot be read counts as changeable; only a value read as 0 locks
    // the sheet.
    m_changeEnable = station.GetByteAttribute(kAttrChangeEnable, enable) != 0 || enable != 0;
    std::string name;
    if (station.GetStringAttribute(kAttrObjName, name) == 0)
        m_name = name;
}

void CMyPropertySheet::AddPage(std::unique_ptr<CMyDialogPage> page)
{
    if (!m_changeEnable)
        page->SetEditable(false);
    m_pages.push_back(std::move(page));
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
    // A sheet without pages is read-only too. This must be settled before the pages are
    // initialised below.
    m_readOnly = !editable;
    for (auto& page : m_pages)
        page->Initialise();
}

bool CMyPropertySheet::PressOk(Result& result)
{
    if (CMyDialogPage* active = Page(m_active); active != nullptr && !active->KillActive())
        return false;
    // Pages that were never initialised are skipped, as they hold nothing to store. The first
    // refusal ends the loop, but pages before it have already run CanClose.
    for (auto& page : m_pages)
    {
        if (page->IsInitialised() && !page->CanClose())
            return false;
    }
    BYTE enable = 0;
    // The attribute is read afresh, and here a failed read gives Cancel, the opposite of the
    // constructor's default.
    result = m_station.GetByteAttribute(kAttrChangeEnable, enable) == 0 && enable != 0 ? Result::Ok : Result::Cancel;
    return true;
}

AllgemeinDlg::AllgemeinDlg(CMyPropertySheet& sheet, NamedTableElement& station, bool uniqueNames,
                           std::string objectPath)
    : CMyDialogPage(kGeneralPageTemplate, 0), m_path(std::move(objectPath)), m_sheet(sheet), m_station(station),
      m_uniqueNames(uniqueNames)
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
        HbReporter::Instance().ReportWithText(kSheetNameEmpty, m_name);
        return false;
    }
    // The clash check needs both unique names and a station that sits in a table; otherwise a name
    // that is not empty passes. Success updates only the sheet's name, the station gets it in
    // CanClose.
    if (m_uniqueNames && m_station.m_pTable != nullptr &&
        m_station.m_pTable->IsNameTaken(&m_station, kAttrObjName, m_name))
    {
        HbReporter::Instance().Report(kSheetNameTaken);
        return false;
    }
    m_sheet.SetStoredName(m_name);
    return true;
}

bool AllgemeinDlg::CanClose()
{
    // A locked page agrees to close without writing, so a read-only station stays untouched.
    if (!IsEditable())
        return true;
    m_station.SetStringAttribute(kAttrObjName, m_name, 0);
    m_station.SetStringAttribute(kAttrCreator, m_author, 0);
    m_station.SetStringAttribute(kAttrComment, m_comment, 0);
    return true;
}
