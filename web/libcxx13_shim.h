// SPDX-License-Identifier: MIT
// What Debian's emscripten 3.1.6 lacks of C++20 for the libraries: its
// libc++ 13 has no std::bit_cast, no std::ranges algorithms and no
// floating-point to_chars or from_chars. The web build includes this header
// before every source (cmake/web.cmake), so the libraries stay as they are;
// each piece stands only where the library has no such feature, and covers
// only the calls the libraries make. The digits stay those of the native
// build: musl's printf and strtod, under these, round correctly, as
// to_chars and from_chars must.
#pragma once

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <numbers>
#include <ranges>
#include <string>
#include <system_error>

#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#ifndef __cpp_lib_ranges
namespace quarvelline::libcxx13 {

// comp on the projections of two elements, as the std:: algorithms take it.
template <class Comp, class Proj>
constexpr auto projected_order(Comp& comp, Proj& proj) {
  return [&](const auto& a, const auto& b) {
    return std::invoke(comp, std::invoke(proj, a), std::invoke(proj, b));
  };
}

}  // namespace quarvelline::libcxx13

namespace std::ranges {

template <class R, class Pred, class Proj = std::identity>
constexpr bool any_of(R&& r, Pred pred, Proj proj = {}) {
  for (auto&& x : r)
    if (std::invoke(pred, std::invoke(proj, x))) return true;
  return false;
}

template <class R, class Pred, class Proj = std::identity>
constexpr bool none_of(R&& r, Pred pred, Proj proj = {}) {
  return !ranges::any_of(r, pred, proj);
}

template <class R, class Comp = ranges::less, class Proj = std::identity>
constexpr auto min_element(R&& r, Comp comp = {}, Proj proj = {}) {
  return std::min_element(ranges::begin(r), ranges::end(r),
                          quarvelline::libcxx13::projected_order(comp, proj));
}

template <class R, class Comp = ranges::less, class Proj = std::identity>
constexpr auto max_element(R&& r, Comp comp = {}, Proj proj = {}) {
  return std::max_element(ranges::begin(r), ranges::end(r),
                          quarvelline::libcxx13::projected_order(comp, proj));
}

template <class R, class Comp = ranges::less, class Proj = std::identity>
constexpr auto sort(R&& r, Comp comp = {}, Proj proj = {}) {
  std::sort(ranges::begin(r), ranges::end(r), quarvelline::libcxx13::projected_order(comp, proj));
  return ranges::end(r);
}

template <class R, class Comp = ranges::less, class Proj = std::identity>
auto stable_sort(R&& r, Comp comp = {}, Proj proj = {}) {
  std::stable_sort(ranges::begin(r), ranges::end(r), quarvelline::libcxx13::projected_order(comp, proj));
  return ranges::end(r);
}

template <class R, class T, class Comp = ranges::less, class Proj = std::identity>
constexpr auto upper_bound(R&& r, const T& value, Comp comp = {}, Proj proj = {}) {
  return std::upper_bound(ranges::begin(r), ranges::end(r), value, [&](const T& v, const auto& element) {
    return std::invoke(comp, v, std::invoke(proj, element));
  });
}

}  // namespace std::ranges
#endif

#ifndef __cpp_lib_to_chars
namespace quarvelline::libcxx13 {

// printf's text, whole or refused as too long: to_chars with a precision is
// printf's %.*f, %.*e or %.*g in the C locale.
inline std::to_chars_result printf_chars(char* first, char* last, const char* format, int precision,
                                         double value) {
  const int n = std::snprintf(first, static_cast<std::size_t>(last - first), format, precision, value);
  if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
  return {first + n, std::errc{}};
}

}  // namespace quarvelline::libcxx13

namespace std {

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
  const char* conversion = format == chars_format::fixed        ? "%.*f"
                           : format == chars_format::scientific ? "%.*e"
                                                                : "%.*g";
  return quarvelline::libcxx13::printf_chars(first, last, conversion, precision, value);
}

// The shortest digits that read back as the float, in the shorter of %f's
// and %e's forms (%f's when they tie).
inline to_chars_result to_chars(char* first, char* last, float value) {
  const double x = static_cast<double>(value);
  char scientific[32];
  int digits = 1;
  for (; digits < 9; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, x);
    if (std::strtof(scientific, nullptr) == value) break;
  }
  std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, x);
  const int exponent = static_cast<int>(std::strtol(std::strchr(scientific, 'e') + 1, nullptr, 10));
  char fixed[64];
  std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, digits - 1 - exponent), x);
  const std::string shorter =
      std::string(fixed).size() <= std::string(scientific).size() ? fixed : scientific;
  if (shorter.size() > static_cast<std::size_t>(last - first)) return {last, errc::value_too_large};
  return {std::copy(shorter.begin(), shorter.end(), first), errc{}};
}

// strtod on the longest prefix from_chars reads in the general format: an
// optional minus, digits with an optional point, an optional exponent (no
// leading space, plus sign or hexadecimal), or an infinity or NaN.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  const auto digits = [&] {
    const char* start = p;
    while (p != last && *p >= '0' && *p <= '9') ++p;
    return p != start;
  };
  bool any = digits();
  if (p != last && *p == '.') {
    ++p;
    any = digits() || any;
  }
  if (!any) {
    const std::string rest(p, last);
    const char* start = p;
    for (const char* word : {"infinity", "inf", "nan"})
      if (strncasecmp(rest.c_str(), word, std::strlen(word)) == 0) {
        p += std::strlen(word);
        break;
      }
    if (p == start) return {first, errc::invalid_argument};
  } else if (p != last && (*p == 'e' || *p == 'E')) {
    const char* mantissa_end = p++;
    if (p != last && (*p == '+' || *p == '-')) ++p;
    if (!digits()) p = mantissa_end;
  }
  const std::string text(first, p);
  errno = 0;
  const double x = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE) return {p, errc::result_out_of_range};
  value = x;
  return {p, errc{}};
}

}  // namespace std
#endif
