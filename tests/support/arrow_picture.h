// The mouse driver's default graphics cursor as the PC shows it, hot spot at the top-left:
// '#' black, '.' white, ' ' the screen shows through. What the tests expect to see.
#pragma once

constexpr int ArrowRows = 16, ArrowColumns = 11;
inline constexpr const char* DriverArrow[ArrowRows] = {
    "##         ", "#.#        ", "#..#       ", "#...#      ", "#....#     ", "#.....#    ",
    "#......#   ", "#.......#  ", "#........# ", "#.....#####", "#..#..#    ", "#.###..#   ",
    "##  #..#   ", "     #..#  ", "     #..#  ", "      ##   ",
};

// The colour the arrow shows at (Dx, Dy) from its hot spot over a pixel of colour Under.
inline int ArrowOver(int Dx, int Dy, int Under) {
  if (Dx < 0 || Dx >= ArrowColumns || Dy < 0 || Dy >= ArrowRows) return Under;
  const char dot = DriverArrow[Dy][Dx];
  return dot == '#' ? 0 : dot == '.' ? 15 : Under;
}
