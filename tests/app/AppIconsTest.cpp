// How an icon is made readable on a background: a dark grey symbol turns light on a dark pane;
// colours, light symbols and every icon on a light pane stay as they are.
#include "app/AppIcons.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// A symbol of one colour on a transparent square, as the themes draw them.
QIcon drawnSymbol(const QColor& colour)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRect(4, 4, 24, 24));
    p.end();
    return QIcon(pm);
}

QColor centrePixel(const QIcon& icon)
{
    return QColor::fromRgba(icon.pixmap(QSize(32, 32)).toImage().pixel(16, 16));
}

const QColor darkPaneColour(0x3A, 0x3A, 0x3E);
const QColor lightPaneColour(0xF1, 0xF2, 0xF4);

TEST(AppIconsTest, ADarkSymbolTurnsLightOnADarkPane)
{
    const QIcon dark = drawnSymbol(QColor(0x23, 0x26, 0x29));
    const QIcon turned = AppIcons::readableOn(dark, darkPaneColour);
    EXPECT_NE(turned.cacheKey(), dark.cacheKey());
    EXPECT_GT(centrePixel(turned).lightnessF(), 0.8);
    EXPECT_EQ(centrePixel(turned).alpha(), 255);
    EXPECT_EQ(QColor::fromRgba(turned.pixmap(QSize(32, 32)).toImage().pixel(0, 0)).alpha(), 0);
}

TEST(AppIconsTest, WhatReadsAlreadyStaysAsItIs)
{
    const struct {
        const char* name;
        QIcon icon;
        QColor pane;
    } cases[] = {
        {"dark symbol on a light pane", drawnSymbol(QColor(0x23, 0x26, 0x29)), lightPaneColour},
        {"light symbol on a dark pane", drawnSymbol(QColor(0xEE, 0xEE, 0xEE)), darkPaneColour},
        {"coloured symbol on a dark pane", drawnSymbol(QColor(0xE0, 0x60, 0x10)), darkPaneColour},
        {"drawn tile on a dark pane", AppIcons::tile(QStringLiteral("Fu"), QColor(0x2E, 0x6D, 0xB4)), darkPaneColour},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppIcons::readableOn(c.icon, c.pane).cacheKey(), c.icon.cacheKey()) << c.name;
}

} // namespace
