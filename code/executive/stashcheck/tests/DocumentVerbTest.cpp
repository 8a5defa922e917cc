// The document verbs as the editors call them: cut and copy through a clipboard that may
// refuse what it is offered, protection changed with and without the current password, the
// local variable table filled in through its open rows, and symbol names that name nothing.
#include <testing/DocumentFixture.h>

#include <Datawarden/documents/PdDocClipboard.h>
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>

#include <functional>
#include <string>

namespace
{

using doctest::DocumentTest;

class DocumentVerbTest : public DocumentTest
{
protected:
    static Pd_ID Page()
    {
        Pd_ID page;
        EXPECT_EQ(g_DBDataMgr.GetId(5001, 0, page), 0);
        return page;
    }
    static WORD Count(Pd_IDType type)
    {
        WORD count = 0;
        EXPECT_EQ(g_PouDataMgr.GetCount(type, count), 0);
        return count;
    }
    static WORD Pages()
    {
        WORD count = 0;
        EXPECT_EQ(g_DBDataMgr.GetCount(5001, count), 0);
        return count;
    }
    static Pd_PROTECTION UnitProtection(const Pd_ID& unit)
    {
        Pd_PROTECTION value = 0;
        EXPECT_EQ(g_Retrieve.SRV_POU_GetProtectionCategory(unit, value), 0);
        return value;
    }
    static Pd_PROTECTION PageProtection(const Pd_ID& page)
    {
        Pd_PROTECTION value = 0;
        EXPECT_EQ(g_Retrieve.SRV_DB_GetProtectionCategory(page, value), 0);
        return value;
    }
    bool OnClipboard(const char* format) const { return m_Clipboard.m_Formats.count(format) != 0; }
    std::string ClipboardText() const
    {
        const auto it = m_Clipboard.m_Formats.find(SRV_CF_TEXT);
        return it == m_Clipboard.m_Formats.end() ? std::string() : std::string(it->second.begin(), it->second.end());
    }
    static VAR_ELEMENT Local(const Pd_ID& unit, WORD row)
    {
        VAR_ELEMENT element;
        EXPECT_EQ(g_Retrieve.SRV_VAR_GetRow(unit, row, element), 0);
        return element;
    }
    static WORD LocalRows(const Pd_ID& unit)
    {
        WORD rows = 0;
        EXPECT_EQ(g_Retrieve.SRV_VAR_GetNumberRows(unit, rows), 0);
        return rows;
    }
};

// A cut deletes only what the clipboard took: a clipboard that refuses the data fails the
// cut, which then leaves the unit, the networks or the page where they were.
TEST_F(DocumentVerbTest, ACutDeletesOnlyWhatReachedTheClipboard)
{
    struct Case
    {
        const char* what;
        const char* format;
        std::function<LONG()> cut;
        std::function<int()> size;
    } const cases[] = {
        {"subroutine", PD_CF_POU_SBR, [] { return g_Store.SRV_POU_Cut(Sbr(), nullptr); },
         [] { return static_cast<int>(Count(PD_IDTYPE_SBR)); }},
        {"networks", PD_CF_NETWORK, [] { return g_Store.SRV_POU_Cut(Main(), 2, 3, nullptr); },
         [] { return static_cast<int>(Networks(Main())); }},
        {"page", PD_CF_DB, [] { return g_Store.SRV_DB_Cut(Page(), nullptr); },
         [] { return static_cast<int>(Pages()); }},
    };
    // A copy that the clipboard refuses is a failed copy.
    m_Clipboard.m_bRefuse = true;
    EXPECT_EQ(g_Store.SRV_POU_Copy(Main(), nullptr), SC_SRV_CLIPBOARD_REFUSED);
    EXPECT_EQ(g_Store.SRV_POU_Copy(Main(), 0, 1, nullptr), SC_SRV_CLIPBOARD_REFUSED);
    EXPECT_EQ(g_Store.SRV_DB_Copy(Page(), nullptr), SC_SRV_CLIPBOARD_REFUSED);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int before = c.size();
        m_Clipboard.m_Formats.clear();
        m_Clipboard.m_bRefuse = true;
        EXPECT_EQ(c.cut(), SC_SRV_CLIPBOARD_REFUSED);
        EXPECT_EQ(c.size(), before);
        EXPECT_FALSE(OnClipboard(c.format));

        m_Clipboard.m_bRefuse = false;
        EXPECT_GE(c.cut(), 0);
        EXPECT_LT(c.size(), before);
        EXPECT_TRUE(OnClipboard(c.format));
    }
}

// Statement-list networks go on the clipboard also as text, headed by their numbers as the
// user counts them; a whole unit's text starts with its title lines.
TEST_F(DocumentVerbTest, CopiedNetworksAlsoTravelAsStatementListText)
{
    ASSERT_EQ(g_Store.SRV_POU_Insert(Main(), 5, 2, PD_LANG_STL), 0);
    ASSERT_EQ(g_Store.SRV_POU_SetTitle(Main(), 5, "Fill"), 0);
    ASSERT_EQ(g_Store.SRV_POU_Copy(Main(), 5, 2, nullptr), 0);
    EXPECT_TRUE(OnClipboard(PD_CF_NETWORK));
    const std::string text = ClipboardText();
    EXPECT_EQ(text.find("Network 6 // Fill\r\n"), 0u) << text;
    EXPECT_NE(text.find("Network 7 "), std::string::npos) << text;
    EXPECT_EQ(text.find("Network 8 "), std::string::npos) << text;

    ASSERT_EQ(g_Store.SRV_POU_Insert(Sbr(), 0, 1, PD_LANG_STL), 0);
    ASSERT_EQ(g_Store.SRV_POU_SetComment(Sbr(), CString("Mixes")), 0);
    ASSERT_EQ(g_Store.SRV_POU_Copy(Sbr(), 0xFFFF, 1, nullptr), 0);
    EXPECT_EQ(ClipboardText().find("TITLE=Mixes"), 0u) << ClipboardText();
}

// No part of a unit that holds a password reaches the clipboard: its networks are refused
// as the whole unit is, and a cut of them deletes nothing.
TEST_F(DocumentVerbTest, NothingOfAProtectedUnitReachesTheClipboard)
{
    for (DISPLAY_STYLE style : {DISPLAY_READ_WRITE_PROTECTED, DISPLAY_WRITE_PROTECTED})
    {
        SCOPED_TRACE(style);
        ASSERT_EQ(g_Store.SRV_POU_SetDisplayProtection(Sbr(), "abcd", style), 0);
        const WORD networks = Networks(Sbr());
        m_Clipboard.m_Formats.clear();
        EXPECT_EQ(g_Store.SRV_POU_Copy(Sbr(), 0, 2, nullptr), SC_DW_BAD_PASSWORD);
        EXPECT_EQ(g_Store.SRV_POU_Copy(Sbr(), 0xFFFF, networks, nullptr), SC_DW_BAD_PASSWORD);
        EXPECT_EQ(g_Store.SRV_POU_Copy(Sbr(), nullptr), SC_DW_BAD_PASSWORD);
        EXPECT_EQ(g_Store.SRV_POU_Cut(Sbr(), 0, 2, nullptr), SC_DW_BAD_PASSWORD);
        EXPECT_TRUE(m_Clipboard.m_Formats.empty());
        EXPECT_EQ(Networks(Sbr()), networks);
        ASSERT_EQ(g_Store.SRV_POU_SetDisplayProtection(Sbr(), "abcd", DISPLAY_UNPROTECTED), 0);
    }
    EXPECT_EQ(g_Store.SRV_POU_Copy(Sbr(), 0, 2, nullptr), 0);
    EXPECT_TRUE(OnClipboard(PD_CF_NETWORK));
}

// A locked unit's or page's protection changes only with its current password, whatever the
// change: a wrong password neither replaces the password (or a library's lock) nor lowers
// the protection afterwards.
TEST_F(DocumentVerbTest, ProtectionChangesOnlyWithTheCurrentPassword)
{
    struct Target
    {
        const char* what;
        std::function<LONG(const char*, DISPLAY_STYLE)> set;
        std::function<Pd_PROTECTION()> get;
        std::function<LONG(Pd_PROTECTION, const char*)> lock;
        Pd_PROTECTION readWrite;
        Pd_PROTECTION write;
        Pd_PROTECTION library;
    } const targets[] = {
        {"unit", [](const char* p, DISPLAY_STYLE s) { return g_Store.SRV_POU_SetDisplayProtection(Sbr(), p, s); },
         [] { return UnitProtection(Sbr()); },
         [](Pd_PROTECTION v, const char* p) { return g_PouDataMgr.SetProtection(Sbr(), v, p); }, 0x100, 0x10, 0x200},
        {"page", [](const char* p, DISPLAY_STYLE s) { return g_Store.SRV_DB_SetDisplayProtection(Page(), p, s); },
         [] { return PageProtection(Page()); },
         [](Pd_PROTECTION v, const char* p) { return g_DBDataMgr.SetProtection(Page(), v, p); }, 256, 16, 512},
    };
    for (const Target& t : targets)
    {
        SCOPED_TRACE(t.what);
        ASSERT_EQ(t.set("abcd", DISPLAY_READ_WRITE_PROTECTED), 0);
        ASSERT_EQ(t.get(), t.readWrite);
        // Neither the same style with another password nor any other style.
        for (DISPLAY_STYLE style : {DISPLAY_READ_WRITE_PROTECTED, DISPLAY_WRITE_PROTECTED, DISPLAY_UNPROTECTED})
        {
            EXPECT_EQ(t.set("evil", style), SC_DW_BAD_PASSWORD) << style;
            EXPECT_EQ(t.get(), t.readWrite) << style;
        }
        // With the password the protection moves and the password stays the same.
        ASSERT_EQ(t.set("abcd", DISPLAY_WRITE_PROTECTED), 0);
        EXPECT_EQ(t.get(), t.write);
        EXPECT_EQ(t.set("evil", DISPLAY_UNPROTECTED), SC_DW_BAD_PASSWORD);
        EXPECT_EQ(t.get(), t.write);
        ASSERT_EQ(t.set("abcd", DISPLAY_UNPROTECTED), 0);
        EXPECT_EQ(t.get() & 0xF, t.get());
        // An open object takes a new password from anyone.
        ASSERT_EQ(t.set("wxyz", DISPLAY_READ_WRITE_PROTECTED), 0);
        ASSERT_EQ(t.set("wxyz", DISPLAY_UNPROTECTED), 0);

        // A library's lock is not replaced by the user's.
        ASSERT_EQ(t.lock(t.library, "libx"), 0);
        EXPECT_EQ(t.set("mine", DISPLAY_READ_WRITE_PROTECTED), SC_DW_BAD_PASSWORD);
        EXPECT_EQ(t.get(), t.library);
        EXPECT_EQ(t.set("mine", DISPLAY_UNPROTECTED), SC_DW_BAD_PASSWORD);
        EXPECT_EQ(t.get(), t.library);
        ASSERT_EQ(t.set("libx", DISPLAY_UNPROTECTED), 0);
    }
}

// A name is typed into the open row of a section, then its type (or the other way round):
// the row becomes a variable with its local address, and a new open row follows it. The EN
// input of a subroutine takes no name.
TEST_F(DocumentVerbTest, LocalVariablesAreTypedIntoTheOpenRows)
{
    ASSERT_EQ(g_PrjDataMgr.Objects().SetLang(PD_LANG_LAD), 0);
    // Subroutine: EN, IN, IN_OUT, OUT, TEMP.
    const Pd_ID sbr = Sbr();
    ASSERT_EQ(LocalRows(sbr), 5);
    ASSERT_EQ(g_Store.SRV_VAR_SetName(sbr, 1, "speed"), 0);
    ASSERT_EQ(g_Store.SRV_VAR_SetDataType(sbr, 1, "INT"), 0);
    VAR_ELEMENT speed = Local(sbr, 1);
    EXPECT_EQ(speed.strName, CString("speed"));
    EXPECT_EQ(speed.strDataType, CString("INT"));
    EXPECT_EQ(speed.strAddress, CString("LW0"));
    EXPECT_EQ(speed.flags, 0x8);
    // The IN section has a new open row.
    ASSERT_EQ(LocalRows(sbr), 6);
    EXPECT_EQ(Local(sbr, 2).strVarType, speed.strVarType);
    EXPECT_EQ(Local(sbr, 2).flags & 0x8, 0);

    // The type first: the row waits for its name and has no address yet.
    const WORD temp = 5;
    ASSERT_EQ(g_Store.SRV_VAR_SetDataType(sbr, temp, "BOOL"), 0);
    EXPECT_TRUE(Local(sbr, temp).flags & 0x8);
    EXPECT_TRUE(Local(sbr, temp).strAddress.IsEmpty());
    EXPECT_EQ(LocalRows(sbr), 6);
    ASSERT_EQ(g_Store.SRV_VAR_SetName(sbr, temp, "flag"), 0);
    EXPECT_EQ(Local(sbr, temp).strAddress, CString("L2.0"));
    EXPECT_EQ(LocalRows(sbr), 7);

    // The EN row takes no name; an unknown type (refused: it names no data type) or an empty
    // name leaves an open row open.
    EXPECT_EQ(g_Store.SRV_VAR_SetName(sbr, 0, "enable"), static_cast<LONG>(SC_VAR_NOT_DEFINED));
    EXPECT_EQ(Local(sbr, 0).strName, CString("EN"));
    EXPECT_EQ(g_Store.SRV_VAR_SetDataType(sbr, 6, "NOTATYPE"), ZelResult(0xA0000A2B));
    ASSERT_EQ(g_Store.SRV_VAR_SetName(sbr, 6, ""), 0);
    EXPECT_EQ(Local(sbr, 6).flags & 0x8, 0);

    // A variable's data type: a text that names none, or none at all, is refused and the
    // variable keeps its type (it became BOOL); a type is taken.
    const struct
    {
        const char* text;
        LONG status;
        const char* type;
    } types[] = {{"FOO", ZelResult(0xA0000A2B), "INT"},
                 {"bad type", ZelResult(0xA0000A2B), "INT"},
                 {"", ZelResult(0xA0000A2B), "INT"},
                 {"  ", ZelResult(0xA0000A2B), "INT"},
                 {"word", 0, "WORD"}};
    for (const auto& t : types)
    {
        EXPECT_EQ(g_Store.SRV_VAR_SetDataType(sbr, 1, t.text), t.status) << t.text;
        EXPECT_EQ(Local(sbr, 1).strDataType, CString(t.type)) << t.text;
        EXPECT_EQ(Local(sbr, 1).strAddress, CString("LW0")) << t.text;
    }

    // A main program's temporaries, and the typing undone.
    ASSERT_EQ(g_Store.SRV_VAR_SetName(Main(), 0, "count"), 0);
    ASSERT_EQ(g_Store.SRV_VAR_SetDataType(Main(), 0, "DINT"), 0);
    EXPECT_EQ(Local(Main(), 0).strAddress, CString("LD0"));
    VAR_RECTANGLE rect;
    VAR_UNDO_OPTION option = -1;
    ASSERT_EQ(g_Store.SRV_VAR_Undo(Main(), rect, option), 0);
    EXPECT_EQ(option, 1);
    EXPECT_TRUE(Local(Main(), 0).strAddress.IsEmpty());
}

// A name of blanks or a comment alone is no name: the insertion says so, not that the name
// is taken, and adds no row.
TEST_F(DocumentVerbTest, ASymbolNameOfBlanksOrACommentIsNotAName)
{
    Pd_ID table;
    ASSERT_EQ(g_SymDataMgr.GetId(3000, 0, table), 0);
    WORD before = 0;
    ASSERT_EQ(g_Retrieve.SRV_SYM_GetNumberRows(table, before), 0);
    for (const char* name : {"", "   ", "//c", "  // only a comment", "\t"})
    {
        EXPECT_EQ(g_Store.SRV_SYM_InsertSymbol(table, 0, name, "VB7", ""), static_cast<LONG>(ZelResult(0xA0000967)))
            << "'" << name << "'";
        SYM_ELEMENT element;
        element.strName = name;
        element.strAddress = "VB7";
        EXPECT_EQ(g_Store.SRV_SYM_SetRow(table, 0, element), static_cast<LONG>(ZelResult(0xA0000967)))
            << "'" << name << "'";
    }
    WORD after = 0;
    ASSERT_EQ(g_Retrieve.SRV_SYM_GetNumberRows(table, after), 0);
    EXPECT_EQ(after, before);
    EXPECT_EQ(g_Store.SRV_SYM_InsertSymbol(table, 0, "Filler", "VB7", ""), 0);
}

} // namespace
