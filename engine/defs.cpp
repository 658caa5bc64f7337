// Engine definitions: the local date-time clock and the portable 80-bit
// extended-precision encoding of a date-time.
#include "engine/defs.h"

#include <cmath>
#include <ctime>

#include "platform/byte_order.h"

namespace engine {

namespace {
// Days from 30 December 1899 to 1 January 1970.
constexpr double unix_epoch_days = 25569.0;
// The x87 extended bias: 1.0 is stored with exponent 16383 and significand 2^63.
constexpr int extended_bias = 16383;
}  // namespace

double now_days() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  time_t secs = ts.tv_sec;
  long offset = 0;
  // tm_gmtoff shifts the clock to local time; if localtime_r fails the offset stays 0 and
  // universal time is used.
  if (localtime_r(&secs, &local) != nullptr) offset = local.tm_gmtoff;
  double seconds = static_cast<double>(ts.tv_sec + offset) + ts.tv_nsec / 1e9;
  // For example, midnight of 1 January 1970 local time gives 0 / 86400 + 25569 = 25569.0.
  return seconds / 86400.0 + unix_epoch_days;
}

void encode_extended(double d, uint8_t out[10]) {
  uint64_t significand = 0;
  unsigned exponent = 0;
  unsigned sign = std::signbit(d) ? 1u : 0u;
  if (std::isnan(d)) {
    exponent = 0x7fff;
    significand = 0xc000000000000000ull;
  } else if (std::isinf(d)) {
    exponent = 0x7fff;
    significand = 0x8000000000000000ull;
  } else if (d != 0.0) {
    int e = 0;
    double f = std::frexp(std::fabs(d), &e);  // f in [0.5, 1): top bit lands on bit 63
    significand = static_cast<uint64_t>(std::ldexp(f, 64));
    // For d = 1.0, frexp gives f = 0.5 and e = 1, so the significand is 2^63 and the exponent is 1
    // + 16383 - 1 = 16383.
    exponent = static_cast<unsigned>(e + extended_bias - 1);
  }
  platform::write_le64(out, significand);
  platform::write_le16(out + 8, static_cast<uint16_t>(exponent | sign << 15));
}

bool decode_extended(const uint8_t in[10], double* d) {
  const uint64_t significand = platform::read_le64(in);
  const unsigned top = platform::read_le16(in + 8);
  unsigned exponent = top & 0x7fff;
  bool negative = (top & 0x8000) != 0;
  if (exponent == 0x7fff) return false;                         // infinity or NaN
  if (exponent != 0 && (significand >> 63) == 0) return false;  // unnormal
  double value = 0.0;
  if (significand != 0) {
    // Exponent 0 scales like exponent 1. The 63 treats the significand as an integer: 16383 with
    // 2^63 gives 2^63 * 2^-63 = 1.
    int e = (exponent == 0 ? 1 : static_cast<int>(exponent)) - extended_bias - 63;
    value = std::ldexp(static_cast<double>(significand), e);
    // Extended values too large for a double overflow to infinity here and are refused.
    if (std::isinf(value)) return false;
  }
  *d = negative ? -value : value;
  return true;
}

}  // namespace engine
