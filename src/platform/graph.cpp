// The graphics mode, its settings, bars and single pixels. Lines and outlines are in
// graph_lines.cpp, image blocks in graph_image.cpp, text in graph_text.cpp.
#include "platform/graph.h"

#include <algorithm>
#include <cstring>

#include "platform/backend.h"
#include "platform/graph_internal.h"

namespace platform {

using graph_detail::Graph;
using graph_detail::Touch;

namespace graph_detail {

GraphState Graph;

namespace {
int64_t Size(const Box& b) { return b.Empty() ? 0 : int64_t(b.X2 - b.X1 + 1) * (b.Y2 - b.Y1 + 1); }
Box Around(const Box& a, const Box& b) {
  return {std::min(a.X1, b.X1), std::min(a.Y1, b.Y1), std::max(a.X2, b.X2), std::max(a.Y2, b.Y2)};
}
}  // namespace

// A box joins the one it costs least to join when that costs little more than the two apart, or
// when there is no room for it.
void DrawnAreas::Add(Box b) {
  if (b.Empty()) return;
  int best = -1;
  int64_t bestWaste = 0;
  for (int i = 0; i < Count; ++i) {
    const int64_t waste = Size(Around(Boxes[i], b)) - Size(Boxes[i]) - Size(b);
    if (best < 0 || waste < bestWaste) best = i, bestWaste = waste;
  }
  constexpr int64_t littleMore = 64;
  if (best >= 0 && (bestWaste <= littleMore || Count == MaxBoxes)) {
    Boxes[best] = Around(Boxes[best], b);
  } else {
    Boxes[Count++] = b;
  }
}

}  // namespace graph_detail

namespace {

// The pixels as they were when the backends last asked for the frame's version, and that version.
uint8_t Looked[ScreenHeight][ScreenWidth];
uint64_t LookedAtCall = 0;  // Graph.Version then
uint64_t PixelVersion = 0;
bool NewFrame = false;  // a new graphics mode: a change whatever the pixels

}  // namespace

struct BuiltInDriver {
  int16_t Number;
};

namespace {
const BuiltInDriver VgaDriver{VGA};
}  // namespace

const BuiltInDriver& VgaDriverProc = VgaDriver;

int16_t RegisterBGIdriver(const BuiltInDriver& driver) { return driver.Number; }

void DetectGraph(int16_t& GraphDriver, int16_t& GraphMode) {
  GraphDriver = backend::VideoPresent() ? VGA : grNotDetected;
  GraphMode = VGAHi;
  if (GraphDriver < 0) Graph.Result = grNotDetected;
}

namespace {

int16_t OpenVga(int16_t& graphDriver, int16_t& graphMode) {
  if (graphDriver == Detect) {
    DetectGraph(graphDriver, graphMode);
    if (graphDriver < 0) return grNotDetected;
  }
  if (graphDriver != VGA) return grInvalidDriver;
  if (graphMode != VGAHi) return grInvalidMode;
  const int16_t opened = backend::OpenGraphics();
  return opened;  // whatever the display reports, as it reports it
}

}  // namespace

void InitGraph(int16_t& GraphDriver, int16_t& GraphMode, std::string_view) {
  const int16_t result = OpenVga(GraphDriver, GraphMode);
  Graph.Result = result;
  if (result != grOk) {
    // As the old library did: the driver variable carries the error as well.
    GraphDriver = result;
    return;
  }
  std::memset(Graph.Pixels, 0, sizeof Graph.Pixels);
  Graph.Now = graph_detail::Settings{};
  Graph.Active = true;
  NewFrame = true;
  Touch(0, 0, ScreenWidth - 1, ScreenHeight - 1);
}

int16_t GraphResult() {
  const int16_t result = Graph.Result;
  Graph.Result = grOk;
  return result;
}

std::string GraphErrorMsg(int16_t ErrorCode) {
  switch (ErrorCode) {
    case grOk:
      return "No error";
    case grNoInitGraph:
      return "(BGI) graphics not installed (use InitGraph)";
    case grNotDetected:
      return "Graphics hardware not detected";
    case grFileNotFound:
      return "Device driver file not found";
    case grInvalidDriver:
      return "Invalid device driver file";
    case grNoLoadMem:
      return "Not enough memory to load driver";
    case grNoScanMem:
      return "Out of memory in scan fill";
    case grNoFloodMem:
      return "Out of memory in flood fill";
    case grFontNotFound:
      return "Font file not found";
    case grNoFontMem:
      return "Not enough memory to load font";
    case grInvalidMode:
      return "Invalid graphics mode for selected driver";
    case grIOerror:
      return "Graphics I/O error";
    case grInvalidFont:
      return "Invalid font file";
    case grInvalidFontNum:
      return "Invalid font number";
    default:
      return "Graphics error";
  }
}

void CloseGraph() {
  if (!Graph.Active) return;
  backend::CloseGraphics();
  Graph.Active = false;
}

int16_t GetGraphMode() { return VGAHi; }
int16_t GetMaxX() { return ScreenWidth - 1; }
int16_t GetMaxY() { return ScreenHeight - 1; }

void SetColor(int16_t Color) { Graph.Now.Color = uint8_t(Color & 15); }
int16_t GetColor() { return Graph.Now.Color; }

void SetFillStyle(int16_t Pattern, int16_t Color) { Graph.Now.Fill = {Pattern, int16_t(Color & 15)}; }
void GetFillSettings(FillSettingsType& FillInfo) { FillInfo = Graph.Now.Fill; }

void SetLineStyle(int16_t LineStyle, uint16_t Pattern, int16_t Thickness) {
  if (Thickness != NormWidth && Thickness != ThickWidth) {
    Graph.Result = grError;
    return;
  }
  Graph.Now.LineStyle = LineStyle;
  Graph.Now.LinePattern = Pattern;
  Graph.Now.Thickness = Thickness;
}

void GetLineSettings(LineSettingsType& LineInfo) {
  LineInfo = {Graph.Now.LineStyle, Graph.Now.LinePattern, Graph.Now.Thickness};
}

void SetWriteMode(int16_t Mode) { Graph.Now.WriteMode = Mode == XORPut ? XORPut : CopyPut; }
int16_t GetWriteMode() { return Graph.Now.WriteMode; }

// Every pattern but the empty one fills solid; the empty fill paints the background colour.
void Bar(int x1, int y1, int x2, int y2) {
  const uint8_t colour = Graph.Now.Fill.Pattern == EmptyFill ? 0 : uint8_t(Graph.Now.Fill.Color);
  const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), ScreenWidth - 1);
  const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), ScreenHeight - 1);
  Touch(left, top, right, bottom);
  if (left > right) return;
  const size_t width = size_t(right - left + 1);
  if (width < 8 || width > 16) {
    for (int y = top; y <= bottom; ++y) std::memset(&Graph.Pixels[y][left], colour, width);
    return;
  }
  // Grid cells are 9 pixels wide and painted in tight loops: two overlapping 8-byte stores a
  // row beat the string instruction a short memset becomes.
  const uint64_t eight = colour * 0x0101010101010101ull;
  for (int y = top; y <= bottom; ++y) {
    std::memcpy(&Graph.Pixels[y][left], &eight, 8);
    std::memcpy(&Graph.Pixels[y][left + width - 8], &eight, 8);
  }
}

// The write mode is for lines only; a pixel is always copied.
void PutPixel(int x, int y, uint16_t Color) {
  Touch(x, y, x, y);
  if (graph_detail::OnScreen(x, y)) Graph.Pixels[y][x] = uint8_t(Color & 15);
}

uint16_t GetPixel(int x, int y) { return graph_detail::OnScreen(x, y) ? Graph.Pixels[y][x] : 0; }

const uint8_t* FrameBuffer() { return &Graph.Pixels[0][0]; }
// Compares only where something was drawn since the last call: a program that paints the same
// cell again and again, or draws a rubber band and takes it off again, has not changed its frame.
uint64_t FrameVersion() {
  if (Graph.Version == LookedAtCall) return PixelVersion;
  bool changed = NewFrame;
  for (const graph_detail::Box& b : Graph.Drawn.All()) {
    const size_t width = size_t(b.X2 - b.X1 + 1);
    for (int y = b.Y1; y <= b.Y2; ++y) {
      if (std::memcmp(&Looked[y][b.X1], &Graph.Pixels[y][b.X1], width) == 0) continue;
      std::memcpy(&Looked[y][b.X1], &Graph.Pixels[y][b.X1], width);
      changed = true;
    }
  }
  Graph.Drawn.Clear();
  LookedAtCall = Graph.Version;
  NewFrame = false;
  if (changed) ++PixelVersion;
  return PixelVersion;
}
bool GraphicsActive() { return Graph.Active; }

}  // namespace platform
