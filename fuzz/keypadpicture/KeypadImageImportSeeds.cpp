// Writes KeypadImageImportFuzz's seeds: small images in each format Qt writes without a
// display (PNG, bitmap, PPM, XPM, JPEG where its reader is installed), in colour, in 256
// colours with a transparent one and in black and white.
#include <fuzz/SeedWriter.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <string>

namespace
{

std::string Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return std::string();
    return bytes.toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    QImage colour(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x)
            colour.setPixel(x, y, qRgb(40 * x, 60 * y, 200));
    QImage indexed = colour.convertToFormat(QImage::Format_Indexed8);
    QVector<QRgb> table = indexed.colorTable();
    if (!table.isEmpty())
        table[0] = qRgba(0, 0, 0, 0);
    indexed.setColorTable(table);
    const QImage mono = colour.convertToFormat(QImage::Format_Mono);
    for (const char* format : {"png", "bmp", "ppm", "xpm", "jpeg", "gif"})
    {
        const std::string name(format);
        for (const auto& [image, kind] :
             {std::pair{colour, "colour"}, std::pair{indexed, "indexed"}, std::pair{mono, "mono"}})
        {
            const std::string bytes = Encoded(image, format);
            if (!bytes.empty())
                seeds.Add(name + "_" + kind, bytes);
        }
    }
    return seeds.Finish();
}
