// A keypad file of each family, opened in the editor and in the text display configuration of
// the main program: the panel the text display model draws for its keypad preview is compared
// with its committed image and with the editor's own view of the same file.
#include "KeypadSamples.h"

#include "CMainFrame.h"
#include "CPanelApp.h"
#include "CPanelView.h"
#include "PadwrightSettings.h"

#include <Ifaceset/image/IMG_Display.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Ifaceset/textdisplay/ITDPanelCanvas.h>

#include <QDir>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace
{

namespace pw = Padwright;

// The display models of the text display configuration for the editor's families.
int HardwareVersionOf(int nFamily)
{
    return nFamily == pw::kFamilyQ1 ? 3 : nFamily == pw::kFamilyQ5 ? 4 : 2;
}

QImage ToQImage(const IMG_DESCRIPTOR& image, std::optional<COLORREF> transparent)
{
    IMG_DESCRIPTOR shown = image;
    std::size_t nSize = 0;
    BYTE* pDib = IMG_ToPackedDib(&shown, &nSize);
    if (pDib == nullptr)
        return {};
    IMG_BITMAP* pBitmap = IMG_PackedDibToBitmap(pDib, nSize);
    IMG_FreePackedDib(pDib);
    if (pBitmap == nullptr)
        return {};
    QImage out(static_cast<int>(pBitmap->nWidth), static_cast<int>(pBitmap->nHeight), QImage::Format_ARGB32);
    const QRgb key = transparent ? qRgb(GetRValue(*transparent), GetGValue(*transparent), GetBValue(*transparent)) : 0;
    for (LONG y = 0; y < pBitmap->nHeight; ++y)
        for (LONG x = 0; x < pBitmap->nWidth; ++x)
        {
            const QRgb pixel = pBitmap->At(x, y);
            out.setPixel(static_cast<int>(x), static_cast<int>(y), transparent && pixel == key ? 0u : pixel);
        }
    IMG_DeleteBitmap(pBitmap);
    return out;
}

// The text display's drawing surface on an image, as the main program's painter canvas draws:
// rectangles with a black pen.
class ImageCanvas final : public ITDPanelCanvas
{
public:
    explicit ImageCanvas(QImage& image) : m_Painter(&image) {}

    bool IsPrinting() const override { return false; }
    void FillRect(const RECT& r, COLORREF colour) override
    {
        m_Painter.fillRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), Colour(colour));
    }
    void DrawImage(const IMG_DESCRIPTOR& image, int x, int y) override
    {
        m_Painter.drawImage(x, y, ToQImage(image, std::nullopt));
    }
    void DrawTransparentImage(const IMG_DESCRIPTOR& image, int x, int y, COLORREF transparent) override
    {
        m_Painter.drawImage(x, y, ToQImage(image, transparent));
    }
    void DrawRectangle(const RECT& r, COLORREF fill) override
    {
        m_Painter.setPen(Qt::black);
        m_Painter.setBrush(Colour(fill));
        m_Painter.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)).adjusted(0, 0, -1, -1));
    }

private:
    static QColor Colour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
    QPainter m_Painter;
};

// The bounding box of the pixels that are nearly the given colour, or an empty rectangle.
QRect AreaOf(const QImage& image, QRgb colour)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= 2 && std::abs(qGreen(p) - qGreen(colour)) <= 2 &&
                std::abs(qBlue(p) - qBlue(colour)) <= 2)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
           std::abs(qBlue(a) - qBlue(b)) <= 8;
}

class PadwrightTextDisplayViewTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        m_pApp = std::make_unique<CPanelApp>();
        m_pApp->UserSettings().WriteInt("WindowStates\\Frame", "Version", pw::kFamilyQ3);
        ASSERT_TRUE(m_pApp->InitInstance());
    }
    void TearDown() override
    {
        m_pApp->Doc().SetModifiedFlag(false);
        m_pApp->ExitInstance();
        m_pApp.reset();
        pw::SetGridFamily(pw::kFamilyQ3);
    }

    QTemporaryDir m_Dir;
    std::unique_ptr<CPanelApp> m_pApp;
};

TEST_P(PadwrightTextDisplayViewTest, TextDisplayDrawsTheKeypadAsTheEditorShowsIt)
{
    const int nFamily = GetParam();
    const pw::FamilyInfo& family = pw::GetFamilyInfo(nFamily);

    // A keypad with buttons and pictures and a panel image of flat blocks at the family's image
    // size, as an import leaves it.
    pw::CPanelDoc sample;
    padsample::FillSample(sample, nFamily);
    const int w = family.nImageWidth;
    const int h = family.nImageHeight;
    pw::KeypadImage panel(w, h, 24);
    panel.FillRect(0, 0, w, h, pw::Rgb(230, 230, 210));
    panel.FillRect(0, 0, w / 3, h / 2, pw::Rgb(200, 40, 40));
    panel.FillRect(w / 3, h / 2, 2 * w / 3, h, pw::Rgb(40, 40, 200));
    panel.FillRect(2 * w / 3, 0, w, h / 4, pw::Rgb(40, 160, 40));
    panel.SetResolution(pw::kPixelsPerMetre96Dpi, pw::kPixelsPerMetre96Dpi);
    sample.SetPanelImage(std::make_shared<pw::CPicture>(std::move(panel)));
    const std::vector<std::uint8_t> bytes = sample.WriteKeypad();
    pw::SetGridFamily(pw::kFamilyQ3);
    const QString path = m_Dir.filePath(QStringLiteral("preview") + QString::fromLatin1(family.pszExtension));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }

    // The editor's view of the file, showing what the preview shows: the panel and the display.
    ASSERT_TRUE(m_pApp->OpenDocumentFile(path));
    ASSERT_EQ(m_pApp->GetFamily(), nFamily);
    pw::CPanelDoc& doc = m_pApp->Doc();
    doc.bGridLines = false;
    doc.bButtonsHidden = true;
    doc.bPicturesHidden = true;
    m_pApp->UpdateAllViews();
    CPanelView* pView = m_pApp->Frame()->View();
    QImage editor(pView->size(), QImage::Format_RGB32);
    {
        QPainter painter(&editor);
        pView->PaintPanel(painter, false);
    }

    // The text display configuration takes the same file as its custom keypad and draws it.
    EX_TDQ3WizardConfiguration config;
    config.SetHardwareVersion(HardwareVersionOf(nFamily));
    ASSERT_TRUE(config.SetUseCustomPanel(CString(path.toLocal8Bit().constData())));
    QImage preview(family.nDisplayWidth, family.nDisplayHeight, QImage::Format_RGB32);
    preview.fill(Qt::black);
    {
        ImageCanvas canvas(preview);
        ASSERT_TRUE(config.DrawKeyboardBackground(canvas, RECT{0, 0, family.nDisplayWidth, family.nDisplayHeight}));
    }

    const QString shots = QStringLiteral(ZEL_PADWRIGHT_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    const QString actual = shots + QStringLiteral("/textdisplay-%1.png").arg(nFamily);
    preview.save(actual);
    editor.save(shots + QStringLiteral("/textdisplay-editor-%1.png").arg(nFamily));
    const QString golden = QStringLiteral(ZEL_PADWRIGHT_GOLDEN_DIR "/textdisplay-%1.png").arg(nFamily);
    if (qEnvironmentVariableIsSet("ZEL_UPDATE_GOLDEN"))
        preview.save(golden);

    // The display window stands where the editor shows it across the panel. The preview
    // scales the window's height by the panel's width as well, so its top and bottom agree
    // only where the panel's picture keeps the panel's proportions (TD Q3c).
    const QRect editorWindow = AreaOf(editor, qRgb(128, 255, 128));
    const QRect previewWindow = AreaOf(preview, qRgb(128, 230, 128));
    ASSERT_FALSE(editorWindow.isEmpty());
    ASSERT_FALSE(previewWindow.isEmpty());
    EXPECT_LE(std::abs(editorWindow.left() - previewWindow.left()), 2) << "see " << actual.toStdString();
    EXPECT_LE(std::abs(editorWindow.right() - previewWindow.right()), 3);
    if (nFamily == pw::kFamilyQ3)
    {
        EXPECT_LE(std::abs(editorWindow.top() - previewWindow.top()), 2);
        EXPECT_LE(std::abs(editorWindow.bottom() - previewWindow.bottom()), 3);
    }

    // Around it the two drawings are the same picture; the two scalings may differ along the
    // blocks' edges only.
    const QRect windows = editorWindow.united(previewWindow).adjusted(-2, -2, 2, 2);
    ASSERT_EQ(preview.width(), family.nDisplayWidth);
    int nDiffering = 0;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x)
            if (!windows.contains(x, y) && !Near(preview.pixel(x, y), editor.pixel(x, y)))
                ++nDiffering;
    EXPECT_LE(nDiffering, 3 * (preview.width() + preview.height())) << "see " << actual.toStdString();

    const QImage expected(golden);
    ASSERT_FALSE(expected.isNull()) << "no golden image " << golden.toStdString() << "; the drawing is in "
                                    << actual.toStdString();
    ASSERT_EQ(expected.size(), preview.size());
    int nOffGolden = 0;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x)
            if (!Near(preview.pixel(x, y), expected.pixel(x, y)))
                ++nOffGolden;
    EXPECT_LE(nOffGolden, preview.width() * preview.height() / 200) << "see " << actual.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachFamily, PadwrightTextDisplayViewTest,
                         ::testing::Values(pw::kFamilyQ1, pw::kFamilyQ3, pw::kFamilyQ5));

} // namespace
