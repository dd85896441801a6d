// Small parsers behind ParseConfig. Each returns an empty string on success
// or what is wrong with the text ("is out of range", ...).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/config.h"

namespace machine {

std::string ParseUnsigned(std::string_view text, uint64_t lo, uint64_t hi, uint64_t& out);
// A decimal number with at most `decimals` digits after the point, returned
// scaled by 10^decimals.
std::string ParseFixed(std::string_view text, int decimals, uint64_t& scaled);
// ORDER:ROW, or ORDER alone when allow_order_only.
std::string ParsePosition(std::string_view text, bool allow_order_only, uint16_t& order,
                          uint16_t& row);
// "12.5s" or "73:0".
std::string ParseMoment(std::string_view text, Moment& out);
std::vector<std::string_view> SplitList(std::string_view text);

}  // namespace machine
