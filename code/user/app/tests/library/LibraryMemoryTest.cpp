// The Library Memory page: typed and suggested start addresses of a library's V-memory block,
// the checks of an address, and what the page hands on.
#include <shelltest/ShellFixture.h>

#include <Plindora/library/PdLibPropsAllocateMemoryPage.h>

#include <Execgate/ExecDev.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{

using shelltest::ShellFrame;

// RunPage queues a script, the sheet runs it while it is open, and the test then reads the outcome
// from the page object, which it owns itself and which therefore outlives the sheet.
class LibraryMemory : public ShellFrame
{
protected:
    static EXInstuctionLibProperties Library(LONG bytes, BOOL placed, DWORD offset = 0)
    {
        EXInstuctionLibProperties properties;
        properties.m_strName = "Pumps";
        properties.m_guid = GUID{0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
        properties.m_bFound = 1;
        properties.m_nDataLength = bytes;
        // The flag is the inverse of `placed`: 1 marks a library that has no address yet, and the
        // page then starts with an empty edit field whatever `offset` says.
        properties.m_bSymbolError = placed ? 0 : 1;
        properties.m_addrData.m_eMode = ADDR_DIRECT;
        properties.m_addrData.m_eArea = AREA_V;
        properties.m_addrData.m_eSize = OPSIZE_BYTE;
        properties.m_addrData.m_ulOffset = offset;
        return properties;
    }

    // Finds a control by its id among the descendants of type T and gives null when none matches.
    // Callers dereference the result at once, so the id has to exist in the dialog with exactly
    // that kind of widget.
    template <class T> static T* Child(QWidget* dialog, int id)
    {
        for (T* child : dialog->findChildren<T*>())
            if (ZelGetCtrlId(child) == id)
                return child;
        return nullptr;
    }

    // Runs the page in a sheet of its own; `script` works the page and answers the result.
    INT_PTR RunPage(PdLibPropsAllocateMemoryPage& page, std::function<int(QWidget*)> script)
    {
        CPropertySheet sheet(PdLoadText(14050));
        sheet.HideApplyButton();
        sheet.AddPage(&page);
        // Queued before DoModal, which does not return until the sheet has closed. The scripts
        // capture locals of the test by reference, and those are still alive for that whole time.
        m_dialogs.push_back(std::move(script));
        return sheet.DoModal();
    }

    static void Type(QWidget* dialog, const char* text)
    {
        auto* edit = Child<QLineEdit>(dialog, 3516);
        edit->setFocus();
        // Selecting the old text makes the typed keys replace it; otherwise a second address would
        // be mixed into the first.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
        // Return makes the page take the text in, so the check and the rewriting to the VB form
        // have happened when Type returns.
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

TEST_F(LibraryMemory, TypedAddressesAreCheckedAndANumberIsAVByte)
{
    Start();
    int vmem = 0;
    ASSERT_EQ(DEV_GetVMemBytes(vmem), 0);
    ASSERT_GT(vmem, 100);
    PdLibPropsAllocateMemoryPage page(Library(10, FALSE));
    // The answers have to be there before the sheet opens, because the message boxes come up while
    // the script runs.
    m_answers.assign(3, IDOK);
    RunPage(page,
            [&](QWidget* dialog)
            {
                EXPECT_FALSE(page.IsChanged()) << "a library without an address shows none";
                EXPECT_TRUE(Child<QLineEdit>(dialog, 3516)->text().isEmpty());
                // The plain number becomes a byte of V memory, and the range its last byte.
                Type(dialog, "100");
                EXPECT_EQ(Child<QLineEdit>(dialog, 3516)->text(), QStringLiteral("VB100"));
                // Ten bytes from VB100 occupy 100 to 109, so the range ends at 100 + 10 - 1.
                EXPECT_TRUE(Child<QLabel>(dialog, 3517)->text().endsWith(QStringLiteral("VB109")))
                    << Child<QLabel>(dialog, 3517)->text().toStdString();
                EXPECT_TRUE(page.IsChanged());
                EXPECT_TRUE(m_boxes.empty());
                shelltest::Screenshot(dialog, "library-memory");
                struct Case
                {
                    CString text;
                    LONG status;
                };
                CString last;
                // The highest start that still fits. With 1000 bytes of V memory, VB990 fills 990
                // to 999, while VB991 in the next case would need byte 1000, one past the end.
                last.Format("VB%d", vmem - 10);
                CString over;
                over.Format("VB%d", vmem - 9);
                // VW100 and V100.0 lie in V memory but are a word and a bit, and MB0 is a byte of
                // another area; all three give the same status, which differs from the one for a
                // block running past the end.
                for (const Case& c :
                     {Case{"VB0", 0}, Case{last, 0}, Case{over, static_cast<LONG>(0xA00008D5)},
                      Case{"VW100", static_cast<LONG>(0xA000070D)}, Case{"V100.0", static_cast<LONG>(0xA000070D)},
                      Case{"MB0", static_cast<LONG>(0xA000070D)}})
                {
                    int offset = -1;
                    EXPECT_EQ(page.ParseAddress(c.text, offset), c.status) << c.text.GetString();
                }
                int scratch = 0;
                EXPECT_NE(page.ParseAddress("rubbish", scratch), 0);
                // A word address typed: refused, with the page's caption, and the range emptied.
                Type(dialog, "VW100");
                EXPECT_EQ(m_boxes.size(), 1u);
                // EXPECT_EQ lets the script go on after a failure, so the first box is read only
                // if there is one. ASSERT_EQ cannot be used in a lambda that returns a value.
                if (!m_boxes.empty())
                {
                    EXPECT_STREQ(m_boxes[0].caption.GetString(), PdLoadText(14050).GetString());
                }
                EXPECT_TRUE(Child<QLabel>(dialog, 3517)->text().isEmpty());
                // OK with the refused text keeps the sheet open.
                m_boxes.clear();
                // The edit field still holds VW100, so this press raises the box again and the
                // sheet stays open for the next entry.
                Child<QPushButton>(dialog, IDOK)->click();
                EXPECT_EQ(m_boxes.size(), 1u) << "OK checked the address again";
                Type(dialog, "200");
                Child<QPushButton>(dialog, IDOK)->click();
                return qobject_cast<QDialog*>(dialog)->result();
            });
    EXPECT_EQ(page.GetProperties().m_addrData.m_ulOffset, 200u);
    EXPECT_EQ(page.GetProperties().m_addrData.m_eArea, AREA_V);
}

TEST_F(LibraryMemory, SuggestFindsTheNextFreeBlockEachTime)
{
    Start();
    PdLibPropsAllocateMemoryPage page(Library(16, FALSE));
    RunPage(page,
            [&](QWidget* dialog)
            {
                auto* suggest = Child<QPushButton>(dialog, 3515);
                EXPECT_TRUE(suggest->isEnabled());
                suggest->click();
                const QString first = Child<QLineEdit>(dialog, 3516)->text();
                EXPECT_TRUE(first.startsWith(QStringLiteral("VB"))) << first.toStdString();
                // Kept as a copy, because the next press overwrites the offset in the page's
                // properties.
                const DWORD firstOffset = page.GetProperties().m_addrData.m_ulOffset;
                // The next press searches from the end of the block just suggested.
                suggest->click();
                // At least 16 further on, not exactly 16, as the search may have to skip occupied
                // bytes: after VB0 the next block starts at VB16 or later.
                EXPECT_GE(page.GetProperties().m_addrData.m_ulOffset, firstOffset + 16);
                EXPECT_TRUE(page.IsChanged());
                EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
                return IDCANCEL;
            });
}

TEST_F(LibraryMemory, ALibraryWithoutVMemoryOffersNothingToPlace)
{
    Start();
    EXInstuctionLibProperties none = Library(0, FALSE);
    // Library() marks the library as found, so a length of 0 alone would not describe this case
    // fully.
    none.m_bFound = 0;
    PdLibPropsAllocateMemoryPage page(none);
    RunPage(page,
            [&](QWidget* dialog)
            {
                EXPECT_FALSE(Child<QPushButton>(dialog, 3515)->isEnabled());
                EXPECT_FALSE(Child<QLineEdit>(dialog, 3516)->isEnabled());
                EXPECT_TRUE(Child<QLabel>(dialog, 3042)->text().contains(QStringLiteral("Pumps")));
                // Untouched, the page is accepted without checks.
                Child<QPushButton>(dialog, IDOK)->click();
                return qobject_cast<QDialog*>(dialog)->result();
            });
    // Pressing OK does not in itself count as a change; in these tests the flag is set only after
    // an address was typed or suggested.
    EXPECT_FALSE(page.IsChanged());
    EXPECT_TRUE(m_boxes.empty());
}

} // namespace
