// BGI-style graphics over one 640 x 480 framebuffer of colour numbers 0..15.
//
// Rectangle convention, used everywhere in the program: a rectangle is given by two
// corners and BOTH corners are included, so Bar(0, 0, 9, 9) fills 10 x 10 pixels.
// Nothing is clipped short of the screen edges; pixels outside the screen are dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

// Drivers, modes and results.
constexpr int16_t Detect = 0;
constexpr int16_t VGA = 9;
constexpr int16_t VGAHi = 2;
constexpr int16_t grOk = 0;
constexpr int16_t grNoInitGraph = -1;
constexpr int16_t grNotDetected = -2;
constexpr int16_t grFileNotFound = -3;
constexpr int16_t grInvalidDriver = -4;
constexpr int16_t grNoLoadMem = -5;
constexpr int16_t grNoScanMem = -6;
constexpr int16_t grNoFloodMem = -7;
constexpr int16_t grFontNotFound = -8;
constexpr int16_t grNoFontMem = -9;
constexpr int16_t grInvalidMode = -10;
constexpr int16_t grError = -11;
constexpr int16_t grIOerror = -12;
constexpr int16_t grInvalidFont = -13;
constexpr int16_t grInvalidFontNum = -14;

// Text.
constexpr int16_t DefaultFont = 0;
constexpr int16_t TriplexFont = 1;
constexpr int16_t SmallFont = 2;
constexpr int16_t SansSerifFont = 3;
constexpr int16_t HorizDir = 0;
constexpr int16_t LeftText = 0;
constexpr int16_t CenterText = 1;
constexpr int16_t RightText = 2;
constexpr int16_t BottomText = 0;
constexpr int16_t TopText = 2;

// Fills, lines, write modes.
constexpr int16_t EmptyFill = 0;
constexpr int16_t SolidFill = 1;
constexpr int16_t SolidLn = 0;
constexpr int16_t NormWidth = 1;
constexpr int16_t ThickWidth = 3;
constexpr int16_t CopyPut = 0;
constexpr int16_t XORPut = 1;

// A screen area by the rectangle convention above: both corners included.
struct Rect {
  int16_t X1, Y1, X2, Y2;
  constexpr bool Contains(int x, int y) const { return X1 <= x && x <= X2 && Y1 <= y && y <= Y2; }
};

struct FillSettingsType {
  int16_t Pattern;
  int16_t Color;
};

struct LineSettingsType {
  int16_t LineStyle;
  uint16_t Pattern;
  int16_t Thickness;
};

struct TextSettingsType {
  int16_t Font;
  int16_t Direction;
  uint16_t CharSize;
  int16_t Horiz;
  int16_t Vert;
};

// The fonts and the driver linked into the program, for the Register calls.
struct BuiltInFont;
struct BuiltInDriver;
extern const BuiltInFont& SansSerifFontProc;
extern const BuiltInFont& SmallFontProc;
extern const BuiltInDriver& VgaDriverProc;

// Result: the font number (>= 0) or a negative error code.
int16_t RegisterBGIfont(const BuiltInFont& font);
// Result: the driver number (>= 0) or a negative error code.
int16_t RegisterBGIdriver(const BuiltInDriver& driver);

// VGA when the backend has a usable display, grNotDetected otherwise; Mode is set to VGAHi.
void DetectGraph(int16_t& GraphDriver, int16_t& GraphMode);
// Opens the display through the backend, clears the screen to 0 and sets the defaults:
// colour 15, solid fill in 15, solid 1-pixel lines, copy mode, default font size 1,
// left/top justification, current position (0, 0). The outcome is left for GraphResult.
void InitGraph(int16_t& GraphDriver, int16_t& GraphMode, std::string_view PathToDriver);
// The result of the last operation that reports one, then grOk again.
int16_t GraphResult();
std::string GraphErrorMsg(int16_t ErrorCode);
void CloseGraph();
int16_t GetGraphMode();
int16_t GetMaxX();
int16_t GetMaxY();

void SetColor(int16_t Color);
int16_t GetColor();
void SetFillStyle(int16_t Pattern, int16_t Color);
void GetFillSettings(FillSettingsType& FillInfo);
void SetLineStyle(int16_t LineStyle, uint16_t Pattern, int16_t Thickness);
void GetLineSettings(LineSettingsType& LineInfo);
void SetWriteMode(int16_t Mode);
// Not a BGI call (BGI has no way to read it back); for checks of the drawing state.
int16_t GetWriteMode();

// Fills in the fill colour; no outline; the write mode does not apply.
void Bar(int x1, int y1, int x2, int y2);
// A Bar with the rectangle's outline over it in the drawing colour (depth 0 draws no 3-D side).
void Bar3D(int x1, int y1, int x2, int y2, uint16_t Depth, bool Top);
// Outlines and lines use the drawing colour, the line style and thickness and the write mode.
// A 3-pixel line widens across its direction (one pixel either side of a 1-pixel line).
void Rectangle(int x1, int y1, int x2, int y2);
void Line(int x1, int y1, int x2, int y2);
void MoveTo(int x, int y);
void LineTo(int x, int y);
int GetX();
int GetY();
void PutPixel(int x, int y, uint16_t Color);
uint16_t GetPixel(int x, int y);

// Bytes an image of the rectangle takes: 6 + 4 * height * ((width + 7) / 8).
uint32_t ImageSize(int x1, int y1, int x2, int y2);
// Captures the rectangle (corners in either order) in the planar block layout: two header
// words width-1 and height-1, then per row planes 3..0, leftmost pixel in bit 7; the two
// bytes after the pixel data are left as they were.
void GetImage(int x1, int y1, int x2, int y2, void* BitMap);
// Puts a captured block with its top-left pixel at (x, y); only CopyPut and XORPut exist.
void PutImage(int x, int y, const void* BitMap, int16_t BitBlt);

void SetTextStyle(int16_t Font, int16_t Direction, uint16_t CharSize);
void SetTextJustify(int16_t Horiz, int16_t Vert);
void GetTextSettings(TextSettingsType& TextInfo);
// Only the glyph pixels are drawn, in the drawing colour.
void OutTextXY(int x, int y, std::string_view TextString);
// Draws at the current position and, when left-justified, moves it right by the text's width.
void OutText(std::string_view TextString);
uint16_t TextWidth(std::string_view TextString);
uint16_t TextHeight(std::string_view TextString);

// The same calls for a named area.
inline void Bar(const Rect& r) { Bar(r.X1, r.Y1, r.X2, r.Y2); }
inline void Bar3D(const Rect& r, uint16_t Depth, bool Top) { Bar3D(r.X1, r.Y1, r.X2, r.Y2, Depth, Top); }
inline void Rectangle(const Rect& r) { Rectangle(r.X1, r.Y1, r.X2, r.Y2); }
inline uint32_t ImageSize(const Rect& r) { return ImageSize(r.X1, r.Y1, r.X2, r.Y2); }
inline void GetImage(const Rect& r, void* BitMap) { GetImage(r.X1, r.Y1, r.X2, r.Y2, BitMap); }

// For the backends: the framebuffer (row-major, 640 x 480 colour numbers) and a counter that
// changes when, and only when, its pixels differ from what they were when it was last read.
const uint8_t* FrameBuffer();
uint64_t FrameVersion();
bool GraphicsActive();

}  // namespace platform
