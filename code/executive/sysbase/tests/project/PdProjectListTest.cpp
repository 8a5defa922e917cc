// Tests of the project list: slots, ownership, the current project and the shared editor.
#include <Sysbase/project/PdProjectList.h>

#include <gtest/gtest.h>

namespace
{

// Opens a project the way the object managers do: the lowest free slot becomes current.
int OpenProject(PdProjectList& list)
{
    // The slot must be filled before GetAt is asked, since an empty slot yields null and would
    // leave no current project.
    const int slot = list.GetFirstFreeSlot();
    list.InitAt(slot);
    g_pProject = list.GetAt(slot);
    g_Project = slot;
    return slot;
}

// The globals are cleared before the slot is emptied, so g_pProject does not outlive its project.
// Closing a slot that is not current leaves them alone.
void CloseProject(PdProjectList& list, int slot)
{
    if (g_Project == slot)
    {
        g_pProject = nullptr;
        g_Project = -1;
    }
    list.RemoveAt(slot);
}

// Slots are handed out from 1, so two projects give a size of 3 with slot 0 empty. Closing slot 1
// keeps the size and the current slot 2, and the next open takes slot 1 again.
TEST(PdProjectListTest, OpenIntoFirstFreeSlotAndCloseEmptiesIt)
{
    PdProjectList list;
    EXPECT_EQ(g_pProject, nullptr);
    EXPECT_EQ(g_Project, -1);

    const int first = OpenProject(list);
    const int second = OpenProject(list);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(g_Project, 2);
    EXPECT_EQ(list.GetPrjHandle(), list.GetAt(2)->GetHandle());
    // The project lies in the list and finds it.
    EXPECT_EQ(list.GetAt(1)->GetContainer(), &list);

    const DWORD handle = list.GetAt(1)->GetHandle();
    CloseProject(list, 1);
    EXPECT_EQ(list.GetAt(1), nullptr);
    EXPECT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetNode(handle), nullptr);
    EXPECT_EQ(g_Project, 2);
    EXPECT_EQ(OpenProject(list), 1);

    CloseProject(list, 1);
    CloseProject(list, 2);
    EXPECT_EQ(g_pProject, nullptr);
    EXPECT_EQ(g_Project, -1);
}

// An empty slot and an index out of range are treated alike: GetAt returns null for both and the
// index operator throws for both. InitAt(3) grows the list to slots 0 to 3.
TEST(PdProjectListTest, SlotAccessorsCheckBounds)
{
    PdProjectList list;
    list.InitAt(3);
    EXPECT_EQ(list.GetSize(), 4);
    EXPECT_EQ(list.GetAt(0), nullptr);
    EXPECT_EQ(list.GetAt(4), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_THROW(list[0], CStatusException);
    EXPECT_THROW(list[9], CStatusException);
    EXPECT_THROW(list.InitAt(-1), CStatusException);
    EXPECT_NO_THROW(list.RemoveAt(12));
    PdProject& project = list[3];
    EXPECT_EQ(&project, list.GetAt(3));
    // InitAt on an occupied slot replaces the project.
    const DWORD old = project.GetHandle();
    // The reference taken above ends with the replaced project, so its handle was read beforehand
    // and the test goes on through GetAt.
    list.InitAt(3);
    EXPECT_EQ(list.GetNode(old), nullptr);
    EXPECT_NE(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetLibAt(0), nullptr);
    list.Empty();
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetNodeCnt(), 0);
}

TEST(PdProjectListTest, EditorLanguageAndModeAreOneSetting)
{
    PdProjectList list;
    list.InitAt(1);
    PdProject& project = list[1];
    list.SetEditor(PD_EDITOR_LAD);
    EXPECT_EQ(list.GetLang(), 2);
    EXPECT_EQ(list.GetMode(), 0);
    project.SetEditor(PD_EDITOR_IEC_FBD);
    EXPECT_EQ(list.GetEditor(), 4);
    EXPECT_EQ(list.GetMode(), 1);
    EXPECT_EQ(project.GetLang(), 1);
    // Only the language changes and mode 1 stays, so 4 becomes 7. SetMode(0) then keeps STL and
    // gives 1.
    project.SetLang(PD_LANG_STL);
    EXPECT_EQ(list.GetEditor(), 7);
    list.SetMode(0);
    EXPECT_EQ(list.GetEditor(), 1);

    // Editors 5 and 6 name no language and no mode; SetLang then changes nothing.
    list.SetEditor(static_cast<PROGRAMMING_EDITOR>(5));
    EXPECT_EQ(list.GetLang(), 0);
    EXPECT_EQ(list.GetMode(), 2);
    list.SetLang(PD_LANG_LAD);
    EXPECT_EQ(list.GetEditor(), 5);
    EXPECT_EQ(list.GetLangFolder(), 0u);
    list.SetEditor(PD_EDITOR_LAD);
}

TEST(PdProjectListTest, ProjectProtectionFollowsThePassword)
{
    PdProject project;
    CByteArray password;
    // Without a password the requested level is not kept and the default applies. The same call
    // with two password bytes keeps 0x800.
    project.SetProtectionLevel(0x800, password);
    Pd_PROTECTION level = 0;
    project.GetProtectionLevel(level);
    EXPECT_EQ(level, PD_PROT_DEFAULT);
    password.Add('p');
    password.Add('w');
    project.SetProtectionLevel(0x800, password);
    project.GetProtectionLevel(level);
    EXPECT_EQ(level, 0x800u);
    CByteArray back;
    project.GetPassword(back);
    EXPECT_EQ(back.GetSize(), 2);

    project.LockTimeStamp(TRUE);
    project.SetTimeCreated(SYSTEMTIME{});
    EXPECT_TRUE(project.IsDirty());
    EXPECT_EQ(project.GetTimeCreated().wYear, 0);
}

} // namespace
