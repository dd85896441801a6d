// Parsers of the configuration's value forms: plain digits only, no signs,
// no spaces, so that a typing error is reported rather than half-read.
#include "machine/config_parse.h"

namespace machine {
namespace {

// Turns the text of a value into numbers, song positions, moments and list items. ParseMoment
// builds on ParseFixed and ParsePosition, and number parsing rests on one check that the text is
// all digits and not empty. The Parse functions return an empty string or the reason for refusal,
// and write their results only on success, so a caller's starting values survive a failure.
bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return true;
}

constexpr int64_t kNsPerSecond = 1'000'000'000;
// A moment beyond a million seconds (11 days) of virtual time is a mistake.
constexpr uint64_t kMaxMomentSeconds = 1'000'000;

}  // namespace

std::string ParseUnsigned(std::string_view text, uint64_t lo, uint64_t hi, uint64_t& out) {
  if (!AllDigits(text)) return "is not a whole number";
  // Twelve digits fit easily in 64 bits, so the sum below cannot wrap. Leading zeros count towards
  // the twelve.
  if (text.size() > 12) return "is out of range";
  uint64_t v = 0;
  for (char ch : text) v = v * 10 + uint64_t(ch - '0');
  if (v < lo || v > hi) return "is out of range";
  out = v;
  return "";
}

std::string ParseFixed(std::string_view text, int decimals, uint64_t& scaled) {
  const size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string_view frac = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  if (!AllDigits(whole) || (dot != std::string_view::npos && !AllDigits(frac)))
    return "is not a number";
  if (frac.size() > size_t(decimals)) return "has too many decimals";
  if (whole.size() > 9) return "is out of range";
  uint64_t v = 0;
  for (char ch : whole) v = v * 10 + uint64_t(ch - '0');
  // Missing decimals count as zeros: "1.5" with 3 decimals goes 1, 15, 150, 1500. Nine whole
  // digits and the 9 decimals ParseMoment asks for stay below 10^18.
  for (int i = 0; i < decimals; ++i)
    v = v * 10 + (size_t(i) < frac.size() ? uint64_t(frac[size_t(i)] - '0') : 0);
  scaled = v;
  return "";
}

std::string ParsePosition(std::string_view text, bool allow_order_only, uint16_t& order,
                          uint16_t& row) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos && !allow_order_only) return "is not ORDER:ROW";
  uint64_t o = 0, r = 0;
  // Without a colon substr takes the whole text and the row stays 0, so "35" is 35:0. "35:" fails
  // on its empty row.
  std::string why = ParseUnsigned(text.substr(0, colon), 0, 255, o);
  if (why.empty() && colon != std::string_view::npos)
    why = ParseUnsigned(text.substr(colon + 1), 0, 63, r);
  if (!why.empty()) return "is not a song position";
  order = uint16_t(o);
  row = uint16_t(r);
  return "";
}

std::string ParseMoment(std::string_view text, Moment& out) {
  // The last letter alone decides the form: "2.5s" becomes 2500000000 ns.
  if (!text.empty() && text.back() == 's') {
    uint64_t ns = 0;
    std::string why = ParseFixed(text.substr(0, text.size() - 1), 9, ns);
    if (!why.empty()) return "has a time that " + why;
    if (ns > kMaxMomentSeconds * kNsPerSecond) return "has a time out of range";
    out = Moment{false, int64_t(ns), 0, 0};
    return "";
  }
  Moment m{true, 0, 0, 0};
  std::string why = ParsePosition(text, false, m.order, m.row);
  if (!why.empty()) return "has a moment that is neither SECONDSs nor ORDER:ROW";
  out = m;
  return "";
}

// The items are views into text, which must outlive them. Empty items are kept, so "2s," gives
// "2s" and "", and the item's parser can refuse the stray comma.
std::vector<std::string_view> SplitList(std::string_view text) {
  std::vector<std::string_view> items;
  size_t from = 0;
  for (;;) {
    const size_t comma = text.find(',', from);
    items.push_back(text.substr(from, comma == std::string_view::npos ? comma : comma - from));
    if (comma == std::string_view::npos) return items;
    from = comma + 1;
  }
}

}  // namespace machine
