/*
 * Supplies the window's icons. themed() first runs useShippedTheme once to extend the theme search
 * paths and install the shipped theme as fallback, then tries the given names in order. When none
 * is found it draws a tile whose letters come from initials() and whose colour comes from
 * colourFor(). readableOn() checks a 32-pixel rendering with darkGreySymbol and, for a dark grey
 * symbol on a dark background, rebuilds the icon at five sizes with withGreysTurned.
 */
#include "app/AppIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStandardPaths>
#include <QStringList>

namespace AppIcons {

namespace {

// A calm colour chosen by the caption, so one button keeps its colour from run to run.
QColor colourFor(const QString& caption)
{
    // The hash multiplies by 31 and adds each UTF-16 code unit, wrapping as unsigned; for "Fu" it
    // gives 70, then 70*31+117 = 2287, and 2287 % 6 = 1 picks the green entry.
    static const QColor palette[] = {QColor(0x2E, 0x6D, 0xB4), QColor(0x3A, 0x8F, 0x5C),
                                     QColor(0xB5, 0x6A, 0x1E), QColor(0x8A, 0x4F, 0xA8),
                                     QColor(0x2A, 0x8C, 0x8C), QColor(0xA8, 0x3E, 0x4A)};
    uint h = 0;
    for (const QChar c : caption)
        h = h * 31u + c.unicode();
    return palette[h % (sizeof(palette) / sizeof(palette[0]))];
}

QPixmap drawTile(const QString& letters, const QColor& colour, int size)
{
    // The transparent fill keeps the corners outside the rounded rectangle see-through.
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The tile is inset 6% on each side; at 32 pixels that is a 28.16-pixel square at 1.92, with
    // corners of radius 5.76.
    const QRectF r(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, colour.lighter(125));
    g.setColorAt(1, colour.darker(115));
    QPainterPath path;
    path.addRoundedRect(r, size * 0.18, size * 0.18);
    p.fillPath(path, g);
    // The outline is size/32 wide but never under 1: 1 pixel up to size 32, 1.5 at 48.
    p.setPen(QPen(colour.darker(150), qMax(1.0, size / 32.0)));
    p.drawPath(path);
    QFont f;
    f.setBold(true);
    // Two letters get 40% of the size and one letter 55%, at least 6 pixels; at 16 that is 6 and
    // 8.
    f.setPixelSize(qMax(6, int(size * (letters.size() > 1 ? 0.40 : 0.55))));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, letters);
    return pm;
}

// Pixels with less colour than this count as grey.
constexpr double GreySaturation = 0.25;

// The image with the lightness of its grey pixels turned over (white for black), colours kept.
QImage withGreysTurned(QImage image)
{
    // ARGB32 makes each scan line an array of QRgb, so pixels can be rewritten in place.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(line[x]);
            // Transparent and coloured pixels stay; a grey of lightness 0.2 becomes 0.8, keeping
            // hue, saturation and alpha.
            if (c.alpha() == 0 || c.hslSaturationF() >= GreySaturation)
                continue;
            line[x] = QColor::fromHslF(c.hslHueF(), c.hslSaturationF(), 1.0 - c.lightnessF(), c.alphaF()).rgba();
        }
    }
    return image;
}

// Whether an icon drawn like this is a dark grey symbol: most of what it paints is grey, and
// that grey is dark.
bool darkGreySymbol(const QImage& image)
{
    double lightness = 0;
    int painted = 0;
    int grey = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            // Pixels under a quarter opacity do not count as painted, so faint antialiased edges
            // do not sway the verdict.
            if (c.alpha() < 64)
                continue;
            ++painted;
            if (c.hslSaturationF() < GreySaturation) {
                ++grey;
                lightness += c.lightnessF();
            }
        }
    // grey*2 > painted with painted > 0 means grey is at least 1, so the mean never divides by
    // zero; 100 painted with 60 greys of mean lightness 0.3 returns true.
    return painted > 0 && grey * 2 > painted && lightness / grey < 0.5;
}

} // namespace

QIcon readableOn(const QIcon& icon, const QColor& background)
{
    // Null icons and backgrounds with lightness 0.5 or more come back unchanged.
    if (icon.isNull() || background.lightnessF() >= 0.5)
        return icon;
    if (!darkGreySymbol(icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32)))
        return icon;
    QIcon turned;
    for (int size : {16, 24, 32, 48, 64})
        turned.addPixmap(QPixmap::fromImage(withGreysTurned(icon.pixmap(QSize(size, size)).toImage())));
    return turned;
}

QString initials(const QString& caption)
{
    // A caption of only spaces yields no words and an empty string; with three words, "fuel price
    // list" gives "FP".
    const QStringList words = caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QString();
    if (words.size() == 1)
        return words.first().left(2);
    return QString(words.at(0).at(0).toUpper()) + words.at(1).at(0).toUpper();
}

QIcon tile(const QString& letters, const QColor& colour)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(drawTile(letters, colour, size));
    return icon;
}

void useShippedTheme()
{
    // The static local runs the lambda once, on the first call.
    static const bool done = [] {
        // Without a desktop's platform theme Qt looks only into its resources: the system's
        // icon folders of the data folders are added, so the themes installed there are found.
        QStringList searchPaths = QIcon::themeSearchPaths();
        for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
            const QString icons = QDir(data).filePath(QStringLiteral("icons"));
            if (QFileInfo(icons).isDir() && !searchPaths.contains(icons))
                searchPaths.append(icons);
        }
        QIcon::setThemeSearchPaths(searchPaths);
        const QString shipped = QLatin1String(ShippedTheme);
        for (const QString& folder : searchPaths) {
            if (!QFileInfo::exists(QDir(folder).filePath(shipped + QStringLiteral("/index.theme"))))
                continue;
            const QString desktop = QIcon::themeName();
            // The shipped theme replaces the theme name only when that name is empty or hicolor,
            // but becomes the fallback in every case; the loop stops at the first folder holding
            // its index.theme, and nothing changes when none does.
            if (desktop.isEmpty() || desktop == QLatin1String("hicolor"))
                QIcon::setThemeName(shipped);
            QIcon::setFallbackThemeName(shipped);
            break;
        }
        return true;
    }();
    (void)done;
}

QIcon themed(const QString& themeNames, const QString& caption)
{
    useShippedTheme();
    // Empty parts between semicolons are skipped, and the first name the theme has wins.
    for (const QString& name : themeNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    return tile(initials(caption), colourFor(caption));
}

QIcon application()
{
    return tile(QStringLiteral("T"), QColor(0x1F, 0x5F, 0x9F));
}

} // namespace AppIcons
