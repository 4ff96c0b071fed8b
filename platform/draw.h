// DrawEngine: the GW-BASIC DRAW macro language on a Raster.
//
// Contract for the graphics screen that owns it:
// - Call modeSelected() after every successful selection of a graphics mode
//   (the Raster already cleared to that mode's size): the current point goes
//   to the screen centre and the colour to the mode's highest colour number.
//   Angle and scale are not touched: 0 and 4 hold from construction on.
// - draw() runs one DRAW string on the raster of the mode last selected and
//   keeps the state (point, angle, scale, colour) for the next call.
//   It returns false for an illegal function call: an unknown command, a
//   number missing where one is required, a number out of range, or no
//   graphics mode selected yet. Commands before the faulty one stay drawn
//   and their effect on the state is kept, as on the PC.
// - Lines are clipped to the raster: a point may wander off the screen.
// - state() tells the pen and how the last draw() ended: where it failed,
//   and a B or N left waiting for a move.
//
// Commands: U D L R E F G H [n] (n defaults to 1), M x,y (relative with a
// sign before x), the prefixes B (move without drawing) and N (return to
// the start afterwards), each holding until the next move of the same
// string; TA n (-360..360 degrees, counterclockwise), A n (0..3 quarter
// turns), S n (1..255, a unit is n/4 pixels), C n (a colour of the mode),
// P fill,boundary (paint from the current point). Letters in either case;
// blanks, "," and ";" between commands are skipped.
//
// Where the rules above leave it open, as GW-BASIC does:
// - blanks between the digits of a number are skipped ("R1 0" is R10);
//   after a sign, or between T and A, a blank is an error;
// - TA, A and C with their number left out before ";" take 0 ("TA;");
// - P takes colours 0..9999, any past the mode's being its highest; the
//   fill stops at the boundary colour and at pixels already of the fill
//   colour (a start on one paints nothing); a fill that starts (on the
//   screen, not on the boundary) makes the fill colour the drawing colour.
// X (run a string variable) and "=var;" in place of a number need BASIC's
// variables, which this toolkit has none of: both are an illegal function
// call.
//
// Geometry: a move (dx, dy) under an angle a other than 0 becomes
// dx*cos a + dy*sin a / r across and dy*cos a - dx*sin a * r down (r the
// mode's aspect factor), each rounded to whole units; then the scale turns
// units into pixels. The point is kept in quarter pixels, so scaled moves
// add up exactly (three sides of 37.5 pixels close a triangle) and the
// pixel that a line starts or ends at is the point rounded half up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/raster.h"

namespace pc {

// The pen as the next DRAW call finds it, and how the last call ended: what
// a program shows to someone trying DRAW strings out.
struct DrawState {
  static constexpr size_t kRanToEnd = static_cast<size_t>(-1);

  int x = 0, y = 0;  // the current point, whole pixels
  int angle = 0;     // degrees
  int scale = 4;
  int color = 0;
  // B or N given in the last string with no move after it to take it. The
  // next string does not inherit it: GW-BASIC drops it at the string's end.
  bool blank = false, comeBack = false;
  // Where the last string stopped on an illegal function call: the offset of
  // the command that failed (its letter). kRanToEnd when it ran to its end.
  size_t failedAt = kRanToEnd;
  friend bool operator==(const DrawState&, const DrawState&) = default;
};

class DrawEngine {
 public:
  struct Point {
    int x = 0, y = 0;
    friend bool operator==(Point, Point) = default;
  };

  void modeSelected(const ModeInfo& mode);
  // Runs `commands` on `raster`, which must have the size of the mode last
  // selected. False: illegal function call (see above).
  bool draw(std::string_view commands, Raster& raster);

  // The current point in whole pixels.
  Point point() const;
  int angle() const { return angle_; }
  int scale() const { return scale_; }
  int color() const { return color_; }
  const ModeInfo& mode() const { return mode_; }
  DrawState state() const;

 private:
  class Run;

  ModeInfo mode_{};
  bool haveMode_ = false;
  int64_t qx_ = 0, qy_ = 0;  // current point, quarter pixels
  int angle_ = 0;            // degrees
  int scale_ = 4;
  int color_ = 0;
  // How the last draw() ended.
  bool pendingBlank_ = false, pendingComeBack_ = false;
  size_t failedAt_ = DrawState::kRanToEnd;
};

}  // namespace pc
