// How a project becomes current beyond New: a protected project asks for its password once,
// and an instruction library named on the command line joins the user's libraries only when
// the user agrees.
#include "ShellFixture.h"

#include <Plindora/PdAddRemoveLibs.h>

#include <ui/CDialog.h>

#include <QLineEdit>
#include <QPushButton>

#include <fstream>

namespace {

using shelltest::ShellFrame;

class ProjectStart : public ShellFrame
{
protected:
    // A project protected by a password, saved under `file`, and then a new project current.
    CString MakeProtectedProject(const char* file, const char* password)
    {
        Start();
        EXPECT_EQ(PRJ_SetPassword(password), 0);
        const CString path = Path(file);
        EXPECT_EQ(PRJ_SaveAs(path.GetString()), 0);
        m_answers.push_back(IDNO);  // the new project: the protected one is not saved again
        m_app->OnFileNew();
        m_answers.clear();
        m_boxes.clear();
        return path;
    }

    // Answers the password dialog with a text and OK, or with Cancel (null text).
    void AnswerPassword(const char* text)
    {
        m_dialogs.push_back([text](QWidget* dialog) {
            auto* dlg = qobject_cast<QDialog*>(dialog);
            if (!text)
                return IDCANCEL;
            for (auto* edit : dialog->findChildren<QLineEdit*>())
                if (ZelGetCtrlId(edit) == 834) {
                    EXPECT_TRUE(edit->isVisibleTo(dialog));
                    edit->setText(QString::fromLatin1(text));
                }
            for (auto* button : dialog->findChildren<QAbstractButton*>())
                if (ZelGetCtrlId(button) == IDOK)
                    button->click();
            return dlg->result();
        });
    }

    CString CurrentName()
    {
        CString name;
        unsigned short project = 0;
        if (PRJ_GetCurrentProject(&project) == 0)
            PRJ_GetName(name);
        return name;
    }
};

TEST_F(ProjectStart, AProtectedProjectAsksForItsPasswordOnce)
{
    const CString path = MakeProtectedProject("Locked.pdp", "abcd");
    const CString before = CurrentName();

    // Cancel: the project that was open stays.
    AnswerPassword(nullptr);
    EXPECT_EQ(m_app->OpenProject(path), 0);
    EXPECT_STREQ(CurrentName().GetString(), before.GetString());
    EXPECT_TRUE(m_dialogs.empty());

    // The right password opens it; the dialog comes once.
    AnswerPassword("abcd");
    EXPECT_EQ(m_app->OpenProject(path), 1);
    EXPECT_STREQ(CurrentName().GetString(), "Locked");
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ProjectStart, AWrongPasswordIsRefusedAndLeavesTheStartLayout)
{
    const CString path = MakeProtectedProject("Locked.pdp", "abcd");
    AnswerPassword("wxyz");
    m_answers.push_back(IDOK);
    EXPECT_EQ(m_app->OpenProject(path), 0);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_STREQ(m_boxes[0].caption.GetString(), PdLoadText(IDS_PD_GENERAL).GetString());
    unsigned short project = 0;
    EXPECT_NE(PRJ_GetCurrentProject(&project), 0);
    EXPECT_FALSE(Frame().IsProjectLayout());
}

// "/p" with a project path opens the project and starts the print run on it (its dialog is
// cancelled here); without "/p" no print dialog comes.
TEST_F(ProjectStart, PrintAfterOpenStartsThePrintRun)
{
    Start();
    ASSERT_EQ(PRJ_SaveAs(Path("Press.pdp").GetString()), 0);
    Stop();
    int printDialogs = 0;
    m_dialogs.push_back([&printDialogs](QWidget*) {
        ++printDialogs;
        return IDCANCEL;
    });
    Start({"/p", Path("Press.pdp")});
    EXPECT_EQ(printDialogs, 1);
    EXPECT_STREQ(CurrentName().GetString(), "Press");
    Stop();
    Start({Path("Press.pdp")});
    EXPECT_EQ(printDialogs, 1);
    EXPECT_STREQ(CurrentName().GetString(), "Press");
}

// A project in program edit in RUN changes only after that mode ended: a user who keeps it
// (the changes dialog closed without a choice) keeps the project; leaving it lets New go on.
TEST_F(ProjectStart, NewAndCloseLeaveProgramEditInRunFirst)
{
    Start();
    ASSERT_EQ(PRJ_SetName("Running"), 0);
    if (PRJ_SetRunModeEdit(1) != 0 || !PdInRunModeEdit())
        GTEST_SKIP() << "the model takes program edit in RUN only from a controller";
    int changesDialogs = 0;
    auto keep = [&changesDialogs](QWidget*) {
        ++changesDialogs;
        return IDCANCEL;
    };
    m_dialogs.push_back(keep);
    m_app->OnFileNew();
    EXPECT_STREQ(CurrentName().GetString(), "Running");
    EXPECT_TRUE(PdInRunModeEdit());
    m_dialogs.push_back(keep);
    EXPECT_EQ(Frame().CloseProject(), 0);
    EXPECT_STREQ(CurrentName().GetString(), "Running");
    EXPECT_EQ(changesDialogs, 2);
}

// A library named on the command line: declined, no project at all; accepted but not a
// library, the refusal is reported and the program starts with a new project.
TEST_F(ProjectStart, ALibraryOnTheCommandLineJoinsOnlyWhenTheUserAgrees)
{
    std::ofstream(m_dir / "Conveyor.pdl") << "not a library";
    m_answers.push_back(IDNO);
    Start({Path("Conveyor.pdl")});
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_GE(m_boxes[0].text.Find(Path("Conveyor.pdl")), 0);
    unsigned short project = 0;
    EXPECT_NE(PRJ_GetCurrentProject(&project), 0) << "no project, not even a new one";
    Stop();

    m_boxes.clear();
    m_answers.push_back(IDYES);
    m_answers.push_back(IDOK);
    Start({Path("Conveyor.pdl")});
    ASSERT_EQ(m_boxes.size(), 2u) << "the question, then the refusal";
    UserLibRegArray libraries;
    PdReadUserLibraries(libraries);
    for (const UserLibRegEntry& entry : libraries)
        EXPECT_STRNE(entry.m_strPath.GetString(), Path("Conveyor.pdl").GetString());
    EXPECT_EQ(PRJ_GetCurrentProject(&project), 0) << "a new project";
    EXPECT_TRUE(Frame().IsProjectLayout());
}

}  // namespace
