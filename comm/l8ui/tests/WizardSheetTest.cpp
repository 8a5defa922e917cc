// The add-connection wizard and the modem settings sheet over the phone book, the radio
// modem dialog, the prompts' refusals and the host's tray.
#include <CommZelUi/CCommZelHostTray.h>
#include <CommZelUi/CModemDialogs.h>
#include <CommZelUi/CModemSettingsSheet.h>
#include <CommZelUi/CWiz2000Sheet.h>
#include <CommZelUi/CommZelUi.h>

#include "UiScript.h"

#include <Linkeight/CConnectionRecord.h>

#include <registry/Registry.h>
#include <testing/TempDir.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using commzeluitest::Shot;
using commzeluitest::UiScript;

namespace
{

QLineEdit* WizEditOf(CWnd& w, int id)
{
    return qobject_cast<QLineEdit*>(w.GetDlgItemWidget(id));
}

std::string ItemText(CWnd& w, int id)
{
    return CommZelGetItemString(w, id).GetString();
}

void Choose(QComboBox* box, int data)
{
    const int index = box->findData(data);
    ASSERT_GE(index, 0) << data;
    box->setCurrentIndex(index);
    emit box->activated(index);
}

DWORD DwordValue(const std::string& key, const char* name)
{
    HKEY entry = nullptr;
    DWORD value = 0xDEAD, type = 0, size = sizeof value;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kPhoneBookKey) + "\\" + key).c_str(), 0, KEY_READ, &entry) ==
        ERROR_SUCCESS)
    {
        RegQueryValueExA(entry, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(entry);
    }
    return value;
}

} // namespace

class PhoneBookWindows : public ::testing::Test
{
protected:
    void SetUp() override { g_hLangLib = "en"; }
    static std::string Record(const char* name, LONG lineId = 0)
    {
        CConnectionRecord record;
        record.m_name = name;
        record.m_phoneNumber = "1";
        record.m_connectionType = 1;
        record.m_lineId = lineId;
        EXPECT_EQ(record.Save(), S_OK);
        return record.m_key;
    }

    zeltest::ScopedRegistry m_registry;
    zeltest::TempDir m_dir;
    zeltest::ScopedEnv m_key{"ZEL_SECRET_KEY", (m_dir / "user.key").string()};
};

TEST_F(PhoneBookWindows, AddsATelephoneConnectionThroughTheWizard)
{
    UiScript ui;
    ui.Then(
        [&](CDialog& d)
        {
            d.GetWidget()->show();
            auto& sheet = static_cast<CModemSettingsSheet&>(d);
            CModemSettingsGeneralPage& page = sheet.m_generalPage;
            EXPECT_EQ(ItemText(page, 1020), "(no connection chosen)");
            EXPECT_EQ(ItemText(page, 1021), "(no default connection)");
            EXPECT_FALSE(page.GetLocations()->isEnabled());
            EXPECT_FALSE(d.GetDlgItemWidget(IDOK)->isVisible());
            EXPECT_EQ(ItemText(d, IDCANCEL), "Close");
            QTest::mouseClick(qobject_cast<QPushButton*>(page.GetDlgItemWidget(1014)), Qt::LeftButton);
            EXPECT_EQ(page.GetList()->count(), 1);
            EXPECT_EQ(page.GetList()->item(0)->text().toStdString(), "Pump house (default)");
            EXPECT_EQ(ItemText(page, 1020), "Pump house");
            EXPECT_EQ(ItemText(page, 1021), "Pump house");
            EXPECT_TRUE(page.GetLocations()->isEnabled());
            Shot(d.GetWidget(), "modem-settings");
            QTest::mouseClick(qobject_cast<QPushButton*>(d.GetDlgItemWidget(IDCANCEL)), Qt::LeftButton);
            return d.GetDialog()->result();
        });
    ui.Then(
        [&](CDialog& d)
        {
            d.GetWidget()->show();
            auto& wizard = static_cast<CWiz2000Sheet&>(d);
            CWiz2000TypePage& type = wizard.m_typePage;
            EXPECT_EQ(ItemText(d, ID_WIZNEXT), "Next >");
            EXPECT_EQ(wizard.GetWizardButtons(), static_cast<DWORD>(PSWIZB_NEXT));
            auto* modems = qobject_cast<QComboBox*>(type.GetDlgItemWidget(1027));
            EXPECT_EQ(modems->count(), 3);
            EXPECT_EQ(modems->currentText().toStdString(), "Serial modem");
            EXPECT_EQ(type.GetHeader().GetTitle(), "Connection name and modem");
            Shot(d.GetWidget(), "wizard-type");
            // A name of 201 characters is refused, the page stays.
            WizEditOf(type, 1029)->setText(QString(201, 'x'));
            wizard.PressNext();
            EXPECT_EQ(wizard.GetActiveIndex(), 0);
            WizEditOf(type, 1029)->setText("Pump house  ");
            wizard.PressNext();
            EXPECT_EQ(wizard.GetActiveIndex(), 1);
            CWiz2000PhonePage& phone = wizard.m_phonePage;
            // An empty number is refused.
            wizard.PressNext();
            EXPECT_EQ(wizard.GetActiveIndex(), 1);
            qobject_cast<QCheckBox*>(phone.GetDlgItemWidget(1042))->setChecked(true);
            auto* countries = qobject_cast<QComboBox*>(phone.GetDlgItemWidget(1035));
            countries->setCurrentIndex(countries->findData(1));
            QTest::keyClicks(WizEditOf(phone, 1037), "555-FLOW");
            // Country code 1: the letters are dialled as keypad digits.
            EXPECT_EQ(wizard.Record().m_dialable, "5553569");
            countries->setCurrentIndex(countries->findData(49));
            EXPECT_NE(WizEditOf(phone, 1041)->text().toStdString().find("FLOW"), std::string::npos);
            countries->setCurrentIndex(countries->findData(1));
            Shot(d.GetWidget(), "wizard-phone");
            wizard.PressNext();
            EXPECT_EQ(wizard.GetActiveIndex(), 3);
            CWiz2000TimeoutPage& timeouts = wizard.m_timeoutPage;
            // A 10-bit time-out of 0 is refused with the focus on it.
            WizEditOf(timeouts, 1045)->setText("0");
            wizard.PressNext();
            EXPECT_EQ(wizard.GetActiveIndex(), 3);
            EXPECT_EQ(d.GetWidget()->focusWidget(), WizEditOf(timeouts, 1045));
            WizEditOf(timeouts, 1045)->setText("5000");
            wizard.PressNext();
            EXPECT_EQ(wizard.GetActiveIndex(), 4);
            CWiz2000FinishedPage& summary = wizard.m_finishedPage;
            EXPECT_EQ(ItemText(summary, 1052), "Pump house");
            EXPECT_EQ(ItemText(summary, 1054), "Telephone modem");
            EXPECT_EQ(ItemText(summary, 1056), "555-FLOW");
            EXPECT_EQ(ItemText(summary, 1058), "5000");
            EXPECT_EQ(wizard.GetWizardButtons(), static_cast<DWORD>(PSWIZB_BACK | PSWIZB_FINISH));
            Shot(d.GetWidget(), "wizard-summary");
            wizard.PressFinish();
            return d.GetDialog()->result();
        });
    CModemSettingsSheet sheet(CLangString("en", 486));
    sheet.DoModal();
    EXPECT_TRUE(ui.AllStepsRan());
    EXPECT_EQ(ui.boxes, (std::vector<std::string>{"A connection name can have at most 200 characters.",
                                                  "Enter a phone number.", "Both time-outs must be greater than 0."}));
    CConnectionRecord stored;
    ASSERT_EQ(stored.Load(CConnectionRecord::CurrentConnection()), S_OK);
    EXPECT_EQ(CConnectionRecord::DefaultConnection(), stored.m_key);
    EXPECT_EQ(stored.m_name, "Pump house");
    EXPECT_EQ(stored.m_phoneNumber, "555-FLOW");
    EXPECT_EQ(stored.m_dialable, "5553569");
    EXPECT_EQ(stored.m_countryCode, "1");
    EXPECT_EQ(stored.m_10bitTimeout, 5000u);
    EXPECT_EQ(stored.m_connectionType, 1u);
    EXPECT_EQ(stored.m_lineName, "Serial modem");
    EXPECT_EQ(stored.m_locationId, 0);
}

TEST_F(PhoneBookWindows, RadioModemGoesStraightToTheSummaryAndCancelWritesNothing)
{
    UiScript ui;
    {
        CWiz2000Sheet wizard(TRUE, CString());
        wizard.Record().m_radioBaudRate = 9;
        ui.Then(
            [&](CDialog& d)
            {
                d.GetWidget()->show();
                CWiz2000TypePage& type = wizard.m_typePage;
                Choose(qobject_cast<QComboBox*>(type.GetDlgItemWidget(1027)), -2);
                EXPECT_FALSE(type.GetDlgItemWidget(1032)->isEnabled());
                QTest::mouseClick(qobject_cast<QPushButton*>(type.GetDlgItemWidget(1030)), Qt::LeftButton);
                WizEditOf(type, 1029)->setText("Radio 1");
                wizard.PressNext();
                EXPECT_EQ(wizard.GetActiveIndex(), 4);
                EXPECT_EQ(ItemText(wizard.m_finishedPage, 1054), "Radio modem");
                EXPECT_EQ(ItemText(wizard.m_finishedPage, 1055), "");
                wizard.PressBack();
                EXPECT_EQ(wizard.GetActiveIndex(), 0);
                QTest::mouseClick(qobject_cast<QPushButton*>(d.GetDlgItemWidget(IDCANCEL)), Qt::LeftButton);
                return d.GetDialog()->result();
            });
        ui.Then(
            [&](CDialog& d)
            {
                // A record that names no baud rate of the list opens with 9600.
                auto* baud = qobject_cast<QComboBox*>(d.GetDlgItemWidget(1083));
                EXPECT_EQ(baud->currentText().toStdString(), "9600");
                WizEditOf(d, 1081)->setText("x3");
                QTest::mouseClick(qobject_cast<QPushButton*>(d.GetDlgItemWidget(IDOK)), Qt::LeftButton);
                EXPECT_EQ(d.GetDialog()->result(), 0);
                WizEditOf(d, 1081)->setText("3");
                baud->setCurrentIndex(baud->findData(4));
                qobject_cast<QCheckBox*>(d.GetDlgItemWidget(1087))->setChecked(true);
                d.GetWidget()->show();
                Shot(d.GetWidget(), "radio-modem");
                QTest::mouseClick(qobject_cast<QPushButton*>(d.GetDlgItemWidget(IDOK)), Qt::LeftButton);
                return d.GetDialog()->result();
            });
        EXPECT_EQ(wizard.DoModal(), IDCANCEL);
        EXPECT_EQ(wizard.Record().m_radioComPort, 3u);
        EXPECT_EQ(wizard.Record().m_radioBaudRate, 4u);
        EXPECT_EQ(wizard.Record().m_radioUseRtsCts, 1u);
        EXPECT_EQ(wizard.Record().m_lineId, -2);
        EXPECT_EQ(wizard.Record().m_lineName, "Radio modem");
    }
    CConnectionRecord::SetNew(false);
    EXPECT_TRUE(ui.AllStepsRan());
    EXPECT_EQ(ui.boxes.size(), 1u); // the port that is no number
    EXPECT_TRUE(CConnectionRecord::Keys().empty());
}

TEST_F(PhoneBookWindows, CellularPinCommandAndNamesInUse)
{
    Record("Pump");
    UiScript ui;
    {
        CWiz2000Sheet wizard(TRUE, CString());
        ui.Then(
            [&](CDialog& d)
            {
                d.GetWidget()->show();
                CWiz2000TypePage& type = wizard.m_typePage;
                WizEditOf(type, 1029)->setText("Pump");
                qobject_cast<QCheckBox*>(type.GetDlgItemWidget(1032))->setChecked(true);
                wizard.PressNext();
                EXPECT_EQ(wizard.GetActiveIndex(), 0);
                WizEditOf(type, 1029)->setText("Tank");
                wizard.PressNext();
                QTest::keyClicks(WizEditOf(wizard.m_phonePage, 1037), "0170 1234567");
                wizard.PressNext();
                EXPECT_EQ(wizard.GetActiveIndex(), 2);
                CWiz2000CellPage& cell = wizard.m_cellPage;
                EXPECT_EQ(WizEditOf(cell, 1071)->echoMode(), QLineEdit::Password);
                WizEditOf(cell, 1069)->setText("AT+CPIN=");
                wizard.PressNext();
                EXPECT_EQ(wizard.GetActiveIndex(), 2);
                WizEditOf(cell, 1069)->setText("at+cpin=");
                WizEditOf(cell, 1071)->setText("0815");
                Shot(d.GetWidget(), "wizard-cell");
                wizard.PressNext();
                EXPECT_EQ(wizard.GetActiveIndex(), 3);
                wizard.PressBack();
                EXPECT_EQ(wizard.GetActiveIndex(), 2);
                wizard.PressNext();
                wizard.PressNext();
                EXPECT_EQ(ItemText(wizard.m_finishedPage, 1054), "Cellular modem");
                EXPECT_EQ(ItemText(wizard.m_finishedPage, 1062), "at+cpin=");
                wizard.PressFinish();
                return d.GetDialog()->result();
            });
        EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    }
    CConnectionRecord::SetNew(false);
    EXPECT_EQ(ui.boxes, (std::vector<std::string>{"Pump is already the name of another connection.",
                                                  "Enter the PIN command without \"AT\"."}));
    CConnectionRecord stored;
    ASSERT_EQ(stored.Load(CConnectionRecord::KeyOfName("Tank")), S_OK);
    EXPECT_EQ(stored.m_connectionType, 4u);
    EXPECT_EQ(stored.m_pin, "0815");
    // The PIN is stored sealed only.
    HKEY entry = nullptr;
    char sealed[512] = {};
    DWORD type = 0, size = sizeof sealed;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kPhoneBookKey) + "\\" + stored.m_key).c_str(), 0, KEY_READ,
                            &entry),
              ERROR_SUCCESS);
    RegQueryValueExA(entry, "CheckSum", nullptr, &type, reinterpret_cast<BYTE*>(sealed), &size);
    RegCloseKey(entry);
    EXPECT_EQ(std::string(sealed).find("0815"), std::string::npos);
    EXPECT_FALSE(std::string(sealed).empty());

    // The connection's own name may be kept when it is edited.
    ui.Then(
        [&](CDialog& d)
        {
            auto& wizard = static_cast<CWiz2000Sheet&>(d);
            EXPECT_EQ(WizEditOf(wizard.m_typePage, 1029)->text().toStdString(), "Tank");
            wizard.PressNext();
            EXPECT_EQ(wizard.GetActiveIndex(), 1);
            return IDCANCEL;
        });
    CConnectionRecord::SetCurrentConnection(stored.m_key, false);
    EXPECT_EQ(CWiz2000Sheet::Run(FALSE, nullptr), IDCANCEL);
    EXPECT_EQ(ui.boxes.size(), 2u);
}

TEST_F(PhoneBookWindows, SettingsSheetRemovesAndSetsTheDefault)
{
    const std::string a = Record("Alpha"), b = Record("Bravo"), c = Record("Charlie", -2);
    ASSERT_EQ(CConnectionRecord::DefaultConnection(), a);
    ASSERT_EQ(CConnectionRecord::CurrentConnection(), c);
    UiScript ui;
    ui.Answer(IDOK); // remove Alpha
    ui.Answer(IDOK); // remove Bravo
    ui.Answer(IDOK); // remove Charlie
    ui.Then(
        [&](CDialog& d)
        {
            auto& page = static_cast<CModemSettingsSheet&>(d).m_generalPage;
            QListWidget* list = page.GetList();
            EXPECT_EQ(list->count(), 3);
            EXPECT_EQ(list->currentRow(), 2);
            EXPECT_EQ(list->item(0)->text().toStdString(), "Alpha (default)");
            // The radio modem's record: no dialling location.
            EXPECT_FALSE(page.GetLocations()->isEnabled());
            list->setCurrentRow(0);
            EXPECT_EQ(CConnectionRecord::CurrentConnection(), a);
            QTest::mouseClick(qobject_cast<QPushButton*>(page.GetDlgItemWidget(1015)), Qt::LeftButton);
            // The neighbour below becomes current and default.
            EXPECT_EQ(CConnectionRecord::CurrentConnection(), b);
            EXPECT_EQ(CConnectionRecord::DefaultConnection(), b);
            EXPECT_EQ(list->item(0)->text().toStdString(), "Bravo (default)");
            // Set Default twice on Charlie leaves no default.
            list->setCurrentRow(1);
            QTest::mouseClick(qobject_cast<QPushButton*>(page.GetDlgItemWidget(1017)), Qt::LeftButton);
            EXPECT_EQ(CConnectionRecord::DefaultConnection(), c);
            QTest::mouseClick(qobject_cast<QPushButton*>(page.GetDlgItemWidget(1017)), Qt::LeftButton);
            EXPECT_EQ(CConnectionRecord::DefaultConnection(), "");
            EXPECT_EQ(ItemText(page, 1021), "(no default connection)");
            // Removing the last ones clears current and default.
            list->setCurrentRow(0);
            QTest::mouseClick(qobject_cast<QPushButton*>(page.GetDlgItemWidget(1015)), Qt::LeftButton);
            QTest::mouseClick(qobject_cast<QPushButton*>(page.GetDlgItemWidget(1015)), Qt::LeftButton);
            EXPECT_EQ(list->count(), 0);
            EXPECT_EQ(ItemText(page, 1020), "(no connection chosen)");
            return IDCANCEL;
        });
    CModemSettingsSheet sheet(CLangString("en", 486));
    sheet.DoModal();
    EXPECT_TRUE(ui.AllStepsRan());
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes[0], "Remove the connection Alpha?");
    EXPECT_EQ(CConnectionRecord::CurrentConnection(), "");
    EXPECT_EQ(CConnectionRecord::DefaultConnection(), "");
    EXPECT_TRUE(CConnectionRecord::Keys().empty());
}

TEST_F(PhoneBookWindows, PromptsRefuseEmptyEntriesAndKeepOnlyWhatIsAskedFor)
{
    const std::string key = Record("Pump");
    UiScript ui;
    ui.Then(
        [&](CDialog& d)
        {
            QTest::mouseClick(qobject_cast<QPushButton*>(d.GetDlgItemWidget(IDOK)), Qt::LeftButton);
            EXPECT_EQ(d.GetDialog()->result(), 0);
            return IDCANCEL;
        });
    CModemCallbackDlg callback;
    EXPECT_EQ(callback.DoModal(), IDCANCEL);
    EXPECT_EQ(ui.boxes, (std::vector<std::string>{"Enter the callback number."}));
    EXPECT_EQ(DwordValue(key, "SaveCallback"), 0u);

    // Kept, the password is stored sealed; and shown again the next time.
    ui.Then(
        [&](CDialog& d)
        {
            QTest::keyClicks(WizEditOf(d, 1090), "geheim");
            qobject_cast<QCheckBox*>(d.GetDlgItemWidget(1093))->setChecked(true);
            QTest::mouseClick(qobject_cast<QPushButton*>(d.GetDlgItemWidget(IDOK)), Qt::LeftButton);
            return d.GetDialog()->result();
        });
    CModemPasswordDlg password;
    ASSERT_EQ(password.DoModal(), IDOK);
    EXPECT_EQ(password.GetEntry(), "geheim");
    EXPECT_EQ(DwordValue(key, "SavePassword"), 1u);
    CConnectionRecord stored;
    ASSERT_EQ(stored.Load(key), S_OK);
    EXPECT_EQ(stored.m_password, "geheim");
}

TEST(HostTray, NoTrayOffscreenAndTheExitAsksFirst)
{
    zeltest::ScopedRegistry registry;
    UiScript ui;
    CCommZelHostTray tray;
    tray.SetExitText(LoadLanguageString(16385).c_str());
    int exits = 0;
    // The offscreen desktop has no notification area: no icon, the host runs on.
    EXPECT_FALSE(tray.Create([&] { ++exits; }));
    EXPECT_FALSE(tray.IsShown());
    ASSERT_NE(tray.GetMenu(), nullptr);
    QAction* exit = tray.GetMenu()->actions().value(0);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->text().toStdString(), "E&xit");
    // Without a language setting the question is empty; No keeps the host.
    ui.Answer(IDNO);
    exit->trigger();
    EXPECT_EQ(exits, 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0], "");
    EXPECT_EQ(ui.captions[0], "Tessaly Zelkor Components");
    EXPECT_EQ(ui.types[0] & 0xF, static_cast<UINT>(MB_YESNO));

    // With English chosen the question has its text; Yes ends the host.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Halvren\\Brunnel\\Common\\Languages", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD english = 0x409;
    RegSetValueExA(key, "CurrentLangId", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&english), sizeof english);
    RegCloseKey(key);
    ui.Answer(IDYES);
    exit->trigger();
    EXPECT_EQ(exits, 1);
    EXPECT_NE(ui.boxes[1].find("ends every connection"), std::string::npos);
    // A language without its texts gives empty texts.
    EXPECT_EQ(LoadLanguageString(16385), "E&xit");
    const DWORD german = 0x407;
    RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Halvren\\Brunnel\\Common\\Languages", 0, KEY_ALL_ACCESS, &key);
    RegSetValueExA(key, "CurrentLangId", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&german), sizeof german);
    RegCloseKey(key);
    EXPECT_EQ(LoadLanguageString(16385), "");
}
