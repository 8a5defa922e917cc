// The golden picture of a statement-list network beside its status columns: coloured tokens,
// a faulty line with its wavy underline, the selection, live values and the header row.
#include <ProgramEditor/stl/PECodeTextCtrl.h>
#include <ProgramEditor/status/PESTLStatusCtrl.h>

#include <testing/StlProject.h>

#include <Regbroker/Regbroker.h>
#include <ui/drawing/CDC.h>
#include <testing/GoldenImage.h>

#include <QPainter>

namespace
{

using stltest::RecordingHost;
using stltest::StlProject;

// Status lines as a running controller fills them.
class GoldenStatusCtrl final : public PESTLStatusCtrl
{
public:
    // Runs the real load first and then writes fixed values over the loaded lines, so the drawn
    // values need no controller. The const_cast gives write access to the list that GetLines()
    // returns.
    BOOL LoadRows(int nFirst, int nLast) override
    {
        const BOOL ok = PESTLStatusCtrl::LoadRows(nFirst, nLast);
        auto& lines = const_cast<PdClrStringList&>(GetLines());
        const char* values[][3] = {{"ON", "", ""}, {"OFF", "", ""}, {"+1234", "+56", ""}, {"ON", "", ""}};
        // Stops at the shorter of the list and the four rows of values, and writes nothing when
        // the base load failed.
        for (int i = 0; ok && i < lines.GetSize() && i < 4; ++i)
        {
            PdClrString& line = lines[i];
            // Sized before the indexing below, which reaches slot 18. Values go into slots 1 to 3,
            // so the third line gets "+1234" in slot 1 and "+56" in slot 2.
            line.m_astrStatus.SetSize(30);
            line.m_aForcing.SetSize(30);
            for (int k = 0; k < 3; ++k)
                line.m_astrStatus[k + 1] = values[i][k];
            line.m_astrStatus[18] = i % 2 ? "0" : "1";
            line.m_nStatusKind = i % 2 ? 2 : 1;
        }
        return ok;
    }
};

class StlGolden : public StlProject
{
};

TEST_F(StlGolden, NetworkWithStatusColumns)
{
    // Set before the status control is created, so that its columns do not depend on values
    // already in the registry.
    for (const auto& [name, value] :
         {std::pair{"ShowOperands", 1}, std::pair{"NumOperands", 3}, std::pair{"ShowStacks", 1},
          std::pair{"NumStacks", 1}, std::pair{"ShowFlags", 1}, std::pair{"ShowZero", 0}})
        GetLocalMachineRegistryObject()->m_Product.m_Version.m_STL.WriteIntValue(name, value);
    int endLine = 0;
    int endColumn = 0;
    // I0.9 is the faulty operand: the bit number of a byte address ends at 7.
    ASSERT_EQ(TXT_InsBlock(m_unit, 0, 0, 0, endLine, endColumn, "LD I0.0\r\nAN I0.9\r\nMOVW +1234, VW10\r\n= Q0.0"), 0);
    for (int line = 0; line < 4; ++line)
        TXT_FormatLine(m_unit, 0, line);

    RecordingHost host;
    PESTLCtrl stl;
    stl.SetPouId(m_unit);
    ASSERT_TRUE(stl.Create(&host, PEPartControlId(0, PE_PART_STL)));
    ASSERT_TRUE(stl.Initialize(m_unit, 0, 0));
    // Selects just the "=" of the last line.
    stl.SetSelection(3, 0, 3, 1);
    const int h = stl.GetHeight(FALSE);
    CMemDC text(360, h);
    stl.DrawTo(&text, CRect(0, 0, 360, h));

    GoldenStatusCtrl status;
    status.SetPouId(m_unit);
    ASSERT_TRUE(status.Create(&host, PEPartControlId(0, PE_PART_STL_STATUS)));
    ASSERT_TRUE(status.Initialize(m_unit, 0, 0));
    const int w = status.GetTotalWidth() + 10;
    const int sh = status.GetHeight(FALSE);
    RECT rect{0, 0, w, sh};
    RECT visible{};
    // The clip rectangle is as large as the control, so no column or row is cut off.
    const RECT clip{0, 0, w, sh};
    status.SetPosition(&rect, &visible, &clip);
    CMemDC columns(w, sh);
    status.OnDraw(&columns);

    // The text takes the first 360 pixels and the columns start right after it. The taller part
    // sets the height, and the white fill covers what the shorter one leaves.
    QImage picture(360 + w, std::max(h, sh), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, text.ToImage());
    painter.drawImage(360, 0, columns.ToImage());
    // The painter has to finish before the image is compared.
    painter.end();
    EXPECT_TRUE(zeltest::MatchesGolden(picture, QStringLiteral(ZEL_STL_TEST_DATA), QStringLiteral(ZEL_STL_TEST_OUTPUT),
                                       QStringLiteral("stl-network-status")));
    EXPECT_TRUE(m_shell.m_reports.empty());
}

} // namespace
