// The station property sheet's model: read-only sheets for stations without change enable, the
// general page's name checks and what it writes when the sheet ends with OK.
#include <Hostbridge/sheets/CMyPropertySheet.h>

#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/host/HbReporter.h>
#include <Hostbridge/stations/Stations.h>
#include <Hostbridge/tables/TableObject.h>

#include "hostfake/FakeHost.h"

#include <gtest/gtest.h>

namespace
{

class CMyPropertySheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostfake::FakeHost::Instance().Reset();
        for (const char* name : {"Mixer", "Filler"})
        {
            std::unique_ptr<NamedTableElement> station = HbCreateStation(kTypeFremdStation, name);
            HbIdentity identity{kTypeFremdStation, static_cast<LONG>(m_records.size() + 1)};
            m_records.push_back(std::make_unique<HbRecord>(identity, 0, nullptr, nullptr));
            station->m_pRecord = m_records.back().get();
            m_records.back()->SetElement(station.get());
            m_table.Add(station);
        }
        m_filler = m_table.At(1);
    }

    // The records outlive the table whose elements point at them.
    std::vector<std::unique_ptr<HbRecord>> m_records;
    TableObject m_table;
    NamedTableElement* m_filler = nullptr;
};

TEST_F(CMyPropertySheetTest, AStationWithoutChangeEnableGetsAReadOnlySheetThatEndsWithCancel)
{
    ASSERT_EQ(m_filler->InitByteAttribute(kAttrChangeEnable, 0), 0);
    CMyPropertySheet sheet(*m_filler, "");
    auto page = std::make_unique<AllgemeinDlg>(sheet, *m_filler, true, "/plant");
    AllgemeinDlg* general = page.get();
    sheet.AddPage(std::move(page));
    sheet.Show();
    EXPECT_TRUE(sheet.IsReadOnly());
    EXPECT_FALSE(general->IsEditable());
    general->m_name = "Changed";
    CMyPropertySheet::Result result = CMyPropertySheet::Result::Ok;
    ASSERT_TRUE(sheet.PressOk(result));
    EXPECT_EQ(result, CMyPropertySheet::Result::Cancel);
    EXPECT_EQ(m_filler->GetName(), "Filler");
}

TEST_F(CMyPropertySheetTest, TheGeneralPageChecksTheNameAndWritesItsTexts)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    const LONG modeBefore = HbReporter::Instance().GetErrorMode();
    {
        CMyPropertySheet sheet(*m_filler, "");
        auto page = std::make_unique<AllgemeinDlg>(sheet, *m_filler, true, "/plant");
        // A page reports in error mode 3 while it exists.
        EXPECT_EQ(HbReporter::Instance().GetErrorMode(), 3);
        AllgemeinDlg* general = page.get();
        sheet.AddPage(std::move(page));
        sheet.Show();
        EXPECT_FALSE(sheet.IsReadOnly());

        struct Case
        {
            const char* name;
            bool accepted;
            LONG reported;
        };
        const Case cases[] = {{"", false, 85}, {"MIXER", false, 782}, {"Line 3", true, 0}};
        for (const Case& c : cases)
        {
            host.errors.clear();
            general->m_name = c.name;
            EXPECT_EQ(general->ValidateName(), c.accepted) << c.name;
            EXPECT_EQ(host.errors.empty() ? 0 : host.errors.front().number, c.reported) << c.name;
        }
        EXPECT_EQ(sheet.StoredName(), "Line 3");
        general->m_author = "J. Wirth";
        general->m_comment = "Bottling";
        // OK stops at a page that refuses to lose activation.
        general->m_name = "";
        CMyPropertySheet::Result result = CMyPropertySheet::Result::Cancel;
        EXPECT_FALSE(sheet.PressOk(result));
        general->m_name = "Line 3";
        ASSERT_TRUE(sheet.PressOk(result));
        EXPECT_EQ(result, CMyPropertySheet::Result::Ok);
    }
    EXPECT_EQ(HbReporter::Instance().GetErrorMode(), modeBefore);
    std::string author;
    std::string comment;
    EXPECT_EQ(m_filler->GetName(), "Line 3");
    EXPECT_EQ(m_filler->GetStringAttribute(kAttrCreator, author), 0);
    EXPECT_EQ(author, "J. Wirth");
    EXPECT_EQ(m_filler->GetStringAttribute(kAttrComment, comment), 0);
    EXPECT_EQ(comment, "Bottling");
}

} // namespace
