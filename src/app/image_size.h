#pragma once

namespace ls::app {

// The size a chart is saved at, chosen in its save dialog: the width and
// height it takes on a page and, for a bitmap, its resolution. The default
// fits a page of text; vector files keep the width and height, bitmaps have
// as many pixels as the resolution gives them.
struct ImageSize {
    double widthCm = 16.0;
    double heightCm = 10.0;
    int dpi = 300;
    friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

} // namespace ls::app
