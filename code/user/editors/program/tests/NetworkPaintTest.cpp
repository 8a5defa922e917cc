// Golden pictures of the LAD and FBD painters: every element and box form of the instruction
// set, one network each, drawn from the model's cell records at 100 % and 150 % scale, with and
// without power-flow colouring. A picture that differs from its reference is written with its
// difference beside the test's output (ZEL_UPDATE_GOLDEN=1 writes new references).
#include "NetworkFixture.h"

#include <ProgramEditor/graphics/PECodeGraphicsMatrix.h>
#include <ProgramEditor/graphics/PEGraphicsTable.h>
#include <ProgramEditor/graphics/PEToolTipData.h>

#include <Controls/PdColor.h>

#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTree.h>
#include <Execgate/ExecTxt.h>
#include <Ifaceset/object/StatusCode.h>
#include <Signserver/SigZelTypes.h>

#include <ui/drawing/CDC.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace petest;

// The model as program status shows it: every cell with power-flow data, power on every line.
class FlowModel final : public RecordingModel
{
public:
    BOOL IsProgramStatusOn() override { return m_bFlow; }
    LONG GetElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT* element) override
    {
        const LONG status = RecordingModel::GetElement(pou, network, cell, element);
        if (status != 0 || !m_bFlow)
            return status;
        element->status1 = 3;
        element->status2 = 6;
        element->status3 = element->graphic == CONTACT || element->graphic == COIL ? 1 : 0;
        element->status4 = 0x4 | 0x100 | 0x30000;
        for (GRID_REGION& region : element->regions)
        {
            region.power1 = region.tick1 != 0 ? 1 : 0;
            region.power2 = region.tick2 != 0 ? 1 : 0;
        }
        return 0;
    }
    BOOL m_bFlow = FALSE;
};

// A model call that may escape as an exception, as its code.
template <typename Call> LONG Guarded(Call call)
{
    try
    {
        return call();
    }
    catch (const CStatusException& code)
    {
        return code.GetStatusCode();
    }
}

// One instruction of the tree: its number and the node type that says its form.
struct Form
{
    WORD instruction;
    LONG nodeType;
    std::string name;
};

void CollectForms(unsigned long node, std::vector<Form>& forms, std::set<WORD>& seen)
{
    int count = 0;
    if (TREE_GetCnt(node, count) != 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        unsigned long child = 0;
        Pd_ID id;
        PdNodeType type = 0;
        CString name;
        if (TREE_GetAt(node, i, child) != 0 || TREE_GetID(child, id) != 0 || TREE_GetType(child, type) != 0)
            continue;
        if (type == 92)
            continue;
        TREE_GetName(child, name, 1);
        const BOOL offered = (type >= 114 && type <= 125) || (type >= 4 && type <= 20);
        if ((id.type == 9000 || id.type == 9001) && offered && seen.insert(id.offset).second)
            forms.push_back({id.offset, type, name.GetString()});
        CollectForms(child, forms, seen);
    }
}

// What a network looks like, without its titles: the same form draws the same picture.
std::string Signature(PENetworkModel& model, const Pd_ID& pou, WORD network, int kind)
{
    BYTE rows = 0;
    BYTE columns = 0;
    BYTE draw = 0;
    model.GetNetworkDimensions(pou, network, &rows, &columns, &draw);
    std::string signature = std::to_string(rows) + "x" + std::to_string(draw);
    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < draw && c < 32; ++c)
        {
            GRID_MATRIX_ELEMENT e;
            if (model.GetElement(pou, network, GridCell(r, c), &e) != 0)
                continue;
            signature += "|" + std::to_string(e.graphic) + "," + std::to_string(e.vertical) + "," +
                         std::to_string(e.boxTop) + "," + std::to_string(e.boxBottom);
            for (int b = 0; b < (kind == PE_KIND_LAD ? 3 : 1); ++b)
            {
                const GRID_REGION& g = e.regions[b];
                signature += ";" + std::to_string(g.tick1) + std::to_string(g.tick2) + std::to_string(g.align1) +
                             std::to_string(g.align2) + (g.align1 == 1 ? std::string() : std::string(g.text1)) + "/" +
                             std::string(g.text2);
            }
        }
    }
    return signature;
}

// Fewer than one pixel in two hundred may differ by more than a little; a different size
// always fails.
bool Matches(const QImage& actual, const QImage& expected, QImage& difference)
{
    if (actual.size() != expected.size())
        return false;
    difference = QImage(actual.size(), QImage::Format_RGB32);
    difference.fill(Qt::white);
    qint64 differing = 0;
    for (int y = 0; y < actual.height(); ++y)
    {
        for (int x = 0; x < actual.width(); ++x)
        {
            const QRgb a = actual.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            const int delta =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            if (delta > 48)
            {
                ++differing;
                difference.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    }
    return differing * 200 <= static_cast<qint64>(actual.width()) * actual.height();
}

void ExpectGolden(const QImage& image, const std::string& name)
{
    const QString file = QString::fromStdString(name) + ".png";
    const QString reference = QString(PE_GOLDEN_DIR) + "/" + file;
    if (std::getenv("ZEL_UPDATE_GOLDEN") != nullptr)
    {
        QDir().mkpath(PE_GOLDEN_DIR);
        ASSERT_TRUE(image.save(reference));
        return;
    }
    QImage expected(reference);
    QImage difference;
    if (!expected.isNull() && Matches(image.convertToFormat(QImage::Format_RGB32),
                                      expected.convertToFormat(QImage::Format_RGB32), difference))
        return;
    QDir().mkpath(PE_GOLDEN_OUT);
    image.save(QString(PE_GOLDEN_OUT) + "/" + file);
    if (!difference.isNull())
        difference.save(QString(PE_GOLDEN_OUT) + "/" + QString::fromStdString(name) + "-diff.png");
    ADD_FAILURE() << "picture " << name << " differs from " << reference.toStdString() << "; see " << PE_GOLDEN_OUT;
}

template <typename Base> class PaintFixture : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        PESetModel(&m_flow);
    }

    // One network per form of the language's instructions, each the first network of a
    // subroutine of its own; answers the networks drawn.
    std::vector<std::pair<Pd_ID, std::string>> BuildForms()
    {
        unsigned long root = 0;
        TREE_GetInstRoot(root);
        std::vector<Form> forms;
        std::set<WORD> seen;
        CollectForms(root, forms, seen);
        // The subroutine call is offered through the tree's subroutine folder, which lists the
        // project's subroutines rather than the instruction: its box is drawn all the same.
        if (seen.insert(static_cast<WORD>(SIGZEL_ID_CALL)).second)
            forms.push_back({static_cast<WORD>(SIGZEL_ID_CALL), 111, "CALL"});
        std::vector<std::pair<Pd_ID, std::string>> networks;
        std::set<std::string> shapes;
        Pd_ID pou;
        BOOL fresh = FALSE;
        for (const Form& form : forms)
        {
            if (!fresh && Guarded([&] { return TAB_Insert(PD_IDTYPE_SBR, pou); }) != 0)
                break;
            GRID_OPERAND_LOCATION location = GridOperand(0, 0, this->Kind() == PE_KIND_LAD ? 1 : 0);
            GRID_CELL_LOCATION newCell;
            GRID_RECTANGLE changed;
            const LONG placed = m_flow.SetElementInst(pou, 0, location, form.instruction, 0, 0, &newCell, &changed);
            const BOOL ok = placed == 0 || placed == PE_SC_REFRESH_EDITORS_1 || placed == PE_SC_REFRESH_EDITORS_2;
            // A refused instruction leaves its subroutine empty for the next one.
            fresh = !ok;
            if (!ok || !shapes.insert(Signature(m_flow, pou, 0, this->Kind())).second)
                continue;
            networks.push_back({pou, form.name});
        }
        return networks;
    }

    // The networks drawn one below the other, each as wide as it needs.
    QImage Sheet(const std::vector<std::pair<Pd_ID, std::string>>& networks, double scale, BOOL flow)
    {
        m_flow.m_bFlow = flow;
        PEGraphicsProperties metrics(this->Kind());
        PEGraphicsProperties::SetStatusMode(FALSE);
        PEGraphicsProperties::SetClientRect(CRect(0, 0, 1200, 600));
        const int width = PEGraphicsProperties::CellWidth();
        const int lineHeight = PEGraphicsProperties::LineHeight();
        int sheetWidth = 0;
        int sheetHeight = 0;
        std::vector<std::pair<int, int>> sizes;
        for (const auto& [pou, name] : networks)
        {
            const PEGraphicsTable table(nullptr, this->Kind(), pou, 0);
            const int w = std::max(table.DrawColumns() + 1, 3) * width;
            const int h = table.Count() * lineHeight + 1;
            sizes.push_back({w, h});
            sheetWidth = std::max(sheetWidth, w);
            sheetHeight += h + 6;
        }
        QImage image(static_cast<int>(sheetWidth * scale), static_cast<int>(sheetHeight * scale), QImage::Format_RGB32);
        image.fill(Qt::darkGray);
        QPainter painter(&image);
        painter.scale(scale, scale);
        CDC dc(&painter);
        int y = 0;
        for (size_t i = 0; i < networks.size(); ++i)
        {
            const auto [w, h] = sizes[i];
            PEGraphicsProperties::SetClientRect(CRect(0, 0, w, h));
            dc.SetViewportOrg(0, y);
            PEToolTipData tips;
            PECodeGraphicsMatrix matrix(nullptr, this->Kind(), networks[i].first, 0, &tips, FALSE);
            matrix.SetStatusOn(flow);
            matrix.PaintVisible(&dc, FALSE, 0);
            // Some forms make the model fail while their operands are read (an internal code);
            // the picture then shows what was drawn up to there, as the screen would.
            y += h + 6;
        }
        dc.SetViewportOrg(0, 0);
        painter.end();
        m_flow.m_bFlow = FALSE;
        return image;
    }

    void RenderAll(const char* language)
    {
        const auto networks = BuildForms();
        ASSERT_GT(networks.size(), 3u);
        // Sheets of sixteen networks keep each picture a size a reviewer can look at.
        for (size_t first = 0; first < networks.size(); first += 16)
        {
            const std::vector<std::pair<Pd_ID, std::string>> part(
                networks.begin() + static_cast<long>(first),
                networks.begin() + static_cast<long>(std::min(first + 16, networks.size())));
            const std::string sheet = std::string(language) + "-forms-" + std::to_string(first / 16 + 1);
            for (const double scale : {1.0, 1.5})
            {
                for (const BOOL flow : {FALSE, TRUE})
                {
                    const std::string name = sheet + (scale > 1.0 ? "-150" : "-100") + (flow ? "-flow" : "");
                    ExpectGolden(Sheet(part, scale, flow), name);
                }
            }
        }
        EXPECT_TRUE(m_flow.m_reports.empty());
    }

    FlowModel m_flow;
};

using LadPaintTest = PaintFixture<NetworkFixture>;
using FbdPaintTest = PaintFixture<FbdNetworkFixture>;

TEST_F(LadPaintTest, EveryElementAndBoxFormMatchesItsPicture)
{
    RenderAll("lad");
}

TEST_F(FbdPaintTest, EveryBoxFormMatchesItsPicture)
{
    RenderAll("fbd");
}

TEST_F(LadPaintTest, ShortenedOperandKeepsItsFullTextForTheToolTip)
{
    ASSERT_EQ(Place(0, 0, kContact), 0);
    ASSERT_EQ(m_flow.SetOperand(m_pou, 0, GridOperand(0, 0, 0), "Motor_Start_Button_Long"), 0);
    PEGraphicsProperties metrics(Kind());
    PEGraphicsProperties::SetClientRect(CRect(0, 0, 400, 200));
    QImage image(400, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    CDC dc(&painter);
    PEToolTipData tips;
    PECodeGraphicsMatrix matrix(nullptr, Kind(), m_pou, 0, &tips, FALSE);
    matrix.PaintVisible(&dc, FALSE, 0);
    const CString full = tips.GetText(0, 2);
    EXPECT_TRUE(full.Find("Motor_Start_Button_Long") >= 0) << full.GetString();
}

// A timer box's time base beside its "PT" pin is drawn whole, in FBD as in ladder: the short
// pin name leaves it the rest of the box (it showed as "100 ~" in FBD's narrower box).
// The model with a controller's timer resolution: the time base the server writes under the
// timer's operand.
class TimeBaseModel final : public RecordingModel
{
public:
    LONG GetElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT* element) override
    {
        const LONG status = RecordingModel::GetElement(pou, network, cell, element);
        if (status == 0 && element->instId == 500 && element->boxBottom != 0)
        {
            std::snprintf(element->regions[0].text2, sizeof(element->regions[0].text2), "%s", "100 ms");
            element->regions[0].align2 = 2;
        }
        return status;
    }
};

template <typename Fixture> class TimeBasePaint : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        PESetModel(&m_timeBase);
    }
    // The tool tip texts of the last paint that hold the text.
    std::vector<std::string> Shortened(const char* text)
    {
        PEGraphicsProperties metrics(this->Kind());
        PEGraphicsProperties::SetClientRect(CRect(0, 0, 400, 200));
        QImage image(400, 200, QImage::Format_RGB32);
        QPainter painter(&image);
        CDC dc(&painter);
        PEToolTipData tips;
        PECodeGraphicsMatrix matrix(nullptr, this->Kind(), this->m_pou, 0, &tips, FALSE);
        matrix.PaintVisible(&dc, FALSE, 0);
        std::vector<std::string> found;
        for (int i = 0; i < tips.Size(); ++i)
        {
            for (const int kind : {3, 4, 5})
            {
                const CString tip = tips.GetText(i, kind);
                if (tip.Find(text) >= 0)
                    found.push_back(tip.GetString());
            }
        }
        return found;
    }

    void Check()
    {
        ASSERT_EQ(this->Place(0, 0, 500), 0);
        int last = -1;
        int column = -1;
        for (int row = 0; row < 6 && last < 0; ++row)
        {
            for (int c = 0; c < 4 && last < 0; ++c)
            {
                GRID_MATRIX_ELEMENT e;
                if (GRID_GetElement(this->m_pou, 0, GridCell(row, c), &e) == 0 && e.instId == 500 && e.boxBottom != 0)
                {
                    last = row;
                    column = c;
                }
            }
        }
        ASSERT_GE(last, 0);
        GRID_MATRIX_ELEMENT bottom;
        ASSERT_EQ(m_timeBase.GetElement(this->m_pou, 0, GridCell(last, column), &bottom), 0);
        ASSERT_EQ(std::string(bottom.regions[0].text1), "PT");
        ASSERT_EQ(std::string(bottom.regions[0].text2), "100 ms");
        EXPECT_TRUE(Shortened("100 ms").empty()) << Shortened("100 ms").front();
        EXPECT_TRUE(Shortened("PT").empty());
    }

    TimeBaseModel m_timeBase;
};

using LadTimeBase = TimeBasePaint<NetworkFixture>;
using FbdTimeBase = TimeBasePaint<FbdNetworkFixture>;

TEST_F(LadTimeBase, TimeBaseBesidePresetIsWhole)
{
    Check();
}

TEST_F(FbdTimeBase, TimeBaseBesidePresetIsWhole)
{
    Check();
}

// Every FBD box shows its name where no pin's name stands: the edge boxes P and N (whose one pin
// row names both its pins), NOT, the assignments, the flip-flops and SCRT (an output pin only),
// placed by the editor, and the edge boxes drawn from a statement list's EU and ED.
// The name stands centred, or right-aligned where a block's output pin leaves it no centre.
class FbdBoxTitle : public FbdNetworkFixture
{
protected:
    // The texts of the cells of the instruction's box in a unit's first network, a centred one
    // (a title) marked; the rows apart.
    static std::string BoxTexts(const Pd_ID& pou, WORD instruction)
    {
        std::string texts;
        for (BYTE row = 0; row < 8; ++row)
        {
            std::string line;
            for (BYTE column = 0; column < 8; ++column)
            {
                GRID_MATRIX_ELEMENT e;
                if (GRID_GetElement(pou, 0, GridCell(row, column), &e) != 0 || (e.graphic != 1 && e.graphic != 2) ||
                    e.instId != instruction)
                    continue;
                const GRID_REGION& g = e.regions[0];
                if (g.text1[0] != 0)
                    line += std::string(line.empty() ? "" : " ") + (g.align1 == 1 ? "^" : "") + g.text1;
                if (g.text2[0] != 0)
                    line += std::string(line.empty() ? "" : " ") + (g.align2 == 1 ? "^" : "") + g.text2;
            }
            if (!line.empty())
                texts += (texts.empty() ? "" : " / ") + line;
        }
        return texts;
    }
};

TEST_F(FbdBoxTitle, EveryBoxShowsItsName)
{
    const struct
    {
        WORD instruction;
        const char* statements; // the same box written as a statement list, or none
        const char* texts;
    } boxes[] = {
        {120, "LD I0.0\r\nEU\r\n= Q0.0\r\n", "IN OUT / P"},
        {121, "LD I0.0\r\nED\r\n= Q0.0\r\n", "IN OUT / N"},
        {128, nullptr, "^NOT / IN OUT"}, // a statement list's NOT is the inverted pin of the box after it
        {122, nullptr, "IN ="},
        {124, nullptr, "EN S / N"},
        {140, nullptr, "S1 OUT / R SR"},
        {141, nullptr, "S OUT / R1 RS"},
        {434, nullptr, "^SCRT / S_bit"}, // its one pin, an output, beside the name, not under it
    };
    for (const auto& box : boxes)
    {
        Pd_ID placed;
        ASSERT_EQ(TAB_Insert(PD_IDTYPE_SBR, placed), 0);
        ASSERT_EQ(GRID_OpenPOU(placed, 0), 0);
        GRID_CELL_LOCATION newCell;
        GRID_RECTANGLE changed;
        const LONG status =
            GRID_SetElementInst(placed, 0, GridOperand(1, 1, 0), box.instruction, 0, 0, &newCell, &changed);
        ASSERT_TRUE(status == 0 || status == PE_SC_REFRESH_EDITORS_1 || status == PE_SC_REFRESH_EDITORS_2)
            << box.instruction << ": " << std::hex << status;
        EXPECT_EQ(BoxTexts(placed, box.instruction), box.texts) << "box " << box.instruction << " placed in FBD";
        if (box.statements == nullptr)
            continue;
        ASSERT_EQ(PRJ_SetLanguage(PD_LANG_STL), 0);
        Pd_ID written;
        ASSERT_EQ(TAB_Insert(PD_IDTYPE_SBR, written), 0);
        int endLine = 0;
        int endColumn = 0;
        ASSERT_EQ(TXT_InsBlock(written, 0, 0, 0, endLine, endColumn, CString(box.statements)), 0);
        unsigned short errors = 0;
        unsigned short size = 0;
        ASSERT_EQ(POU_CompilePou(written, errors, size, 0), 0);
        ASSERT_EQ(errors, 0) << box.statements;
        ASSERT_EQ(PRJ_SetLanguage(PD_LANG_FBD), 0);
        ASSERT_EQ(POU_ReverseCompilePou(written), 0);
        ASSERT_EQ(GRID_OpenPOU(written, 0), 0);
        EXPECT_EQ(BoxTexts(written, box.instruction), box.texts) << box.statements << " shown in FBD";
        // The box as drawn compiles to what the statement list said.
        ASSERT_EQ(POU_CompilePou(written, errors, size, 0), 0);
        EXPECT_EQ(errors, 0) << box.statements << " compiled from FBD";
        ASSERT_EQ(PRJ_SetLanguage(PD_LANG_STL), 0);
        ASSERT_EQ(POU_ReverseCompilePou(written), 0);
        std::string lines;
        int count = 0;
        ASSERT_EQ(TXT_GetLineCount(written, 0, count), 0);
        for (int i = 0; i < count; ++i)
        {
            PdClrString line;
            ASSERT_EQ(TXT_GetLines(written, 0, i, line), 0);
            for (const char ch : std::string(static_cast<CString>(line).Str()))
                if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n')
                    lines += ch;
        }
        std::string typed;
        for (const char* p = box.statements; *p != 0; ++p)
            if (*p != ' ' && *p != '\r' && *p != '\n')
                typed += *p;
        EXPECT_EQ(lines, typed) << "back in the statement list";
        ASSERT_EQ(PRJ_SetLanguage(PD_LANG_FBD), 0);
    }
}

TEST(PECodeGraphicsMatrixFit, ShortensWithATildeAndKeepsASingleCharacter)
{
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    CDC dc(&painter);
    CString text = "ABCDEFGHIJKLMNOP";
    EXPECT_TRUE(PECodeGraphicsMatrix::FitText(&dc, 30, text));
    EXPECT_EQ(text.Right(1), CString("~"));
    EXPECT_LE(dc.GetTextExtent(text).cx, 30);
    CString single = "W";
    EXPECT_FALSE(PECodeGraphicsMatrix::FitText(&dc, 100, single));
    EXPECT_TRUE(PECodeGraphicsMatrix::FitText(&dc, 1, single));
    EXPECT_EQ(single, CString("W~").Left(single.GetLength()));
}
} // namespace
