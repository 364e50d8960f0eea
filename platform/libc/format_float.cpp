// The floating-point conversions of the DOS build's formatter, digit for digit as the host C
// library prints them: the digits are those of the exact binary value a double holds, rounded
// to the nearest at the last digit printed, a tie to the even digit. The big numbers are held
// in 16-bit limbs and worked with 32-bit arithmetic, so that no 64-bit division is needed.
#include <stdint.h>
#include <string.h>

#include "platform/libc/format_sink.h"

namespace dos_format {
namespace {

constexpr int kIntegerLimbs = 66;    // 53 + 971 bits of the largest double, shifted in whole limbs
constexpr int kIntegerChunks = 78;   // its 309 digits, four to a chunk
constexpr int kFractionLimbs = 68;   // the 1074 fraction bits of the smallest

// A double's value as m x 2^e: m in four 16-bit limbs, lowest first, below 2^53.
struct Binary {
  uint16_t m[4];
  int e;

  // Bits from .. from + 15 of m, 0 where they lie outside it.
  uint16_t bits(int from) const {
    int word = from >> 4;  // rounds down, also below 0
    uint32_t low = word >= 0 && word < 4 ? m[word] : 0;
    uint32_t high = word + 1 >= 0 && word + 1 < 4 ? m[word + 1] : 0;
    return static_cast<uint16_t>((high << 16 | low) >> (from & 15));
  }
};

// The decimal digits of m x 2^e, one after the other from the first digit of the integer part,
// or from the first fraction digit when the integer part is 0. The integer part is kept in base
// 10,000 chunks; the fraction as a binary fraction of 16-bit limbs that gives up its next digit
// when multiplied by ten.
class DecimalDigits {
 public:
  // Back to the first digit of v.
  void start(const Binary& v) {
    read_ = 0;
    held_ = -1;
    // The integer part, m shifted into 16-bit limbs, then divided down by 10,000.
    uint16_t limbs[kIntegerLimbs];
    int n = v.e >= 0 ? v.e / 16 + 5 : 4;
    for (int k = 0; k < n; ++k) limbs[k] = v.bits(16 * k - v.e);
    while (n > 0 && limbs[n - 1] == 0) --n;
    chunks_ = 0;
    while (n > 0) {
      uint32_t rest = 0;
      for (int i = n - 1; i >= 0; --i) {
        uint32_t part = rest << 16 | limbs[i];  // below 10,000 x 65,536
        limbs[i] = static_cast<uint16_t>(part / 10000);
        rest = part % 10000;
      }
      chunk_[chunks_++] = static_cast<uint16_t>(rest);
      while (n > 0 && limbs[n - 1] == 0) --n;
    }
    integer_digits_ = 0;
    if (chunks_ > 0) {
      integer_digits_ = 4 * (chunks_ - 1);
      for (uint16_t top = chunk_[chunks_ - 1]; top != 0; top = static_cast<uint16_t>(top / 10)) ++integer_digits_;
    }

    // The fraction, m's bits below the point, over 2^(16 x limbs): shifted up to a whole limb.
    fraction_limbs_ = 0;
    if (v.e < 0) {
      fraction_limbs_ = (-v.e + 15) / 16;
      int pad = 16 * fraction_limbs_ + v.e;
      for (int k = 0; k < fraction_limbs_; ++k) fraction_[k] = v.bits(16 * k - pad);
    }
    low_ = 0;
    skip_zero_limbs();
  }

  int integer_digits() const { return integer_digits_; }

  int next() {
    int d;
    if (held_ >= 0) {
      d = held_;
      held_ = -1;
    } else if (read_ < integer_digits_) {
      d = integer_digit(read_);
    } else {
      uint32_t carry = 0;
      for (int i = low_; i < fraction_limbs_; ++i) {
        uint32_t t = fraction_[i] * 10u + carry;
        fraction_[i] = static_cast<uint16_t>(t);
        carry = t >> 16;
      }
      skip_zero_limbs();
      d = static_cast<int>(carry);
    }
    ++read_;
    return d;
  }

  // True when every digit after those read is 0.
  bool rest_zero() const {
    if (held_ > 0) return false;
    for (int i = read_; i < integer_digits_; ++i)
      if (integer_digit(i) != 0) return false;
    return low_ == fraction_limbs_;
  }

  // Reads the zeros before the first digit that is not (there must be one), which next() then
  // gives; returns how many there were.
  int skip_zeros() {
    int zeros = 0;
    int d;
    while ((d = next()) == 0) ++zeros;
    held_ = d;
    --read_;
    return zeros;
  }

 private:
  int integer_digit(int i) const {  // the i-th from the left
    int r = integer_digits_ - 1 - i;
    uint16_t c = chunk_[r / 4];
    for (int k = r % 4; k > 0; --k) c = static_cast<uint16_t>(c / 10);
    return c % 10;
  }
  void skip_zero_limbs() {
    while (low_ < fraction_limbs_ && fraction_[low_] == 0) ++low_;
  }

  uint16_t chunk_[kIntegerChunks];
  int chunks_;
  int integer_digits_;
  uint16_t fraction_[kFractionLimbs];
  int fraction_limbs_;
  int low_;   // fraction limbs below it are 0
  int read_;  // digits given so far
  int held_;  // a digit read ahead, or -1
};

// What rounding n digits read from a stream does to them.
struct Rounding {
  bool up;
  bool carry_out;    // rounded up from all nines: every digit becomes 0 and a 1 comes before them
  int last_non9;     // the digit that takes the carry
  int last_nonzero;  // among the rounded digits; -1: none
};

Rounding round_at(DecimalDigits& s, int n) {
  Rounding r = {false, false, -1, -1};
  int last = 0;  // with no digit at all, the 0 printed before the point
  for (int i = 0; i < n; ++i) {
    int d = s.next();
    if (d != 9) r.last_non9 = i;
    if (d != 0) r.last_nonzero = i;
    last = d;
  }
  int next = s.next();
  r.up = next > 5 || (next == 5 && (!s.rest_zero() || (last & 1) != 0));
  if (r.up) {
    r.carry_out = r.last_non9 < 0;
    r.last_nonzero = r.last_non9;
  }
  return r;
}

// The digits of a second reading of the same stream, as the rounding left them.
class RoundedDigits {
 public:
  RoundedDigits(DecimalDigits& s, const Rounding& r) : s_(s), r_(r) {}
  char next() {
    int d = s_.next();
    int k = i_++;
    if (r_.up && k >= r_.last_non9) d = k == r_.last_non9 ? d + 1 : 0;
    return static_cast<char>('0' + d);
  }

 private:
  DecimalDigits& s_;
  const Rounding& r_;
  int i_ = 0;
};

// Padding before and after a number of `body` characters and its sign; returns the padding
// still to come after it.
int begin_field(Sink& out, const Conversion& conv, char sign, int body, bool zeros_allowed) {
  int pad = conv.width - body - (sign != 0 ? 1 : 0);
  if (pad < 0) pad = 0;
  bool zero_pad = zeros_allowed && conv.zero && !conv.left;
  if (!conv.left && !zero_pad) out.repeat(' ', pad);
  if (sign != 0) out.put(sign);
  if (zero_pad) out.repeat('0', pad);
  return conv.left ? pad : 0;
}

// One reading of the digits: how many go before the point, and what rounding to `precision`
// digits after it does. Scientific: one digit before the point, after the zeros that lead a
// value below 1, and x the exponent that the rounded value shows.
struct Plan {
  bool scientific;
  int lead;   // digits of the stream before the point (0: a 0 is printed)
  int zeros;  // leading zeros skipped
  int x;
  Rounding r;
};

Plan plan(DecimalDigits& s, const Binary& v, bool scientific, int precision) {
  s.start(v);
  Plan p;
  p.scientific = scientific;
  const int k = s.integer_digits();
  const bool zero = s.rest_zero();
  p.zeros = scientific && !zero && k == 0 ? s.skip_zeros() : 0;
  p.x = zero ? 0 : k > 0 ? k - 1 : -(p.zeros + 1);
  p.lead = scientific ? 1 : k;
  p.r = round_at(s, p.lead + precision);
  if (p.r.carry_out) ++p.x;
  return p;
}

void put_digits(Sink& out, const Conversion& conv, char sign, DecimalDigits& s, const Binary& v, const Plan& p, int precision,
                bool strip, bool upper) {
  int fraction = precision;
  if (strip) fraction = p.r.last_nonzero < p.lead ? 0 : p.r.last_nonzero - p.lead + 1;
  const bool point = fraction > 0 || conv.alternate;
  // Rounded up from all nines, the digits gain a 1 before them: one more digit before the point
  // in the fixed form, the same digits with the next exponent in the scientific one.
  const bool one = p.r.carry_out;
  int whole = p.lead == 0 ? 1 : p.lead + (one && !p.scientific ? 1 : 0);
  const int magnitude = p.x < 0 ? -p.x : p.x;
  const int exponent_digits = magnitude >= 100 ? 3 : 2;
  int after = begin_field(out, conv, sign, whole + (point ? 1 : 0) + fraction + (p.scientific ? 2 + exponent_digits : 0), true);

  s.start(v);
  if (p.zeros > 0) s.skip_zeros();
  RoundedDigits d(s, p.r);
  if (p.lead == 0 || one) out.put(one ? '1' : '0');
  for (int i = p.scientific && one ? 1 : 0; i < p.lead; ++i) out.put(d.next());
  if (p.scientific && one) d.next();
  if (point) out.put('.');
  for (int i = 0; i < fraction; ++i) out.put(d.next());
  if (p.scientific) {
    out.put(upper ? 'E' : 'e');
    out.put(p.x < 0 ? '-' : '+');
    if (exponent_digits == 3) out.put(static_cast<char>('0' + magnitude / 100));
    out.put(static_cast<char>('0' + magnitude / 10 % 10));
    out.put(static_cast<char>('0' + magnitude % 10));
  }
  out.repeat(' ', after);
}

}  // namespace

void put_float(Sink& out, const Conversion& conv, double value, char conversion) {
  uint16_t w[4];  // the double's bits, lowest limb first
  memcpy(w, &value, sizeof w);
  const bool upper = conversion == 'F' || conversion == 'E' || conversion == 'G';
  const char sign = (w[3] & 0x8000) != 0 ? '-' : conv.plus ? '+' : conv.space ? ' ' : 0;
  const int biased = (w[3] >> 4) & 0x7FF;
  Binary v = {{w[0], w[1], w[2], static_cast<uint16_t>(w[3] & 0x000F)}, -1074};  // subnormal: no hidden bit

  if (biased == 0x7FF) {  // infinities and NaNs: no zeros to pad with
    const bool nan = (v.m[0] | v.m[1] | v.m[2] | v.m[3]) != 0;
    const char* text = nan ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
    int after = begin_field(out, conv, sign, 3, false);
    for (int i = 0; i < 3; ++i) out.put(text[i]);
    out.repeat(' ', after);
    return;
  }
  if (biased != 0) {
    v.m[3] = static_cast<uint16_t>(v.m[3] | 0x0010);
    v.e = biased - 1075;
  }

  DecimalDigits digits;  // read twice: to round, then to print
  int precision = conv.precision < 0 ? 6 : conv.precision;
  bool scientific = (conversion | 0x20) == 'e';
  bool strip = false;
  Plan p;
  if ((conversion | 0x20) == 'g') {
    // Fixed when the exponent the scientific form would show lies from -4 to below the
    // precision, then without its trailing zeros unless '#'.
    if (precision == 0) precision = 1;
    p = plan(digits, v, true, precision - 1);
    scientific = !(precision > p.x && p.x >= -4);
    precision = scientific ? precision - 1 : precision - 1 - p.x;
    strip = !conv.alternate;
  }
  if (!scientific || (conversion | 0x20) != 'g') p = plan(digits, v, scientific, precision);
  put_digits(out, conv, sign, digits, v, p, precision, strip, upper);
}

}  // namespace dos_format
