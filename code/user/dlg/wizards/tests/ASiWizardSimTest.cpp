// The AS-Interface wizard against the simulated controller behind the PC/Tarvic cable, whose
// module chain holds an AS-Interface master at position 0 with a standard, an A, a B, an analog
// and an unsupported slave: the master and its slaves are read online, finished, compiled,
// loaded and uploaded; a slave is given another address online; the comparison finds it moved
// and takes the master's state over.
#include "WizardSimFixture.h"

#include <Wizards/ASiWizard.h>

#include <Execgate/ExecCom.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecWiz.h>
#include <Ifaceset/object/EXString.h>
#include <Ifaceset/wizard/EX_EMQ6WizardConfiguration.h>
#include <PlcSim/CSimAsiMaster.h>
#include <PlcSim/CSimRack.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

#include <memory>

namespace
{

constexpr Pd_IDType kASiWizard = 7000;

class ASiWizardSim : public wizardwalk::WizardSim
{
protected:
    // Position 0: a discrete part of 8 inputs and 8 outputs at IB8/QB8, position 1 the analog
    // part at AIW16/AQW16; the master answers there. The I/O table holds a discrete module's
    // first input and output bit and an analog module's first byte.
    void ConfigureController(CSimController& plc) override
    {
        BYTE* ids = plc.Area(5).data() + 6;
        ids[0] = 0x80;
        ids[1] = 0x32;
        for (int slot = 1; slot < 8; ++slot)
        {
            ids[2 * slot] = 0x80;
            ids[2 * slot + 1] = 0;
        }
        ids[2] = 0x05;
        ids[4] = 0x1F;
        auto word = [&plc](int at, int value)
        {
            plc.Area(3)[static_cast<size_t>(at)] = static_cast<BYTE>(value >> 8);
            plc.Area(3)[static_cast<size_t>(at) + 1] = static_cast<BYTE>(value);
        };
        word(26 + 2 * 3, 8 * 8);
        word(26 + 2 * 4, 8 * 8);
        word(26 + 2 * 6, 16);
        word(26 + 2 * 7, 16);
        m_master = std::make_unique<CSimAsiMaster>(plc, 8, 8, 16, 16);
        m_master->m_version = "CP Q9-2 V2.01";
        m_master->SetSlave(3, 0x0, 0x0);
        m_master->SetSlave(5, 0xA, 0x1);
        m_master->SetSlave(37, 0xA, 0x0);
        m_master->SetSlave(7, 0x3, 0x7, 0x0B);
        m_master->SetSlave(9, 0xA, 0x2);
    }
    static CAsiWizDlg& Sheet(QWidget* dialog)
    {
        auto* sheet = dynamic_cast<CAsiWizDlg*>(CWnd::FromWidget(dialog));
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    // The question a controller that is not stopped brings, answered Yes.
    static void AnswerModeQuestion(std::deque<int>& answers)
    {
        unsigned short mode = 0;
        ASSERT_EQ(COM_GetOpMode(&mode), 0);
        if (mode != 0)
            answers.push_back(IDYES);
    }
    static int MasterCount()
    {
        int count = -1;
        EXPECT_EQ(WIZ_GetCountASiWizardConfigs(&count), 0);
        return count;
    }
    static CString Line(UINT nId, const char* address, UINT nProfileId)
    {
        CString line;
        line.Format(PdLoadText(nId).GetString(), address, PdLoadText(nProfileId).GetString());
        line.TrimRight();
        return line;
    }
    // Picks the entry of the item data with the arrow keys, as the user does.
    static void Choose(QComboBox* combo, int data)
    {
        const int target = combo->findData(data);
        ASSERT_GE(target, 0) << data;
        combo->setFocus();
        while (combo->currentIndex() < target)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > target)
            QTest::keyClick(combo, Qt::Key_Up);
    }
    std::unique_ptr<CSimAsiMaster> m_master;
};

// The simulator's rack as a user starts it: the position module at 0 (IB3, its command byte
// QB2), the Ethernet, Internet and modem modules at 1 to 3, the master's discrete part at 4
// (IB7, QB6) and its analog part at 5 (AIW0, AQW0).
class ASiWizardRackSim : public ASiWizardSim
{
protected:
    void TearDown() override
    {
        m_station.Configure([this](CSimController&) { m_rack.reset(); });
        ASiWizardSim::TearDown();
    }
    void ConfigureController(CSimController& plc) override
    {
        CSimRack::Options options;
        options.pidTables.clear();
        m_rack = std::make_unique<CSimRack>(plc, options);
    }
    // The project's position module at 0, on its command byte QB2.
    static void StorePositionModule()
    {
        EX_EMQ6WizardConfiguration config;
        ASSERT_EQ(WIZ_GetMotionModuleConfigAt(&config, 0), 0);
        config.SetUseEngineeringUnits(0);
        config.ValidateAndSetMaxSpeedPulses(200000);
        config.ValidateAndSetStartSpeedPulses(1000);
        config.ValidateAndSetJogSpeedPulses(20000);
        config.m_lRpFastSpeedPulses = 40000;
        config.m_lRpSlowSpeedPulses = 5000;
        config.m_nRpOffsetPulses = 0;
        ASSERT_EQ(config.GetCommandByte(), CSimRack::kPositionOutputByte);
        ASSERT_EQ(WIZ_StoreMotionWizardConfig(config), 0);
    }
    std::unique_ptr<CSimRack> m_rack;
};

TEST_F(ASiWizardSim, ReadChangedCompared)
{
    InstallCable("Plindora");
    Start();
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    const unsigned short subroutines = Count(kSubroutines);

    // The master read at position 0: its addresses fixed, its slaves in the grid; the slave
    // whose codes give no profile is named in a warning.
    EXPECT_EQ(Run(kASiWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 392u);
                      AnswerModeQuestion(m_answers);
                      Click(ActivePage(dialog), PdWizardModulePositionPage::IDC_READ);
                      auto* list = Child<QTreeWidget>(ActivePage(dialog), PdWizardModulePositionPage::IDC_MODULES);
                      ASSERT_NE(list, nullptr);
                      ASSERT_EQ(list->topLevelItemCount(), 1);
                      EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "CPQ9-2 ASi  V2.01");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 590u);
                      EXPECT_EQ(Text(dialog, CAsiCPModule::IDC_STATUS), "8");
                      EXPECT_EQ(Text(dialog, CAsiCPModule::IDC_INPUTS), "16");
                      EXPECT_FALSE(Enabled(dialog, CAsiCPModule::IDC_STATUS));
                      const std::vector<std::string> boxes = Messages([&] { Next(dialog); });
                      ASSERT_EQ(ActiveTemplate(dialog), 591u);
                      ASSERT_EQ(boxes.size(), 1u);
                      CString unsupported;
                      unsupported.Format(PdLoadText(15267).GetString(), "9 ");
                      EXPECT_EQ(boxes[0], unsupported.GetString());
                      for (int id : {CAsiSlaveType::IDC_STANDARD, CAsiSlaveType::IDC_A, CAsiSlaveType::IDC_B,
                                     CAsiSlaveType::IDC_ANALOG})
                          EXPECT_TRUE(Checked(dialog, id)) << id;
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 593u);
                      CGridCtrl& digital = Sheet(dialog).m_Digital.Grid();
                      EXPECT_EQ(digital.GetItemText(2, 3), CString("ASi0_S3_I1"));
                      EXPECT_EQ(digital.GetItemText(2, 5), CString("ASi0_S5A_I1"));
                      EXPECT_EQ(digital.GetItemText(2, 36), CString("ASi0_S5B_I1"));
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 594u);
                      EXPECT_EQ(Sheet(dialog).m_Analog.Grid().GetItemText(5, 7), CString("ASi0_S7_AI4"));
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(MasterCount(), 1);
    EX_ASiWizardConfiguration master;
    ASSERT_EQ(WIZ_GetASiWizardConfigAt(&master, 0), 0);
    EXPECT_EQ(master.GetSlaves().size(), 4u);
    EXPECT_EQ(master.GetSlaves().count(36), 1u);
    EXPECT_EQ(master.GetInputSize(), 8);
    EXPECT_GT(Count(kSubroutines), subroutines);
    const unsigned short withMaster = Count(kSubroutines);
    ExpectCompilesClean();
    ASSERT_EQ(Transfer(false), 0);
    const std::vector<BYTE> data = Block('A', 1);
    ASSERT_FALSE(data.empty());
    ASSERT_FALSE(Block('8', 1).empty());
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(Transfer(true), 0);
    EXPECT_EQ(Count(kSubroutines), withMaster);
    EX_ASiWizardConfiguration uploaded;
    ASSERT_EQ(WIZ_GetASiWizardConfigAt(&uploaded, 0), 0);
    EXPECT_EQ(uploaded.GetSlaves().size(), 4u);
    ASSERT_EQ(Transfer(false), 0);
    EXPECT_EQ(Block('A', 1), data);
    const std::string before = SavedBytes();
    // The pictures of the online pages, looked at as the others.
    std::vector<std::string> failures;

    // Online: slave 3 gets address 4; the wizard stores nothing.
    EXPECT_EQ(
        Run(kASiWizard,
            [&](QWidget* dialog)
            {
                Click(ActivePage(dialog), CAsiIntroduction::IDC_CHANGE);
                AnswerModeQuestion(m_answers);
                // The slave list read for the page names the unsupported slave again.
                EXPECT_EQ(Messages([&] { Next(dialog); }).size(), 1u);
                ASSERT_EQ(ActiveTemplate(dialog), 30725u);
                auto* module = Child<QComboBox>(ActivePage(dialog), CASiChangeAddress::IDC_MODULE);
                ASSERT_EQ(module->count(), 1);
                auto* old = Child<QComboBox>(ActivePage(dialog), CASiChangeAddress::IDC_OLD);
                ASSERT_EQ(old->count(), 5) << "slave 0, 3, 5A, 7 and 5B";
                EXPECT_EQ(old->itemData(0).toInt(), 0);
                Shoot(dialog, "asi-page-30725", failures);
                Choose(old, 3);
                EXPECT_FALSE(Enabled(dialog, CASiChangeAddress::IDC_AB)) << "a standard slave stays one";
                Type(dialog, CASiChangeAddress::IDC_NEW, "4");
                m_boxes.clear();
                Click(ActivePage(dialog), CASiChangeAddress::IDC_CHANGE);
                EXPECT_TRUE(m_boxes.empty());
                // The A slave 5A made the B slave 6B (address byte 0x26); the B slave 5B
                // (byte 0x25) kept a B slave at 9 (0x29).
                Choose(old, 5);
                ASSERT_TRUE(Enabled(dialog, CASiChangeAddress::IDC_AB));
                EXPECT_EQ(Child<QAbstractButton>(ActivePage(dialog), CASiChangeAddress::IDC_AB)->text().toStdString(),
                          TextOf(15293));
                Click(ActivePage(dialog), CASiChangeAddress::IDC_AB);
                Type(dialog, CASiChangeAddress::IDC_NEW, "6");
                Click(ActivePage(dialog), CASiChangeAddress::IDC_CHANGE);
                Choose(old, 36);
                EXPECT_FALSE(Checked(dialog, CASiChangeAddress::IDC_AB));
                EXPECT_EQ(Child<QAbstractButton>(ActivePage(dialog), CASiChangeAddress::IDC_AB)->text().toStdString(),
                          TextOf(15292));
                Type(dialog, CASiChangeAddress::IDC_NEW, "9");
                Click(ActivePage(dialog), CASiChangeAddress::IDC_CHANGE);
                // An address of 32 or more is refused before anything is sent.
                Type(dialog, CASiChangeAddress::IDC_NEW, "32");
                const std::vector<std::string> refused =
                    Messages([&] { Click(ActivePage(dialog), CASiChangeAddress::IDC_CHANGE); });
                ASSERT_EQ(refused.size(), 1u);
                EXPECT_EQ(refused[0], TextOf(15294));
                m_boxes.clear();
                Click(dialog, ID_WIZFINISH);
                EXPECT_TRUE(m_boxes.empty()) << "Finish asks nothing in the online branch";
            }),
        ID_WIZFINISH);
    bool moved = false;
    m_station.Configure(
        [&](CSimController&)
        {
            moved = m_master->HasSlave(4) && !m_master->HasSlave(3) && m_master->HasSlave(38) &&
                    !m_master->HasSlave(5) && m_master->HasSlave(41) && !m_master->HasSlave(37);
        });
    EXPECT_TRUE(moved);
    EXPECT_EQ(SavedBytes(), before) << "the online branch stores nothing";

    // The comparison: slave 3 configured but gone, slave 4 online but not configured; Update
    // takes the master's slaves over (the configured ones missing online stay).
    EXPECT_EQ(Run(kASiWizard,
                  [&](QWidget* dialog)
                  {
                      Next(dialog);
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 30724u);
                      AnswerModeQuestion(m_answers);
                      Messages([&] { Click(ActivePage(dialog), CASiCompare::IDC_COMPARE); });
                      auto* list = Child<QListWidget>(ActivePage(dialog), CASiCompare::IDC_LIST);
                      ASSERT_NE(list, nullptr);
                      QStringList lines;
                      for (int i = 0; i < list->count(); ++i)
                          lines << list->item(i)->text();
                      EXPECT_TRUE(lines.contains(ZelQString(Line(15278, "3", 15201)))) << lines.join('|').toStdString();
                      EXPECT_TRUE(lines.contains(ZelQString(Line(15251, "4", 15201)))) << lines.join('|').toStdString();
                      ASSERT_TRUE(Enabled(dialog, CASiCompare::IDC_UPDATE));
                      Shoot(dialog, "asi-page-30724-compared", failures);
                      Click(ActivePage(dialog), CASiCompare::IDC_UPDATE);
                      EXPECT_FALSE(Enabled(dialog, CASiCompare::IDC_UPDATE));
                      EXPECT_EQ(Sheet(dialog).m_Config.GetSlaves().count(4), 1u);
                      EXPECT_EQ(Sheet(dialog).m_Config.GetSlaves().count(3), 1u)
                          << "a configured slave missing online stays";
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_TRUE(failures.empty()) << failures.size() << " pages differ, first "
                                  << (failures.empty() ? "" : failures[0]);
}

// Read Modules finds the master behind the four other modules with the bytes the rack gives its
// discrete part (the I/O table holds its first input and output bit), without a message; the
// module page shows them. Where the user types the master's bytes, QB2, the position module's
// command byte, is refused on Next as the other module pages refuse it, and the master's QB6 is
// taken.
TEST_F(ASiWizardRackSim, TheMasterBehindOtherModulesIsReadWithItsOwnBytes)
{
    InstallCable("Plindora");
    Start();
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    StorePositionModule();
    const std::string taken = CString(EXString(static_cast<int>(0xA0000726u))).GetString();
    EXPECT_EQ(Run(kASiWizard,
                  [&](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 392u);
                      AnswerModeQuestion(m_answers);
                      std::vector<std::string> read =
                          Messages([&] { Click(ActivePage(dialog), PdWizardModulePositionPage::IDC_READ); });
                      std::erase(read, TextOf(15238)); // the question of a controller not stopped
                      EXPECT_TRUE(read.empty()) << read.front();
                      auto* list = Child<QTreeWidget>(ActivePage(dialog), PdWizardModulePositionPage::IDC_MODULES);
                      ASSERT_NE(list, nullptr);
                      ASSERT_EQ(list->topLevelItemCount(), 1);
                      EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), "4");
                      EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "CPQ9-2 ASi  V2.01");
                      Type(dialog, PdWizardModulePositionPage::IDC_POSITION, "4");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 590u);
                      EXPECT_EQ(Text(dialog, CAsiCPModule::IDC_STATUS), "7");
                      EXPECT_EQ(Text(dialog, CAsiCPModule::IDC_CONTROL), "6");
                      EXPECT_EQ(Text(dialog, CAsiCPModule::IDC_INPUTS), "0");
                      EXPECT_EQ(Text(dialog, CAsiCPModule::IDC_OUTPUTS), "0");
                      EXPECT_FALSE(Enabled(dialog, CAsiCPModule::IDC_CONTROL)) << "the bytes found are fixed";
                      m_boxes.clear();
                      Next(dialog);
                      EXPECT_TRUE(m_boxes.empty());
                      ASSERT_EQ(ActiveTemplate(dialog), 591u);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    // Without reading the modules the user types the bytes.
    EXPECT_EQ(Run(kASiWizard,
                  [&](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 392u);
                      Type(dialog, PdWizardModulePositionPage::IDC_POSITION, "4");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 590u);
                      ASSERT_TRUE(Enabled(dialog, CAsiCPModule::IDC_CONTROL));
                      Type(dialog, CAsiCPModule::IDC_STATUS, "7");
                      Type(dialog, CAsiCPModule::IDC_CONTROL, "2");
                      const auto refusedOnNext = [&]
                      {
                          const std::vector<std::string> refused = Messages([&] { Next(dialog); });
                          ASSERT_EQ(refused.size(), 1u);
                          EXPECT_EQ(refused[0], taken);
                          EXPECT_EQ(ActiveTemplate(dialog), 590u);
                          EXPECT_EQ(Text(dialog, CAsiCPModule::IDC_CONTROL), "2");
                      };
                      refusedOnNext();
                      // Back keeps the byte typed; on the way forward it is refused again.
                      m_boxes.clear();
                      Back(dialog);
                      EXPECT_TRUE(m_boxes.empty());
                      ASSERT_EQ(ActiveTemplate(dialog), 392u);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 590u);
                      refusedOnNext();
                      Type(dialog, CAsiCPModule::IDC_CONTROL, "6");
                      m_boxes.clear();
                      Next(dialog);
                      EXPECT_TRUE(m_boxes.empty());
                      ASSERT_EQ(ActiveTemplate(dialog), 591u);
                      EXPECT_EQ(Sheet(dialog).m_Config.m_ControlByte.m_ulOffset, 6u);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_EQ(MasterCount(), 0);
}

// A master of the first firmware takes standard slaves only; the slaves are read only when the
// slave-type page is reached going forward, so coming back from the table keeps the user's.
TEST_F(ASiWizardSim, FirstFirmwareStandardOnly)
{
    InstallCable("Plindora");
    Start();
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    m_station.Configure([&](CSimController&) { m_master->m_version = "CP Q9-2 V1.00"; });
    EXPECT_EQ(Run(kASiWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      AnswerModeQuestion(m_answers);
                      Click(ActivePage(dialog), PdWizardModulePositionPage::IDC_READ);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 590u);
                      EXPECT_EQ(Messages([&] { Next(dialog); }).size(), 1u);
                      ASSERT_EQ(ActiveTemplate(dialog), 591u);
                      for (int id : {CAsiSlaveType::IDC_A, CAsiSlaveType::IDC_B, CAsiSlaveType::IDC_ANALOG})
                          EXPECT_FALSE(Enabled(dialog, id)) << id;
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 593u);
                      EXPECT_EQ(Sheet(dialog).m_Config.GetSlaves().count(3), 1u);
                      CGridCtrl& digital = Sheet(dialog).m_Digital.Grid();
                      ASSERT_TRUE(digital.SetCurrentCell(1, 3));
                      digital.GetView()->setFocus();
                      QTest::keyClick(digital.GetView(), Qt::Key_Delete);
                      EXPECT_EQ(Sheet(dialog).m_Config.GetSlaves().count(3), 0u);
                      Back(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 591u);
                      m_boxes.clear();
                      Next(dialog);
                      EXPECT_TRUE(m_boxes.empty()) << "no second read";
                      EXPECT_EQ(Sheet(dialog).m_Config.GetSlaves().count(3), 0u);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_EQ(MasterCount(), 0);
}

} // namespace
