// The module pages every module wizard builds on, in a sheet of their own run in the started
// program: the position of a new module and the choice of edit, move or delete for an
// existing one, with their refusals.
#include <shelltest/ShellFixture.h>

#include <Wizards/PdWizardStandardPages.h>

#include <LinkeightInterfaces/ICommZel.h>
#include <Sheets/PdWizardSheet.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <optional>
#include <string>

namespace
{

using shelltest::ShellFrame;

template <class T> T* ItemOf(QWidget* root, int id)
{
    for (T* w : root->findChildren<T*>())
        if (ZelGetCtrlId(w) == id)
            return w;
    return nullptr;
}

// The pages as a module wizard derives them: each activates under its title.
class PositionPage final : public PdWizardModulePositionPage
{
public:
    PositionPage() : PdWizardModulePositionPage(0, 0, 637) {}
    BOOL OnSetActive() override
    {
        GetSheet()->SetWizardButtons(PSWIZB_NEXT);
        return ActivatePageTitled(CString("Module"));
    }
};

class ExistingPage final : public PdWizardExistingConfigPage
{
public:
    ExistingPage() : PdWizardExistingConfigPage(0) {}
    BOOL OnSetActive() override { return ActivatePageTitled(CString("Module")); }
};

class ModuleSheet final : public Pd_IMWizardSheet
{
public:
    ModuleSheet()
    {
        AddPage(&m_position);
        AddPage(&m_existing);
        SetWizardMode();
        m_position.m_nPositionCount = 3;
        m_existing.m_nPositionCount = 3;
        m_existing.m_pConfiguration = &m_config;
    }
    PositionPage m_position;
    ExistingPage m_existing;
    PdWizardConfiguration m_config;
};

class WizardModulePages : public ShellFrame
{
protected:
    static void Type(QWidget* root, int id, const char* text)
    {
        QLineEdit* edit = ItemOf<QLineEdit>(root, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    static void Click(QWidget* root, int id)
    {
        auto* button = ItemOf<QAbstractButton>(root, id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(WizardModulePages, PositionsRunFromZeroToTheCountLessOneAndTheUpdateTypeFollowsTheBoxes)
{
    Start();
    ModuleSheet sheet;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            dialog->show();
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, 120000));
            QWidget* page = sheet.m_position.GetWidget();
            // An emptied field becomes 0; the position count itself is refused.
            Type(page, PdWizardModulePositionPage::IDC_POSITION, "");
            EXPECT_EQ(ItemOf<QLineEdit>(page, PdWizardModulePositionPage::IDC_POSITION)->text().toStdString(), "0");
            for (const char* bad : {"3", "x", "-1"})
            {
                Type(page, PdWizardModulePositionPage::IDC_POSITION, bad);
                m_boxes.clear();
                m_answers.push_back(IDOK);
                Click(dialog, ID_WIZNEXT);
                EXPECT_EQ(m_boxes.size(), 1u) << bad;
                if (!m_boxes.empty())
                {
                    EXPECT_STREQ(m_boxes[0].text.GetString(), PdLoadText(12914).GetString());
                }
                EXPECT_EQ(sheet.GetActiveIndex(), 0) << bad;
            }
            // The up arrow stops at the last position.
            for (int i = 0; i < 4; ++i)
                QTest::mouseClick(ItemOf<QWidget>(page, PdWizardModulePositionPage::IDC_SPIN)
                                      ->findChild<QAbstractButton*>(QStringLiteral("up")),
                                  Qt::LeftButton);
            EXPECT_EQ(ItemOf<QLineEdit>(page, PdWizardModulePositionPage::IDC_POSITION)->text().toStdString(), "2");
            m_boxes.clear();
            Click(dialog, ID_WIZNEXT);
            EXPECT_TRUE(m_boxes.empty());
            EXPECT_EQ(sheet.m_position.m_nPosition, 2);
            EXPECT_EQ(sheet.GetActiveIndex(), 1);

            QWidget* existing = sheet.m_existing.GetWidget();
            EXPECT_EQ(sheet.m_config.GetUpdateType(), 0) << "neither box: edit";
            EXPECT_FALSE(ItemOf<QLineEdit>(existing, PdWizardExistingConfigPage::IDC_POSITION)->isEnabled());
            Click(existing, PdWizardExistingConfigPage::IDC_MOVE);
            EXPECT_EQ(sheet.m_config.GetUpdateType(), 2);
            EXPECT_TRUE(ItemOf<QLineEdit>(existing, PdWizardExistingConfigPage::IDC_POSITION)->isEnabled());
            EXPECT_FALSE(ItemOf<QAbstractButton>(existing, PdWizardExistingConfigPage::IDC_DELETE)->isEnabled());
            Type(existing, PdWizardExistingConfigPage::IDC_POSITION, "3");
            m_boxes.clear();
            m_answers.push_back(IDOK);
            EXPECT_EQ(sheet.m_existing.OnWizardNext(), -1);
            EXPECT_EQ(m_boxes.size(), 1u);
            Type(existing, PdWizardExistingConfigPage::IDC_POSITION, "1");
            EXPECT_EQ(sheet.m_existing.OnWizardNext(), 0);
            Click(existing, PdWizardExistingConfigPage::IDC_MOVE);
            EXPECT_EQ(sheet.m_config.GetUpdateType(), 0);
            // Delete turns Next into Finish and locks the move.
            Click(existing, PdWizardExistingConfigPage::IDC_DELETE);
            EXPECT_EQ(sheet.m_config.GetUpdateType(), 1);
            EXPECT_FALSE(ItemOf<QAbstractButton>(existing, PdWizardExistingConfigPage::IDC_MOVE)->isEnabled());
            EXPECT_TRUE(ItemOf<QAbstractButton>(dialog, ID_WIZFINISH)->isEnabled());
            EXPECT_FALSE(ItemOf<QAbstractButton>(dialog, ID_WIZNEXT)->isEnabled());
            m_answers.push_back(IDYES);
            Click(dialog, ID_WIZFINISH);
            return static_cast<QDialog*>(dialog)->result();
        });
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(sheet.m_config.GetUpdateType(), 1);
}

// A module wizard reads the controller's modules through the connection host: with the
// runtime folder and the cache both too deep for its socket, the host did not start, and Read
// says why as the start did (what to set first), not an internal error.
TEST_F(WizardModulePages, ReadingTheModulesWithoutTheConnectionHostSaysWhyItDidNotStart)
{
    const std::filesystem::path deep = m_dir / std::string(60, 'r') / std::string(60, 's');
    std::filesystem::create_directories(deep);
    SetEnv("XDG_RUNTIME_DIR", deep.string());
    SetEnv("HOME", deep.string());
    const zeltest::ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
    Start();
    ModuleSheet sheet;
    std::string said;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            dialog->show();
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, 120000));
            Click(dialog, ID_WIZNEXT);
            EXPECT_EQ(sheet.GetActiveIndex(), 1);
            QWidget* existing = sheet.m_existing.GetWidget();
            Click(existing, PdWizardExistingConfigPage::IDC_MOVE);
            m_boxes.clear();
            for (int i = 0; i < 3; ++i)
                m_answers.push_back(IDOK);
            Click(existing, PdWizardExistingConfigPage::IDC_READ);
            m_answers.clear();
            for (const shelltest::Box& box : m_boxes)
                said += std::string(box.text.GetString()) + " | ";
            return IDCANCEL;
        });
    sheet.DoModal();
    EXPECT_NE(said.find("Set XDG_RUNTIME_DIR to a shorter folder of your own"), std::string::npos) << said;
    EXPECT_EQ(said.find("Internal error"), std::string::npos) << said;
}

// The command byte of a module position is the output start of its record (the controller's
// record comes first) in bytes; without a record there is none.
TEST(WizardModuleRecords, TheCommandByteIsTheOutputStartOfThePositionsRecord)
{
    PdWizardModuleRecords modules;
    EXPECT_EQ(modules.CommandByteOf(0), -1);
    modules.records.resize(8);
    for (int i = 0; i < 8; ++i)
        modules.records[static_cast<size_t>(i)].nOutputStart = 8 * (10 + i);
    const std::pair<int, int> cases[] = {{0, 11}, {1, 12}, {6, 17}, {-1, -1}, {7, -1}};
    for (auto [position, byte] : cases)
        EXPECT_EQ(modules.CommandByteOf(position), byte) << position;
}

} // namespace
