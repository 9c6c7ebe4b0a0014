// The icon store and the icon data file: loading (short, damaged, read-only and missing files),
// saving (and never losing the old file to a failed save), and the slot operations on the screen.
#include "store/iconstore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "child.h"
#include "platform/dos/dos.h"
#include "platform/graph.h"
#include "platform/headless/backend_headless.h"
#include "scratch.h"
#include "sets.h"

namespace {

// Exercises the 32 icon slots, their count and the file that holds both. The usual path is to put
// a set on disk with Write, bring it in through LoadIconFile, act on the slots, and compare
// StoreBytes, the store laid out as a file, with the expected bytes. Pictures reach a slot by way
// of the screen: ShowInPreview draws a block at the preview position and AppendSlot or ReplaceSlot
// captures it from there. The slots and their count persist between calls, so the order of loads
// within a test matters.
constexpr int PreviewX = 366, PreviewY = 362;

// A fresh graphics screen, 32 freshly taken slots filled the way start-up fills them, and a
// scratch directory as the current directory (in memory where the host has it, since every
// save is flushed to the disk).
class StoreTest : public ::testing::Test {
 protected:
  // The order matters: StartLikeTheProgram captures from the screen, so graphics must be up and
  // the slots taken before it runs. HeapBefore is read ahead of AllocateSlots so that TearDown can
  // tell whether FreeSlots gave everything back.
  void SetUp() override {
    Previous = std::filesystem::current_path();
    ASSERT_TRUE(Scratch.Made());
    Root = Scratch.Path;
    std::filesystem::current_path(Root);
    platform::headless::Start({}, {});
    int16_t driver = platform::VGA, mode = platform::VGAHi;
    platform::InitGraph(driver, mode, "");
    ASSERT_EQ(platform::GraphResult(), platform::grOk);
    HeapBefore = platform::HeapInUse();
    AllocateSlots();
    StartLikeTheProgram();
  }

  // FreeSlots has to come before the heap comparison. The old current directory is restored here
  // because Scratch is destroyed only after TearDown returns.
  void TearDown() override {
    FreeSlots();
    EXPECT_EQ(platform::HeapInUse(), HeapBefore) << "the slots are given back";
    std::filesystem::current_path(Previous);
  }

  // A white preview captured into every slot, then no slot in use.
  static void StartLikeTheProgram() {
    platform::SetFillStyle(platform::SolidFill, 15);
    platform::Bar(PreviewX, PreviewY, PreviewX + 31, PreviewY + 31);
    // Going up from slot 1 means no slot lies beyond the next free one, which AppendSlot would
    // refuse. The appends raise the count, and SetSlotCount(0) then clears it while the white
    // pictures stay.
    for (int16_t slot = 1; slot <= MaxSlots; ++slot) AppendSlot(slot, PreviewX, PreviewY);
    SetSlotCount(0);
  }

  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next call opens it. An existing file is emptied first.
  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // A missing file and an empty one both come back as an empty string, so this alone cannot tell
  // them apart.
  static std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // The count is byte 0 and the 32 blocks follow in slot order, 1 + 32 * 518 = 16577 bytes in all.
  static std::string StoreBytes() {
    IconFileImage bytes;
    MakeIconFileImage(bytes);
    return {bytes.begin(), bytes.end()};
  }
  // The names come in whatever order the iterator gives, so a listing serves only for comparison
  // with another one of the same directory.
  static std::string DirectoryListing() {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names += entry.path().filename().string() + " ";
    return names;
  }

  ScratchFolder Scratch{"I", MemoryOrTemporaryFolder()};
  std::filesystem::path Root, Previous;
  size_t HeapBefore = 0;
};

// The seed fixes the picture, so a test can call this again with the same seed to get the expected
// block. Bytes 516 and 517 are zero here, which need not match a slot's, hence the comparisons
// through SamePicture.
IconImage RandomPicture(unsigned seed) {
  std::mt19937 random(seed);
  IconPixels pixels;
  for (auto& p : pixels) p = static_cast<uint8_t>(random() & 15);
  IconImage block{};
  EncodeIcon(pixels, block);
  return block;
}

void ShowInPreview(const IconImage& picture) {
  platform::PutImage(PreviewX, PreviewY, picture.data(), platform::CopyPut);
}

// The picture part of a block: a capture leaves the reserved bytes as they were.
bool SamePicture(const IconImage& a, const IconImage& b) { return std::equal(a.begin(), a.begin() + 516, b.begin()); }

// Skips the count byte and the blocks before the slot: slot 1 starts at byte 1, slot 2 at 519,
// slot 32 at 16059. The caller passes a whole set and a slot from 1 to 32.
IconImage BlockOf(const std::string& file, int slot) {
  IconImage block;
  std::copy_n(file.begin() + 1 + (slot - 1) * ImageBlockSize, ImageBlockSize, block.begin());
  return block;
}

TEST_F(StoreTest, SaveRightAfterStartUpWritesCountZeroAndThirtyTwoBlankPictures) {
  ASSERT_EQ(SaveIconFile("SET.IDF"), 0);
  const std::string file = Read("SET.IDF");
  // BlockOf reads up to the last byte of a whole set, so the size has to hold before the loop
  // runs.
  ASSERT_EQ(file.size(), IconFileSize);
  EXPECT_EQ(file[0], 0);
  for (int slot = 1; slot <= MaxSlots; ++slot) EXPECT_TRUE(SamePicture(BlockOf(file, slot), BlankImage)) << slot;
}

TEST_F(StoreTest, LoadTakesTheFileAsItIsAndSaveWritesItBack) {
  // Count 0 with pictures in the blocks, an ordinary count, and a count byte above 32.
  for (uint8_t count : std::initializer_list<uint8_t>{0, 5, 32, 40, 255}) {
    SCOPED_TRACE(int(count));
    const std::string file = RandomSet(count, count);
    Write("SET.IDF", file);
    LoadIconFile("SET.IDF");
    EXPECT_EQ(LoadStatus, 0);
    EXPECT_EQ(GetSlotCount(), count);
    EXPECT_EQ(StoreBytes(), file);
    // Saving under a second name shows that a count such as 40 or 255 goes back to disk as it
    // came, not clamped to 32.
    ASSERT_EQ(SaveIconFile("COPY.IDF"), 0);
    EXPECT_EQ(Read("COPY.IDF"), file);
  }
}

TEST_F(StoreTest, AppendTakesTheNextFreeSlotAndReplaceOnlyOneInUse) {
  Write("FIVE.IDF", RandomSet(5, 1));
  LoadIconFile("FIVE.IDF");
  const std::string before = StoreBytes();
  ShowInPreview(RandomPicture(2));

  AppendSlot(7, PreviewX, PreviewY);
  ReplaceSlot(6, PreviewX, PreviewY);
  EXPECT_EQ(StoreBytes(), before) << "slot 7 is not the next free one, slot 6 is not in use";

  AppendSlot(6, PreviewX, PreviewY);
  EXPECT_EQ(GetSlotCount(), 6);
  EXPECT_TRUE(SamePicture(SlotImage(6), RandomPicture(2)));

  ShowInPreview(RandomPicture(3));
  ReplaceSlot(6, PreviewX, PreviewY);
  EXPECT_EQ(GetSlotCount(), 6);
  EXPECT_TRUE(SamePicture(SlotImage(6), RandomPicture(3)));
  // Slot 2 lies below the next free slot, 7, so the append is accepted and the count goes from 6
  // to 7.
  AppendSlot(2, PreviewX, PreviewY);
  EXPECT_EQ(GetSlotCount(), 7) << "an append to a slot in use counts one more all the same";
}

TEST_F(StoreTest, AppendingEverySlotInOrderFillsThemAllFromAnyCount) {
  for (uint8_t count : std::initializer_list<uint8_t>{0, 5, 31, 32, 40}) {
    SCOPED_TRACE(int(count));
    Write("SET.IDF", RandomSet(count, 9));
    LoadIconFile("SET.IDF");
    ShowInPreview(RandomPicture(count));
    // An append raises the count by one until it reaches 32, so slot k is never beyond count + 1.
    // From 5, slot 1 gives 6 and slot 27 gives 32; slots 28 to 32 then take the picture without
    // raising it further.
    for (int16_t slot = 1; slot <= MaxSlots; ++slot) AppendSlot(slot, PreviewX, PreviewY);
    EXPECT_EQ(GetSlotCount(), count > 32 ? count : 32) << "a count above 32 is never raised";
    for (int16_t slot = 1; slot <= MaxSlots; ++slot) ASSERT_TRUE(SamePicture(SlotImage(slot), RandomPicture(count)));
  }
}

TEST_F(StoreTest, CapturesThatWouldPassTheScreenEdgeOrNameNoSlotAreRefused) {
  Write("SET.IDF", RandomSet(3, 4));
  struct Case {
    bool Append;
    int16_t Slot, X, Y;
    bool Taken;
  };
  // The screen is 640 by 480 and a capture spans 32 pixels, so the last corner that fits is (608,
  // 448): 608 + 31 = 639 and 448 + 31 = 479. One pixel further, at 609 or 449, is refused.
  const Case cases[] = {
      {true, 1, 620, 100, false}, {false, 1, 100, 460, false}, {true, 1, 609, 0, false}, {false, 1, 0, 449, false},
      {true, 1, 608, 448, true},  {false, 1, 608, 448, true},  {true, 0, 0, 0, false},   {false, 0, 0, 0, false},
      {true, 33, 0, 0, false},    {false, -1, 0, 0, false},
  };
  // One flat colour on the screen lets a capture that is taken show up as a change against the
  // set's own picture in slot 1.
  platform::SetFillStyle(platform::SolidFill, 4);
  platform::Bar(0, 0, 639, 479);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Append ? "AppendSlot(" : "ReplaceSlot(") << c.Slot << ", " << c.X << ", "
                                    << c.Y << ")");
    // Loaded afresh for each case: after the append at (608, 448) slot 1 is already flat, and the
    // replace that follows would otherwise change nothing.
    LoadIconFile("SET.IDF");
    const std::string before = StoreBytes();
    c.Append ? AppendSlot(c.Slot, c.X, c.Y) : ReplaceSlot(c.Slot, c.X, c.Y);
    EXPECT_EQ(StoreBytes() != before, c.Taken);
  }
}

TEST_F(StoreTest, SetSlotCountTakesOnlyZeroToThirtyTwo) {
  const std::pair<int16_t, int16_t> cases[] = {{33, 7}, {-1, 7}, {0, 0}, {32, 32}, {-32768, 7}, {255, 7}};
  for (auto [n, expected] : cases) {
    // 7 goes in first, so a refused value shows as 7 still standing and not as the result of the
    // case before.
    SetSlotCount(7);
    SetSlotCount(n);
    EXPECT_EQ(GetSlotCount(), expected) << "SetSlotCount(" << n << ")";
  }
}

TEST_F(StoreTest, DrawSlotPutsOnlySlotsInUseButFramesEveryOne) {
  Write("SET.IDF", RandomSet(3, 5));
  LoadIconFile("SET.IDF");
  const auto paintGround = [] {
    for (int y = 90; y < 150; ++y)
      for (int x = 90; x < 150; ++x) platform::PutPixel(x, y, uint16_t((x * 7 + y * 3) & 15));
  };
  // The two reserved bytes are copied from slot 2 because GetImage leaves them alone; the block
  // can then be compared whole.
  const auto pictureAt = [](int left, int top) {
    IconImage block{};
    block[516] = SlotImage(2)[516], block[517] = SlotImage(2)[517];
    platform::GetImage(left, top, left + 31, top + 31, block.data());
    return block;
  };
  // before holds the 60 by 60 square from (90, 90) row by row, in the order ground collects it.
  // The pixel (100, 99), for example, is at 9 * 60 + 10 = 550.
  const auto changed = [](const std::vector<uint16_t>& before) {
    std::vector<std::pair<int, int>> where;
    for (int y = 90; y < 150; ++y)
      for (int x = 90; x < 150; ++x)
        if (platform::GetPixel(x, y) != before[(y - 90) * 60 + (x - 90)]) where.emplace_back(x, y);
    return where;
  };
  const auto ground = [] {
    std::vector<uint16_t> pixels;
    for (int y = 90; y < 150; ++y)
      for (int x = 90; x < 150; ++x) pixels.push_back(platform::GetPixel(x, y));
    return pixels;
  };
  platform::SetColor(9);

  paintGround();
  DrawSlot(2, 100, 100, Framed, 12);
  EXPECT_EQ(pictureAt(100, 100), SlotImage(2));
  // The frame lies one pixel outside the 32 by 32 picture, at 100 - 1 = 99 and 100 + 32 = 132,
  // corners included.
  for (int i = 99; i <= 132; ++i) {
    EXPECT_EQ(platform::GetPixel(i, 99), 12);
    EXPECT_EQ(platform::GetPixel(i, 132), 12);
    EXPECT_EQ(platform::GetPixel(99, i), 12);
    EXPECT_EQ(platform::GetPixel(132, i), 12);
  }
  EXPECT_EQ(platform::GetColor(), 9) << "the drawing colour is put back";

  // A free slot (and a slot number outside 1..32): the frame alone, or nothing at all.
  for (int16_t slot : std::initializer_list<int16_t>{4, 32, 0, 33}) {
    SCOPED_TRACE(slot);
    paintGround();
    auto before = ground();
    DrawSlot(slot, 100, 100, Unframed, 12);
    EXPECT_TRUE(changed(before).empty());
    // before still holds for this draw, because the unframed one has just been shown to change
    // nothing.
    DrawSlot(slot, 100, 100, Framed, 12);
    const auto where = changed(before);
    EXPECT_FALSE(where.empty());
    for (auto [x, y] : where) EXPECT_TRUE(x == 99 || x == 132 || y == 99 || y == 132) << x << "," << y;
    // A frame pixel whose ground already had colour 12 is absent from where, as at (101, 99): (707
    // + 297) & 15 = 12. Reading the top edge directly covers such pixels.
    for (int i = 99; i <= 132; ++i) EXPECT_EQ(platform::GetPixel(i, 99), 12);
  }
}

TEST_F(StoreTest, DrawSlotPutsABlockWithAStrangeHeaderAsThirtyTwoSquare) {
  std::string file = RandomSet(1, 6);
  // Byte 0 of the file is the count, so these four bytes are the header of slot 1. Taken low byte
  // first they give 65535 and 32767 in place of 31 and 31.
  file[1] = char(0xFF), file[2] = char(0xFF), file[3] = char(0xFF), file[4] = char(0x7F);
  Write("ODD.IDF", file);
  LoadIconFile("ODD.IDF");
  platform::SetFillStyle(platform::SolidFill, 4);
  platform::Bar(0, 0, 639, 479);
  DrawSlot(1, 200, 200, Unframed, 0);
  IconImage expected = SlotImage(1);
  expected[0] = 31, expected[1] = 0, expected[2] = 31, expected[3] = 0;
  IconImage shown{};
  shown[516] = expected[516], shown[517] = expected[517];
  platform::GetImage(200, 200, 231, 231, shown.data());
  EXPECT_EQ(shown, expected);
  // These two pixels lie just right of and just below the picture, where a draw that followed the
  // header's size would have gone on.
  EXPECT_EQ(platform::GetPixel(232, 200), 4);
  EXPECT_EQ(platform::GetPixel(200, 232), 4);
  EXPECT_EQ(SlotImage(1)[0], 0xFF) << "the slot itself keeps its bytes";
}

TEST_F(StoreTest, AShortFileIsReadAsFarAsItGoes) {
  const std::string old = RandomSet(7, 10), fresh = RandomSet(9, 11);
  // The cuts fall around the block boundaries: 1 is the count alone, 518 stops one byte short of
  // the end of slot 1, 519 ends exactly there, 520 takes one byte of slot 2, and 1 + 518 * 5 =
  // 2591 ends with slot 5.
  const size_t lengths[] = {0, 1, 2, 5, 518, 519, 520, 600, 1 + 518 * 5, 1 + 518 * 5 + 300, IconFileSize - 1};
  for (size_t length : lengths) {
    SCOPED_TRACE(length);
    Write("SET.IDF", old);
    LoadIconFile("SET.IDF");
    Write("SHORT.IDF", fresh.substr(0, length));
    LoadIconFile("SHORT.IDF");
    EXPECT_EQ(LoadStatus, 0);
    // The count is the first byte, so a file of one byte is enough to bring in 9, while an empty
    // file leaves the 7.
    EXPECT_EQ(GetSlotCount(), length == 0 ? 7 : 9);
    EXPECT_EQ(StoreBytes(), fresh.substr(0, length) + old.substr(length));
  }
}

TEST_F(StoreTest, BytesAfterTheLastBlockAreIgnored) {
  const std::string file = RandomSet(4, 12);
  Write("LONG.IDF", file + std::string(5000, 'x'));
  LoadIconFile("LONG.IDF");
  EXPECT_EQ(StoreBytes(), file);
}

// A set's DOS name and the code a load or a save of it gives.
struct NameAndStatus {
  const char* Name;
  int16_t Status;
};

TEST_F(StoreTest, AReadOnlySetLoads) {
  const std::string file = RandomSet(6, 13);
  Write("RO.IDF", file);
  ASSERT_EQ(chmod("RO.IDF", 0444), 0);
  LoadIconFile("RO.IDF");
  EXPECT_EQ(LoadStatus, 0);
  EXPECT_EQ(StoreBytes(), file);
}

TEST_F(StoreTest, AFailedOpenEmptiesTheSetButKeepsThePictures) {
  Write("NOTADIR", "x");
  const NameAndStatus cases[] = {{"MISSING.IDF", platform::doserrFileNotFound},
                                 {"NODIR\\SET.IDF", platform::doserrPathNotFound},
                                 {"NOTADIR\\SET.IDF", platform::doserrPathNotFound},
                                 {"A:\\SET.IDF", platform::doserrDriveNotReady}};
  const std::string file = RandomSet(8, 14);
  Write("SET.IDF", file);
  for (const NameAndStatus& c : cases) {
    SCOPED_TRACE(c.Name);
    // Puts the count of 8 back, since the failed load of the case before has set it to 0.
    LoadIconFile("SET.IDF");
    LoadIconFile(c.Name);
    EXPECT_EQ(LoadStatus, c.Status);
    EXPECT_EQ(GetSlotCount(), 0);
    EXPECT_EQ(StoreBytes().substr(1), file.substr(1));
  }
  // A code left over from an earlier failure does not stick to the next load.
  LoadIconFile("SET.IDF");
  EXPECT_EQ(LoadStatus, 0);
}

TEST_F(StoreTest, AWholeLoadThatCannotOpenOrReadItsFileChangesNothing) {
  Write("NOTADIR", "x");
  std::filesystem::create_directory("DIR.IDF");
  const NameAndStatus cases[] = {{"MISSING.IDF", platform::doserrFileNotFound},
                                 {"NODIR\\SET.IDF", platform::doserrPathNotFound},
                                 {"NOTADIR\\SET.IDF", platform::doserrPathNotFound},
                                 {"A:\\SET.IDF", platform::doserrDriveNotReady},
                                 {"DIR.IDF", platform::doserrAccessDenied},
                                 // Opens as a regular file, but reading its first bytes fails.
                                 {"C:\\PROC\\SELF\\MEM", platform::doserrDiskRead}};
  const std::string file = RandomSet(8, 14);
  Write("SET.IDF", file);
  LoadIconFile("SET.IDF");
  for (const NameAndStatus& c : cases) {
    SCOPED_TRACE(c.Name);
    // Unlike LoadIconFile, this returns its code and leaves even the count alone on a failure, so
    // the set is compared whole and one load ahead of the loop serves every case.
    EXPECT_EQ(LoadWholeIconFile(c.Name), c.Status);
    EXPECT_EQ(StoreBytes(), file);
  }
  const std::string fresh = RandomSet(3, 15);
  // A short file is not a failure here. Its 600 bytes are the count, slot 1 and the first 81 bytes
  // of slot 2, and the rest of the store keeps the old set.
  Write("SHORT.IDF", fresh.substr(0, 600));
  EXPECT_EQ(LoadWholeIconFile("SHORT.IDF"), 0);
  EXPECT_EQ(StoreBytes(), fresh.substr(0, 600) + file.substr(600));
  Write("NEW.IDF", fresh);
  EXPECT_EQ(LoadWholeIconFile("NEW.IDF"), 0);
  EXPECT_EQ(StoreBytes(), fresh);
}

TEST_F(StoreTest, AFailedSaveReportsItsCodeAndLeavesTheOldFileAlone) {
  const std::string old = RandomSet(3, 15);
  Write("OLD.IDF", old);
  // The file's read-only mode alone has to stop the save, because the directory would still let a
  // new file take the name.
  ASSERT_EQ(chmod("OLD.IDF", 0444), 0);
  Write("NOTADIR", "plain file");
  Write("SET.IDF", RandomSet(12, 16));
  LoadIconFile("SET.IDF");
  const std::string listing = DirectoryListing();
  const NameAndStatus cases[] = {{"OLD.IDF", platform::doserrAccessDenied},
                                 {"NOTADIR\\SET.IDF", platform::doserrPathNotFound},
                                 {"A:\\SET.IDF", platform::doserrDriveNotReady},
                                 {"B:SET.IDF", platform::doserrDriveNotReady}};
  for (const NameAndStatus& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(SaveIconFile(c.Name), c.Status);
    EXPECT_EQ(Read("OLD.IDF"), old);
    EXPECT_EQ(Read("NOTADIR"), "plain file");
    EXPECT_EQ(DirectoryListing(), listing) << "no file is left behind";
  }
}

TEST_F(StoreTest, ASaveReplacesAnOldFileWhole) {
  // 20000 bytes is longer than a set's 16577, so a tail left over from the old file would show in
  // the comparison.
  Write("SET.IDF", std::string(20000, 'o'));
  Write("NEW.IDF", RandomSet(2, 17));
  LoadIconFile("NEW.IDF");
  ASSERT_EQ(SaveIconFile("set.idf"), 0) << "names are matched without regard to case";
  EXPECT_EQ(Read("SET.IDF"), Read("NEW.IDF"));
}

TEST_F(StoreTest, SavingUnderAnEmptyNameWritesNothing) {
  const std::string listing = DirectoryListing();
  // An empty name gives 0 like a successful save, so the code alone does not tell a caller that a
  // file was written.
  EXPECT_EQ(SaveIconFile(""), 0);
  EXPECT_EQ(DirectoryListing(), listing);
}

// Files of every length up to a little beyond a whole set (and a stride further on), with
// random content, load without harm: the store takes exactly the bytes the file reaches,
// and a save always writes a whole set.
TEST_F(StoreTest, FilesOfAnyLengthAndContentLoadAndSaveWhole) {
  std::mt19937 random(99);
  // model is what the store should hold. A load overlays the file's first bytes and keeps the
  // rest, so model is carried from one length to the next and not rebuilt.
  std::string model = StoreBytes();
  std::string content(40000, '\0');
  for (auto& c : content) c = static_cast<char>(random());
  // Steps of 1 pass through every length up to 17000, which is beyond the 16577 of a whole set;
  // after that steps of 997 do, as the extra bytes are ignored.
  for (size_t length = 0; length <= 40000; length += length < 17000 ? 1 : 997) {
    const size_t offset = random() % 1000;
    // Near the end content runs out: with length 39931 and offset 900 the file gets 39100 bytes.
    // That is why reached goes by file.size() and not by length.
    const std::string file = content.substr(offset, std::min(length, content.size() - offset));
    Write("ANY.IDF", file);
    LoadIconFile("ANY.IDF");
    ASSERT_EQ(LoadStatus, 0) << length;
    const size_t reached = std::min<size_t>(file.size(), IconFileSize);
    model.replace(0, reached, file.substr(0, reached));
    ASSERT_EQ(SaveIconFile("OUT.IDF"), 0) << length;
    ASSERT_EQ(Read("OUT.IDF"), model) << length;
  }
}

}  // namespace

namespace {

// Slots taken from a heap full of old garbage are blank all the same.
TEST_F(StoreTest, SlotsAreBlankTheMomentTheyAreTaken) {
  // The slots go back to the heap first. Twice as many blocks of the same size are then filled
  // with 0xA5 and freed, which makes it likely that AllocateSlots is handed memory with old
  // contents. TearDown frees the new slots as usual.
  FreeSlots();
  std::vector<void*> dirty;
  for (int i = 0; i < 2 * MaxSlots; ++i) {
    dirty.push_back(platform::GetMem(ImageBlockSize));
    std::memset(dirty.back(), 0xA5, ImageBlockSize);
  }
  for (void* block : dirty) platform::FreeMem(block, ImageBlockSize);
  AllocateSlots();
  for (int16_t slot = 1; slot <= MaxSlots; ++slot) EXPECT_EQ(SlotImage(slot), BlankImage) << slot;
}

// Uses EXPECT_EQ because ASSERT_EQ can only stand in a function that returns void. If stat fails,
// the caller gets the zeroed info.
struct stat StatOf(const std::string& name) {
  struct stat info {};
  EXPECT_EQ(stat(name.c_str(), &info), 0) << name;
  return info;
}

TEST_F(StoreTest, ASaveKeepsTheOldFilesModeAndOwner) {
  Write("SET.IDF", RandomSet(4, 21));
  LoadIconFile("SET.IDF");
  // The count now differs from the 4 in the file, so finding 2 there at the end proves that the
  // save wrote new bytes.
  SetSlotCount(2);
  ASSERT_EQ(chmod("SET.IDF", 0604), 0);
  // Giving a file to another owner takes root's rights, so owner and group are checked only when
  // the test has them; the mode is checked either way.
  const bool asRoot = geteuid() == 0;
  if (asRoot) {
    ASSERT_EQ(chown("SET.IDF", 1234, 1235), 0);
  }
  // A file written beside the old one has an inode number of its own, which tells a replacement
  // from a rewrite in place.
  const ino_t before = StatOf("SET.IDF").st_ino;
  ASSERT_EQ(SaveIconFile("SET.IDF"), 0);
  const struct stat after = StatOf("SET.IDF");
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  if (asRoot) {
    EXPECT_EQ(after.st_uid, 1234u);
  }
  if (asRoot) {
    EXPECT_EQ(after.st_gid, 1235u);
  }
  EXPECT_NE(after.st_ino, before) << "a new file took the old one's place";
  EXPECT_EQ(Read("SET.IDF"), StoreBytes());
  EXPECT_EQ(Read("SET.IDF")[0], 2);
}

TEST_F(StoreTest, AHardLinkedSetIsRewrittenInPlaceAndKeepsItsLinks) {
  Write("SET.IDF", RandomSet(4, 22));
  // Putting a new file in the place of SET.IDF would leave TWIN.IDF with the old bytes, so a set
  // with two links has to keep its inode. Reading the result through TWIN.IDF shows that it did.
  ASSERT_EQ(link("SET.IDF", "TWIN.IDF"), 0);
  LoadIconFile("SET.IDF");
  SetSlotCount(1);
  const ino_t before = StatOf("SET.IDF").st_ino;
  const std::string listing = DirectoryListing();
  ASSERT_EQ(SaveIconFile("SET.IDF"), 0);
  EXPECT_EQ(StatOf("SET.IDF").st_ino, before);
  EXPECT_EQ(StatOf("SET.IDF").st_nlink, 2u);
  EXPECT_EQ(Read("TWIN.IDF"), StoreBytes());
  EXPECT_EQ(DirectoryListing(), listing);
}

// The copy that stands while the set is rewritten cannot go beside it: it goes to the user's state
// folder, and without one the save fails before the set is touched.
TEST_F(StoreTest, AWritableSetInAReadOnlyDirectorySavesInPlace) {
  const std::string old(20000, 'o');  // longer than a set: the rest must go
  Write("SET.IDF", old);
  Write("NEW.IDF", RandomSet(3, 23));
  LoadIconFile("NEW.IDF");
  // The file must be writable for the user the saves run as while its directory is not, so the set
  // and the state folder are handed over before the directory's mode changes.
  GiveToPlainUser("SET.IDF");
  ASSERT_TRUE(std::filesystem::create_directory("state"));
  GiveToPlainUser("state");
  const std::string state = (Root / "state").string();
  ASSERT_EQ(chmod(".", 0555), 0);
  SKIP_WITHOUT_PLAIN_USER(".");
  const int homeless = RunChild(
                           [] {
                             // With XDG_STATE_HOME unset and HOME naming a directory that is not
                             // there, neither variable leads to a usable state folder.
                             unsetenv("XDG_STATE_HOME");
                             setenv("HOME", "/nonexistent", 1);
                             return SaveIconFile("SET.IDF");
                           },
                           {.PlainUser = true})
                           .Status;
  const bool untouched = Read("SET.IDF") == old;
  const int status = RunChild(
                         [&] {
                           setenv("XDG_STATE_HOME", state.c_str(), 1);
                           return SaveIconFile("SET.IDF");
                         },
                         {.PlainUser = true})
                         .Status;
  const int created = RunChild([] { return SaveIconFile("OTHER.IDF"); }, {.PlainUser = true}).Status;
  // The results of the three saves wait in variables until the directory is writable again, so a
  // failed check on them cannot leave it read-only for the clean-up.
  ASSERT_EQ(chmod(".", 0755), 0);
  EXPECT_NE(homeless, 0);
  EXPECT_TRUE(untouched) << "no room for the copy: the set stays as it was";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Read("SET.IDF"), Read("NEW.IDF"));
  // is_empty throws for a path that does not exist, so this also shows that the save did make its
  // folder under state.
  EXPECT_TRUE(std::filesystem::is_empty(Root / "state" / "tessera")) << "the copy goes once the set is synced";
  EXPECT_EQ(created, platform::doserrAccessDenied) << "no new file in a directory that cannot be written";
  EXPECT_FALSE(std::filesystem::exists("OTHER.IDF"));
}

// The host's file-size limit stops the write half-way: the save fails, whether the limit's signal
// is ignored or left to end the process, and the old file and directory stay as they were.
TEST_F(StoreTest, ASaveCutShortByTheFileSizeLimitLeavesTheOldFileAndNothingElse) {
  const std::string old = RandomSet(5, 24);
  Write("SET.IDF", old);
  Write("NEW.IDF", RandomSet(7, 25));
  LoadIconFile("NEW.IDF");
  const std::string listing = DirectoryListing();
  for (bool ignoreSignal : {true, false}) {
    SCOPED_TRACE(ignoreSignal);
    const int status = RunChild([&] {
                         if (ignoreSignal) signal(SIGXFSZ, SIG_IGN);
                         // 4096 bytes is less than a set's 16577, so the write is stopped
                         // part-way. The limit is set inside the child, which leaves the test
                         // process free to write its own files.
                         const rlimit limit{4096, 4096};
                         setrlimit(RLIMIT_FSIZE, &limit);
                         // One save goes over an existing set and one to a new name. Their codes
                         // are added, so two failed writes give twice doserrDiskWrite.
                         return SaveIconFile("SET.IDF") + SaveIconFile("FRESH.IDF");
                       }).Status;
    EXPECT_EQ(status, 2 * platform::doserrDiskWrite);
    EXPECT_EQ(Read("SET.IDF"), old);
    EXPECT_EQ(DirectoryListing(), listing) << "no temporary file outlives the process";
  }
}

// The hidden names a save may use for a moment are taken by links to a victim: none is followed.
TEST_F(StoreTest, LinksPlantedAtTemporaryNamesAreNeverFollowed) {
  Write("VICTIM", "victim");
  for (int n = 0; n < 300; ++n) {
    // The names carry this process's own id and the numbers 0 to 299, so a save made in the same
    // process would find them taken. Writing through one of the links would change VICTIM.
    const std::string name = ".~tessera-" + std::to_string(getpid()) + "-" + std::to_string(n) + ".tmp";
    std::filesystem::create_symlink("VICTIM", name);
  }
  Write("SET.IDF", RandomSet(1, 26));
  // SET.IDF exists and NEW.IDF does not, so both replacing a file and creating one are tried among
  // the planted links.
  for (const char* name : {"SET.IDF", "NEW.IDF"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(SaveIconFile(name), 0);
    EXPECT_EQ(Read(name), StoreBytes());
    EXPECT_EQ(Read("VICTIM"), "victim");
  }
}

}  // namespace
