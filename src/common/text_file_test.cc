/*
 * Checks that reading a text file in pieces gives the same lines as splitting the whole text at
 * once. ModelLines is the simple splitter that serves as the measure, and ReadAll drives the
 * reader to its end; fixed and generated texts go through both. The other tests look at the file
 * operations themselves through a logging, fault-injecting file system, and at the state after
 * opening, early closing and failure.
 */
#include "common/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/program_stop.h"
#include "testing/fake_platform.h"
#include "testing/faulty_file_system.h"

namespace vx {
namespace {

using testing::FakePlatform;
using testing::FaultyFileSystem;
using testing::FileOp;
using Lines = std::vector<std::string>;

constexpr std::size_t kChunk = TextFileReader::kChunk;

// The lines of a text held whole: up to the first Ctrl-Z, split at CR LF,
// CR or LF, each cut to 255 characters.
Lines ModelLines(const std::string& text) {
  // Without a Ctrl-Z, find gives npos and the whole text is kept.
  const std::string held = text.substr(0, text.find('\x1A'));
  Lines lines;
  std::size_t at = 0;
  while (at < held.size()) {
    // The last line may have no end; npos then becomes the text's size.
    const std::size_t end = std::min(held.find_first_of("\r\n", at), held.size());
    lines.push_back(held.substr(at, std::min<std::size_t>(end - at, 255)));
    at = end;
    // A CR LF pair is one line end, a lone CR or LF is one as well. "a\r\n\nb" thus gives "a", an
    // empty line and "b".
    if (at < held.size()) at += held.compare(at, 2, "\r\n") == 0 ? 2 : 1;
  }
  return lines;
}

// Also holds AtEnd and ReadLine to each other: as long as AtEnd is false a line must come, and
// afterwards ReadLine fails and leaves the line empty.
Lines ReadAll(FileSystem& files, const std::string& path) {
  TextFileReader reader;
  EXPECT_EQ(reader.Open(files, path), 0);
  Lines lines;
  std::string line;
  while (!reader.AtEnd()) {
    EXPECT_TRUE(reader.ReadLine(&line));
    lines.push_back(line);
  }
  EXPECT_FALSE(reader.ReadLine(&line));
  EXPECT_TRUE(line.empty());
  return lines;
}

std::string Filler(std::size_t size, char c = 'x') { return std::string(size, c); }

// The filler lengths put line ends, long lines and Ctrl-Z just before, on and after a multiple of
// the piece size. With kChunk - 1 fillers, the CR is the last byte of one piece and its LF the
// first of the next, so the reader has to fetch more before it can tell whether the pair is one
// line end.
TEST(TextFileReaderTest, PiecesJoinAsTheWholeFileWould) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"one line without an end", "last"},
      {"CR LF split between pieces", Filler(kChunk - 1) + "\r\nnext\r\n"},
      {"CR at the end of a piece, then a line", Filler(kChunk - 1) + "\rnext"},
      {"LF first in a piece", Filler(kChunk) + "\nnext"},
      {"empty lines across a piece end", Filler(kChunk - 2) + "\r\n\r\n\r\n\nend"},
      {"long line across a piece end", Filler(kChunk - 100) + Filler(300, 'y') + "\r\nnext"},
      {"line longer than three pieces", "A b\r\n" + Filler(3 * kChunk + 7, 'z') + "\r\nC d\r\n"},
      {"exactly one piece", Filler(kChunk - 2) + "\r\n"},
      {"one piece and a byte", Filler(kChunk) + "\r"},
      {"Ctrl-Z in the second piece", Filler(kChunk + 10) + "\r\nA\x1A" "B\r\nC"},
      {"Ctrl-Z first in a piece", Filler(kChunk - 2) + "\r\n\x1A" "after"},
      {"NUL bytes are ordinary", std::string("a\0b\r\n", 5) + Filler(kChunk) + std::string("\0", 1)},
  };
  FakePlatform fake;
  for (const auto& c : cases) {
    fake.files.AddFile("/t/FILE.TXT", c.text);
    EXPECT_EQ(ReadAll(fake.files, "/t/FILE.TXT"), ModelLines(c.text)) << c.name;
  }
}

TEST(TextFileReaderTest, GeneratedFilesReadAsTheModelSplitsThem) {
  // A fixed seed lets a failing file number be produced again.
  std::mt19937 rng(744);
  FakePlatform fake;
  for (int n = 0; n < 12; ++n) {
    std::string text;
    const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 3 * kChunk)(rng);
    // Of 100 picks, 2 add a run of up to 69999 characters, 28 a CR LF, 8 a CR, 8 an LF and 54 one
    // printable character. Long runs are what carries lines across pieces.
    while (text.size() < size) {
      const unsigned pick = rng() % 100;
      if (pick < 2) text += Filler(rng() % 70000, 'L');
      else if (pick < 30) text += "\r\n";
      else if (pick < 38) text += '\r';
      else if (pick < 46) text += '\n';
      else text += static_cast<char>(' ' + rng() % 90);
    }
    // Every third file gets a Ctrl-Z at a random place, which may be the very end.
    if (n % 3 == 0) text.insert(rng() % (text.size() + 1), 1, '\x1A');
    fake.files.AddFile("/t/GEN.TXT", text);
    EXPECT_EQ(ReadAll(fake.files, "/t/GEN.TXT"), ModelLines(text)) << n;
  }
}

TEST(TextFileReaderTest, ReadsInPiecesAndClosesAtTheEndOrWhenAsked) {
  FakePlatform fake;
  const std::string text = "A b\r\n" + Filler(5 * kChunk) + "\r\n";
  fake.files.AddFile("/t/BIG.TXT", text);
  FaultyFileSystem files(fake.files);
  EXPECT_EQ(ReadAll(files, "/t/BIG.TXT").size(), 2u);
  std::size_t reads = 0, closes = 0;
  for (const auto& op : files.log()) {
    if (op.op == FileOp::kRead) {
      ++reads;
      EXPECT_LE(op.size, kChunk);
    }
    closes += op.op == FileOp::kClose;
  }
  // The text has 5 + 327680 + 2 = 327687 bytes, which needs at least six reads of 65536 or fewer.
  EXPECT_GE(reads, 6u);
  EXPECT_EQ(closes, 1u);

  // Closed early, the rest of the file is not read.
  files.ResetLog();
  TextFileReader reader;
  ASSERT_EQ(reader.Open(files, "/t/BIG.TXT"), 0);
  std::string line;
  ASSERT_TRUE(reader.ReadLine(&line));
  reader.Close();
  EXPECT_TRUE(reader.AtEnd());
  std::size_t asked = 0;
  closes = 0;
  for (const auto& op : files.log()) {
    if (op.op == FileOp::kRead) asked += op.size;
    closes += op.op == FileOp::kClose;
  }
  // The first line lies in the first piece, so the other pieces must never have been asked for.
  EXPECT_LT(asked, text.size());
  EXPECT_EQ(closes, 1u);
}

TEST(TextFileReaderTest, SmallFilesTellTheirLinesLeft) {
  FakePlatform fake;
  fake.files.AddFile("/t/SMALL.TXT", std::string("a\r\nb\nc"));
  fake.files.AddFile("/t/BIG.TXT", Filler(2 * kChunk) + "\n");
  TextFileReader reader;
  ASSERT_EQ(reader.Open(fake.files, "/t/SMALL.TXT"), 0);
  // Open reads nothing yet; AtEnd fetches the first piece. Without this call even the small file
  // would answer kUnknownLines.
  ASSERT_FALSE(reader.AtEnd());
  // Two line feeds, and a last line without one.
  EXPECT_EQ(reader.LinesLeft(), 3u);
  ASSERT_EQ(reader.Open(fake.files, "/t/BIG.TXT"), 0);
  ASSERT_FALSE(reader.AtEnd());
  // The file is 131073 bytes long, so one piece cannot hold the rest of it.
  EXPECT_EQ(reader.LinesLeft(), TextFileReader::kUnknownLines);
}

// The read fault appears on fetching a piece, the close fault when the reader closes the file at
// its end. Both arrive as the run-time error stop, with the error code unchanged and a location
// that tells them apart.
TEST(TextFileReaderTest, ReadAndCloseFaultsStopTheRun) {
  FakePlatform fake;
  fake.files.AddFile("/t/BIG.TXT", Filler(3 * kChunk) + "\r\nA b\r\n");
  const struct {
    FileOp op;
    int code;
    std::uint16_t location;
  } cases[] = {{FileOp::kRead, 100, 0x0101}, {FileOp::kClose, 6, 0x0102}};
  for (const auto& c : cases) {
    FaultyFileSystem files(fake.files);
    files.FailMatching(c.op, "BIG.TXT", testing::Fault{c.code});
    TextFileReader reader;
    ASSERT_EQ(reader.Open(files, "/t/BIG.TXT"), 0);
    std::string line;
    try {
      while (reader.ReadLine(&line)) {
      }
      // Reached only if the whole file was read without a throw.
      ADD_FAILURE() << "no stop";
    } catch (const RuntimeErrorStop& stop) {
      EXPECT_EQ(stop.code, c.code);
      EXPECT_EQ(stop.location, c.location);
    }
  }
}

TEST(TextFileReaderTest, MissingFileGivesItsErrorCode) {
  FakePlatform fake;
  TextFileReader reader;
  EXPECT_NE(reader.Open(fake.files, "/t/NONE.TXT"), 0);
  // A failed open leaves the reader at its end, so it can be asked for lines without a file.
  EXPECT_TRUE(reader.AtEnd());
  std::string line = "kept?";
  EXPECT_FALSE(reader.ReadLine(&line));
  EXPECT_TRUE(line.empty());
}

}  // namespace
}  // namespace vx
