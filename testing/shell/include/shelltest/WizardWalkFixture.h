// The fixture of the wizard walks: the program started with a new project, a wizard run as the
// program runs it, and the keys and clicks of a user on its pages; Compile All, the saved
// project's bytes and the golden pictures of the pages.
#pragma once

#include <shelltest/ShellFixture.h>
#include <testing/SheetsGoldenImage.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>

#include <ui/controls/CDialog.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QCoreApplication>
#include <QTest>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace wizardwalk
{

// The walk's helpers over a fixture of the program (the program alone, or the program with
// the simulated controller).
template <class Base> class WizardWalkOn : public Base
{
protected:
    // The control of the id under the widget.
    template <class T> static T* Child(QWidget* root, int id)
    {
        for (T* w : root->findChildren<T*>())
            if (ZelGetCtrlId(w) == id)
                return w;
        return nullptr;
    }
    static CPropertySheet& SheetOf(QWidget* dialog)
    {
        auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromWidget(dialog));
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    static QWidget* ActivePage(QWidget* dialog) { return SheetOf(dialog).GetActivePage()->GetWidget(); }
    static UINT ActiveTemplate(QWidget* dialog) { return SheetOf(dialog).GetActivePage()->GetTemplateId(); }
    static void ShowAndActivate(QWidget* dialog)
    {
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, 120000));
    }
    static void Click(QWidget* root, int id)
    {
        auto* button = Child<QAbstractButton>(root, id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        // A check box takes the click on its box or its text only, which a wide row does
        // not have in its middle: the click goes to the box.
        if (qobject_cast<QCheckBox*>(button))
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        else
            QTest::mouseClick(button, Qt::LeftButton);
    }
    static void Next(QWidget* dialog) { Click(dialog, ID_WIZNEXT); }
    // Next, then what it posted done (the page's button states, the page it moves to), as the
    // user's next click finds them.
    static void NextSettled(QWidget* dialog)
    {
        Next(dialog);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    static void Back(QWidget* dialog) { Click(dialog, ID_WIZBACK); }
    // Types into a field of the active page and leaves it with Tab, as the user does.
    static void Type(QWidget* dialog, int id, const char* text)
    {
        QLineEdit* edit = Child<QLineEdit>(ActivePage(dialog), id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_FALSE(edit->hasFocus()) << id;
    }
    // Types into a field of a dialog (not a sheet's page) and leaves it with Tab.
    static void TypeInto(QWidget* root, int id, const QString& text)
    {
        QLineEdit* edit = Child<QLineEdit>(root, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // A modal dialog's result as its caller sees it.
    static int DialogResult(QWidget* d)
    {
        return static_cast<QDialog*>(d)->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    }
    static std::string Text(QWidget* dialog, int id)
    {
        QLineEdit* edit = Child<QLineEdit>(ActivePage(dialog), id);
        return edit ? edit->text().toStdString() : std::string("<none>");
    }
    static bool Enabled(QWidget* dialog, int id)
    {
        QWidget* w = Child<QWidget>(ActivePage(dialog), id);
        EXPECT_NE(w, nullptr) << id;
        return w && w->isEnabled();
    }
    static bool Checked(QWidget* dialog, int id)
    {
        auto* box = Child<QAbstractButton>(ActivePage(dialog), id);
        EXPECT_NE(box, nullptr) << id;
        return box && box->isChecked();
    }
    // Finish, with Yes to the question before the wizard generates.
    void Finish(QWidget* dialog)
    {
        this->m_answers.push_back(IDYES);
        Click(dialog, ID_WIZFINISH);
    }
    // Cancel, with Yes to the question where the page asks.
    void Cancel(QWidget* dialog)
    {
        this->m_answers.push_back(IDYES);
        Click(dialog, IDCANCEL);
        this->m_answers.clear();
    }
    // The message boxes the action shows: each answered with OK.
    std::vector<std::string> Messages(const std::function<void()>& action, int nAnswers = 1)
    {
        this->m_boxes.clear();
        for (int i = 0; i < nAnswers; ++i)
            this->m_answers.push_back(IDOK);
        action();
        this->m_answers.clear();
        std::vector<std::string> texts;
        for (const shelltest::Box& box : this->m_boxes)
            texts.emplace_back(box.text.GetString());
        return texts;
    }
    static std::string TextOf(UINT nId) { return PdLoadText(nId).GetString(); }

    bool UnitExists(const char* name)
    {
        CString text(name);
        return TAB_IsNameUnique(1004, text) != 0;
    }
    // Compile All: the program blocks and the data block.
    void ExpectCompilesClean()
    {
        unsigned short programErrors = 99;
        ASSERT_EQ(this->Frame().Plc().CompileProgramBlocks(programErrors, 0), 0);
        EXPECT_EQ(programErrors, 0);
        unsigned short dataErrors = 99;
        ASSERT_EQ(this->Frame().Plc().CompileDataBlock(dataErrors), 0);
        EXPECT_EQ(dataErrors, 0);
    }
    // The project saved; the project keeps its own file name, so every save goes to one file.
    std::string SavedBytes()
    {
        const std::string path = (this->m_dir / "Saved.pdp").string();
        EXPECT_EQ(PRJ_SaveAs(path.c_str()), 0);
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The project as the wizards find it: compiled in symbolic addressing, as each wizard
    // compiles it before its first page; then saved twice to the same bytes.
    std::string CompiledProjectBytes()
    {
        EXPECT_EQ(PRJ_SetAddressMode(static_cast<OPRND_ADDRESS_MODE>(0)), 0);
        ExpectCompilesClean();
        const std::string before = SavedBytes();
        EXPECT_EQ(before, SavedBytes()) << "saving twice gives the same bytes";
        return before;
    }
    // Runs a wizard of the type as the project tree does for a kind without configurations;
    // the script walks it. The sheet's result, with a closed window as IDCANCEL.
    int Run(Pd_IDType type, std::function<void(QWidget*)> script)
    {
        int result = -1;
        this->m_dialogs.push_back(
            [&](QWidget* dialog)
            {
                ShowAndActivate(dialog);
                script(dialog);
                result = static_cast<QDialog*>(dialog)->result();
                return result;
            });
        this->Frame().Tools().RunWizard(type, -1, -1);
        EXPECT_TRUE(this->m_dialogs.empty()) << "the wizard did not run";
        return result == QDialog::Rejected ? IDCANCEL : result;
    }
    // The wizard's window at the size the program opens it against its committed picture; the
    // names of the pictures that differ are collected.
    static void Shoot(QWidget* dialog, const std::string& name, std::vector<std::string>& failures)
    {
        QApplication::processEvents();
        if (!sheetstest::MatchesGolden(dialog->grab().toImage(), name))
            failures.push_back(name);
    }
};

using WizardWalk = WizardWalkOn<shelltest::ShellFrame>;

} // namespace wizardwalk
