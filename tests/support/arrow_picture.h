// The mouse driver's default graphics cursor as the PC shows it, hot spot at the top-left:
// '#' black, '.' white, ' ' the screen shows through. What the tests expect to see.
#pragma once

constexpr int ArrowRows = 16, ArrowColumns = 11;
inline constexpr const char* DriverArrow[ArrowRows] = {
    "##         ", "#.#        ", "#..#       ", "#...#      ", "#....#     ", "#.....#    ",
    "#......#   ", "#.......#  ", "#........# ", "#.....#####", "#..#..#    ", "#.###..#   ",
    "##  #..#   ", "     #..#  ", "     #..#  ", "      ##   ",
};

// The colour the arrow shows at (dx, dy) from its hot spot over a pixel of colour under.
inline int ArrowOver(int dx, int dy, int under) {
  if (dx < 0 || dx >= ArrowColumns || dy < 0 || dy >= ArrowRows) return under;
  const char dot = DriverArrow[dy][dx];
  return dot == '#' ? 0 : dot == '.' ? 15 : under;
}
