// A white surface with a window-style device context on it, and pixel probes that read
// the surface as rows of characters, so expected drawings can be written as pictures.
#pragma once

#include "win16/testing/win16test.h"
#include "win16/gdi/gdi_internal.h"

#include <gtest/gtest.h>
#include <QImage>

#include <string>
#include <vector>

class GdiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // '.' white, '#' black, 'r' red, 'g' green, 'b' blue, 'y' yellow, '+' grey 128, '?' other.
    std::vector<std::string> Art(const QRect& area) const;
    static std::vector<std::string> Art(const QImage& image, const QRect& area);
    // The smallest rectangle holding every pixel that is not white (empty when none).
    QRect InkBounds() const;
    QRect InkBounds(QRgb colour) const;        // only pixels of exactly that colour
    int CountPixels(QRgb colour) const;
    QRgb Pixel(int x, int y) const { return surface.pixel(x, y) | 0xFF000000u; }

    HBRUSH Solid(COLORREF colour);             // deleted by TearDown
    HFONT Font(INT16 height, const char* face, BYTE pitchAndFamily = 0, INT16 weight = FW_NORMAL);

    QImage surface;
    HDC hdc = 0;
    std::vector<HGDIOBJ> made;
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr QRgb kWhitePx = 0xFFFFFFFFu;
constexpr QRgb kRedPx = 0xFFFF0000u;
constexpr QRgb kBluePx = 0xFF0000FFu;
constexpr QRgb kBlackPx = 0xFF000000u;

// Rows of a picture as a readable diff in failure messages.
std::string Joined(const std::vector<std::string>& rows);
