// The System Block sheet as a user drives it: edits on several topics reach the project only on
// OK; Cancel and a failed store change nothing (a failed store keeps the sheet open); a page
// that refuses its input keeps its topic; pages of blocks the controller type lacks are
// disabled; the password page's Defaults resets the protection only.
#include <Sheets/PdSheetServices.h>
#include <Sheets/SBSheet.h>

#include <ui/CWinApp.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <deque>
#include <functional>

namespace {

// A system block whose controller type has every block, with the usual counts.
EXSBData SupportedBlock()
{
    EXSBData block;
    block.SetPLCDefault();
    auto support = [](EXSBBase& page, int count) {
        page.SetSupported(count > 0);
        page.SetSupportedCount(count);
    };
    support(block.GetCommunicationParms(), 2);
    support(block.GetRetentiveRanges(), 6);
    support(block.GetProtection(), 1);
    support(block.GetDigitalOutputTable(), 16);
    support(block.GetAnalogOutputTable(), 2);
    support(block.GetDigitalInputFilters(), 4);
    support(block.GetAnalogInputFilters(), 4);
    support(block.GetPulseCatchBits(), 14);
    support(block.GetBackgroundTime(), 1);
    support(block.GetEMConfiguration(), 3);
    support(block.GetConfigureLED(), 1);
    support(block.GetProgramEditInRun(), 1);
    return block;
}

template <typename T>
T* Child(QWidget* root, int id)
{
    for (auto* w : root->findChildren<T*>())
        if (ZelGetCtrlId(w) == id && w->isVisibleTo(root))
            return w;
    return nullptr;
}

class SystemBlockSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_project = SupportedBlock();
        m_old = ZelSetModalRunner({[this](QWidget* dialog) {
                                       if (m_script.empty()) {
                                           ADD_FAILURE() << "unexpected dialog";
                                           return IDCANCEL;
                                       }
                                       auto script = m_script.front();
                                       m_script.pop_front();
                                       script(dialog);
                                       return m_result;
                                   },
                                   [this](const CString& text, const CString&, UINT) {
                                       m_boxes.push_back(text);
                                       return IDOK;
                                   }});
    }
    void TearDown() override { ZelSetModalRunner(m_old); }

    SBSheetAccess Access()
    {
        return {[this](EXSBData& block) {
                    block = m_project;
                    return m_readStatus;
                },
                [this](const EXSBData& block) {
                    ++m_stores;
                    if (m_storeStatus == 0)
                        m_project = block;
                    return m_storeStatus;
                }};
    }

    static void ChooseTopic(SBSheet& sheet, int n)
    {
        QTreeWidget* tree = sheet.GetTreeCtrl().GetTree();
        QTreeWidgetItem* item = tree->topLevelItem(0)->child(n - 1);
        const QRect rect = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        QApplication::processEvents();
    }
    static void Type(QWidget* sheet, int id, const char* text)
    {
        QLineEdit* edit = Child<QLineEdit>(sheet, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    static void Click(QWidget* sheet, int id)
    {
        auto* button = Child<QAbstractButton>(sheet, id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static int CurrentTopic(SBSheet& sheet)
    {
        return static_cast<int>(sheet.GetTreeCtrl().GetItemData(sheet.GetTreeCtrl().GetSelectedItem()));
    }

    EXSBData m_project;
    long m_readStatus = 0;
    long m_storeStatus = 0;
    int m_stores = 0;
    int m_result = IDCANCEL;
    std::deque<std::function<void(QWidget*)>> m_script;
    std::vector<CString> m_boxes;
    ZelModalRunner m_old;
};

TEST_F(SystemBlockSheet, WhatTheUserTypesReachesTheProjectOnlyOnOK)
{
    SBSheet sheet(1, 1, Access());
    m_result = IDOK;
    m_script.push_back([&](QWidget* dialog) {
        EXPECT_EQ(CurrentTopic(sheet), 2) << "initial block 1 opens the retentive ranges";
        Type(dialog, 1273 + 2, "100");
        Type(dialog, 1279 + 2, "64");
        Child<QComboBox>(dialog, 1267 + 2)->setCurrentIndex(1);
        ChooseTopic(sheet, 3);
        ASSERT_EQ(CurrentTopic(sheet), 3);
        Click(dialog, 1295);
        Type(dialog, 1297, "abc");
        Type(dialog, 1298, "abc");
        EXPECT_EQ(Child<QLineEdit>(dialog, 1297)->echoMode(), QLineEdit::Password);
        ChooseTopic(sheet, 5);
        ASSERT_EQ(CurrentTopic(sheet), 5);
        Child<QComboBox>(dialog, 1337)->setCurrentIndex(2);
        EXPECT_EQ(m_stores, 0) << "nothing is stored before OK";
        Click(dialog, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(m_stores, 1);
    const EXSBRetentiveRanges& ranges = m_project.GetRetentiveRanges();
    EXPECT_EQ(ranges.GetAddress(2).m_ulOffset, 100u);
    EXPECT_EQ(ranges.GetNumberElements(2), 64);
    EXPECT_EQ(ranges.GetAddressSelection(2), 1);
    EXPECT_EQ(m_project.GetProtection().GetRestrictionClass(), 2);
    EXPECT_EQ(m_project.GetProtection().GetPassword(1), CString("ABC     "));
    EXPECT_EQ(m_project.GetDigitalInputFilters().GetFilterIndex(0), 2);
}

TEST_F(SystemBlockSheet, CancelAndAFailedStoreChangeNothing)
{
    const EXSBData before = m_project;
    {
        SBSheet sheet(1, 1, Access());
        m_result = IDCANCEL;
        m_script.push_back([&](QWidget* dialog) {
            Type(dialog, 1273, "300");
            Click(dialog, ID_SB_ALL_DEFAULTS);
            Click(dialog, IDCANCEL);
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_EQ(m_stores, 0);
        EXPECT_TRUE(m_project == before);
    }
    SBSheet sheet(1, 1, Access());
    m_storeStatus = static_cast<long>(0xA0000123u);
    m_script.push_back([&](QWidget* dialog) {
        Type(dialog, 1273, "300");
        Click(dialog, IDOK);
        // The store failed: the user is told, and the sheet is still there with the edit.
        EXPECT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(Child<QLineEdit>(dialog, 1273)->text(), QStringLiteral("300"));
        EXPECT_FALSE(sheet.IsStored());
    });
    m_result = IDCANCEL;
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(m_stores, 1);
    EXPECT_TRUE(m_project == before);
}

TEST_F(SystemBlockSheet, ARefusedPageKeepsItsTopicAndOKWaits)
{
    SBSheet sheet(0, 1, Access());
    m_script.push_back([&](QWidget* dialog) {
        // Station address 0 is refused on leaving.
        Type(dialog, 1151, "0");
        ChooseTopic(sheet, 2);
        EXPECT_EQ(CurrentTopic(sheet), 1);
        ASSERT_EQ(m_boxes.size(), 1u);
        Type(dialog, 1151, "5");
        // A password that differs from its verification keeps the password page.
        ChooseTopic(sheet, 3);
        ASSERT_EQ(CurrentTopic(sheet), 3);
        Click(dialog, 1296);
        Type(dialog, 1297, "one");
        Type(dialog, 1298, "two");
        ChooseTopic(sheet, 7);
        EXPECT_EQ(CurrentTopic(sheet), 3);
        EXPECT_EQ(m_boxes.size(), 2u);
        Click(dialog, IDOK);
        EXPECT_EQ(m_stores, 0);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(SystemBlockSheet, PasswordDefaultsResetOnlyTheProtection)
{
    SBSheet sheet(2, 1, Access());
    m_result = IDOK;
    m_script.push_back([&](QWidget* dialog) {
        ChooseTopic(sheet, 7);
        Type(dialog, 1398, "33");
        ChooseTopic(sheet, 3);
        Click(dialog, 1296);
        Type(dialog, 1297, "secret");
        Type(dialog, 1298, "secret");
        Click(dialog, ID_SB_DEFAULTS);
        EXPECT_TRUE(Child<QAbstractButton>(dialog, 1294)->isChecked());
        Click(dialog, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(m_project.GetBackgroundTime().GetBackgroundPercent(), 33);
    EXPECT_EQ(m_project.GetProtection().GetRestrictionClass(), 1);
}

TEST_F(SystemBlockSheet, BlocksTheControllerLacksShowDisabledPages)
{
    m_project.GetRetentiveRanges().SetSupported(0);
    m_project.GetRetentiveRanges().SetSupportedCount(0);
    m_project.GetProtection().SetSupported(0);
    SBSheet sheet(1, 1, Access());
    m_script.push_back([&](QWidget* dialog) {
        CSheetTreeCtrl& tree = sheet.GetTreeCtrl();
        HTREEITEM root = tree.GetRootItem();
        HTREEITEM ports = tree.GetChildItem(root);
        HTREEITEM retentive = tree.GetNextSiblingItem(ports);
        EXPECT_EQ(tree.GetItemImage(ports), 1);
        EXPECT_EQ(tree.GetItemImage(retentive), 2);
        for (int k = 0; k < 6; ++k) {
            EXPECT_FALSE(Child<QComboBox>(dialog, 1267 + k)->isEnabled());
            EXPECT_TRUE(Child<QLineEdit>(dialog, 1273 + k)->text().isEmpty());
        }
        ChooseTopic(sheet, 3);
        EXPECT_EQ(CurrentTopic(sheet), 3) << "an unsupported topic can still be chosen";
        EXPECT_FALSE(Child<QAbstractButton>(dialog, 1295)->isEnabled());
    });
    sheet.DoModal();
}

TEST_F(SystemBlockSheet, AFailedReadShowsNothing)
{
    m_readStatus = static_cast<long>(0xA0000321u);
    SBSheet sheet(0, 1, Access());
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(m_stores, 0);
}

}  // namespace

namespace {

TEST_F(SystemBlockSheet, BlockIndexThreeOpensBothOutputTables)
{
    SBSheet sheet(3, 1, Access());
    m_script.push_back([&](QWidget*) {
        EXPECT_EQ(CurrentTopic(sheet), 4);
        ASSERT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(sheet.GetPage(0), &sheet.m_outputPage);
        EXPECT_EQ(sheet.GetPage(1), &sheet.m_analogOutputPage);
    });
    sheet.DoModal();
}

TEST_F(SystemBlockSheet, WhileEditingInRunModeTheBlockIsShownButNotStored)
{
    PdSheetServices services;
    services.inRunModeEdit = [] { return 1; };
    PdSetSheetServices(services);
    SBSheet sheet(1, 1, Access());
    m_script.push_back([&](QWidget* dialog) {
        EXPECT_TRUE(dialog->windowTitle().endsWith(ZelQString(" - " + PdSheetText(19100))));
        EXPECT_FALSE(Child<QAbstractButton>(dialog, IDOK)->isEnabled());
        Type(dialog, 1273, "300");
        sheet.OnOK();
        EXPECT_EQ(m_stores, 0);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    PdSetSheetServices({});
    EXPECT_EQ(m_stores, 0);
}

}  // namespace
