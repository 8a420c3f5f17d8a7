/*
 * Paints the chart one line at a time, without storing an image. Each sensor line is mapped to a
 * row of a 640 by 480 grid, and each figure then fills its share of that row, or nothing if the
 * row misses it. Fill alone turns grid units into pixels and reflectances into grey levels, so the
 * figures need not know the sensor's size or the exposure.
 */
#include "Camera/TestChart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace zkvora::sim {
namespace {

// The chart is laid out on a grid of this size, whatever the sensor.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kCell = 40;

constexpr int kBlack = 16;
constexpr int kGrey = 96;
constexpr int kGridLine = 128;
constexpr int kWhite = 224;

constexpr std::array<std::string_view, 7> kName = {
    "##### #   # #   #  ###  ####   ### ", //
    "    # #  #  #   # #   # #   # #   #", //
    "   #  # #   #   # #   # #   # #   #", //
    "  #   ##    #   # #   # ####  #####", //
    " #    # #   #   # #   # # #   #   #", //
    "#     #  #   # #  #   # #  #  #   #", //
    "##### #   #   #    ###  #   # #   #",
};

class LinePainter {
public:
    LinePainter(std::span<uint8_t> line, int y, const ToneCurve& tone) : line_(line), y_(y), tone_(tone) {}

    void Background() const
    {
        Fill(0, kWidth, y_ % kCell == 0 ? kGridLine : kGrey);
        for (int x = 0; x < kWidth; x += kCell)
            Fill(x, 1, kGridLine);
    }

    void GreyScale() const
    {
        constexpr int kSteps = 14;
        // Step 0 is black and step 13 reaches 255, in jumps of 19 or 20; the row test in the loop
        // condition ends it at once on other rows.
        for (int step = 0; step < kSteps && Crosses(kCell, kCell); ++step)
            Fill(kCell + step * kCell, kCell, step * 255 / (kSteps - 1));
    }

    void Target() const
    {
        constexpr int kCentreY = 220;
        const int rise = y_ - kCentreY;
        bool white = true;
        // Paints discs from the largest inwards, each over the one before, so rings remain. At 50
        // rows from the centre the radii 100, 80 and 60 are drawn, and the first reaches 87 units
        // to each side.
        for (int radius = 100; radius > std::abs(rise); radius -= 20, white = !white) {
            const auto half = static_cast<int>(std::lround(std::sqrt(radius * radius - rise * rise)));
            Fill(kWidth / 2 - half, 2 * half, white ? kWhite : kBlack);
        }
    }

    void Bars() const
    {
        constexpr int kTop = 3 * kCell;
        constexpr std::array kBarWidths = {20, 10, 5, 2, 1};
        if (!Crosses(kTop, kBarWidths.size() * kCell))
            return;
        // Row 215 lies in the third band, (215 - 120) / 40 = 2, whose bars are 5 units wide.
        const int bar = kBarWidths[(y_ - kTop) / kCell];
        Fill(kCell, 4 * kCell, kWhite);
        for (int x = kCell; x < 5 * kCell; x += 2 * bar)
            Fill(x, bar, kBlack);
    }

    void Checkerboard() const
    {
        constexpr int kSquare = kCell / 2;
        for (int column = 0; column < 8 && Crosses(3 * kCell, 5 * kCell); ++column)
            Fill(11 * kCell + column * kSquare, kSquare, (column + y_ / kSquare) % 2 != 0 ? kWhite : kBlack);
    }

    void Name() const
    {
        constexpr int kDot = 8;
        constexpr int kTop = 344;
        if (!Crosses(kTop, kName.size() * kDot))
            return;
        const std::string_view dots = kName[(y_ - kTop) / kDot];
        // Centres the name: 35 dots of 8 units are 280 wide, so it starts at 180.
        int x = (kWidth - static_cast<int>(dots.size()) * kDot) / 2;
        for (const char dot : dots) {
            if (dot == '#')
                Fill(x, kDot, kWhite);
            x += kDot;
        }
    }

    void MovingMark(uint64_t frame) const
    {
        constexpr int kSize = 20;
        constexpr int kTrack = kWidth - 2 * kCell;
        if (!Crosses(430, kSize))
            return;
        Fill(kCell, kTrack, kBlack);
        // The track has 560 / 20 = 28 places, so frame 30 stands at place 2, x = 80, as frame 2
        // does.
        Fill(kCell + static_cast<int>(frame % (kTrack / kSize)) * kSize, kSize, kWhite);
    }

private:
    bool Crosses(int top, int height) const { return y_ >= top && y_ < top + height; }

    void Fill(int left, int width, int reflectance) const
    {
        // Both edges are scaled by the same rule, so adjoining rectangles meet without gap or
        // overlap. On a line narrower than the grid, a rectangle one unit wide can shrink to
        // nothing.
        const std::size_t begin = left * line_.size() / kWidth;
        const std::size_t end = (left + width) * line_.size() / kWidth;
        std::ranges::fill(line_.subspan(begin, end - begin), tone_(reflectance));
    }

    std::span<uint8_t> line_;
    int y_;
    const ToneCurve& tone_;
};

} // namespace

uint8_t ToneCurve::operator()(int reflectance) const
{
    // The cap keeps a bright value from wrapping: at gain 2 and black level 0, a reflectance of
    // 224 gives 448 and is stored as 255.
    return static_cast<uint8_t>(std::min(reflectance * gain + blackLevel, 255.0));
}

void PaintChartLine(std::span<uint8_t> line, uint32_t y, uint32_t height, uint64_t frame,
                    const ToneCurve& tone)
{
    const LinePainter painter(line, static_cast<int>(y * kHeight / height), tone);
    // Comes first because it fills the whole row and would cover the figures.
    painter.Background();
    painter.GreyScale();
    painter.Target();
    painter.Bars();
    painter.Checkerboard();
    painter.Name();
    painter.MovingMark(frame);
}

} // namespace zkvora::sim
