// The card scanner's bulk step: the ordinary lines at the start of some
// bytes (whole, ended by CR LF, of at most 255 characters, no marker) are
// only counted, 64 bytes a step. One way of it for each instruction set the
// binaries may meet; the scanner takes the best the processor has.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace cards {

// From `start`, a line start, through the whole 64-byte steps of
// [start, end): adds the ordinary lines to `lines` and gives where the
// first other line, or the unfinished last one, begins.
using LineCount = const char* (*)(const char* start, const char* end, int64_t& lines);

struct LineCounter {
  std::string_view name;
  LineCount count;
};

// The ways this processor can run, the best first; none without SSE2,
// where the scanner takes every line on its own.
std::vector<LineCounter> lineCounters();

}  // namespace cards
