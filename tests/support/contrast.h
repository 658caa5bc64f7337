// Contrast of colours as WCAG 2.x measures it: the relative luminance of an
// sRGB colour and the contrast ratio of two, from 1:1 to 21:1. For the tests
// of the shipped colours and of what the window shows.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace contrast {

// The relative luminance of a colour 0xRRGGBB (0 black ... 1 white).
inline double luminance(std::uint32_t rgb) {
  const double weights[3] = {0.2126, 0.7152, 0.0722};
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    const double v = static_cast<double>((rgb >> (16 - 8 * i)) & 0xFF) / 255.0;
    sum += weights[i] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
  }
  return sum;
}

// The contrast ratio of two colours, the lighter's over the darker's.
inline double ratio(std::uint32_t a, std::uint32_t b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace contrast
