/*
 * Checks the text view of both folder files against records built from the same readable values.
 * Each test writes the values through the record layouts, adds the bytes as a file, dumps it and
 * compares the printed fields with the values it started from. The last test builds its bytes by
 * hand to cover an overlong tag and a record that ends early.
 */
#include <gtest/gtest.h>

#include "common/record.h"
#include "formats/folder_fd.h"
#include "formats/imfolder_cfg.h"
#include "vxdump/dump_fixture.h"

namespace vx::dump {
namespace {
namespace fr = folder_record;
namespace ir = im_folder_record;

/// Readable values of a folder of either mailer.
struct FolderSpec {
  std::string path, title, tag;
  std::uint8_t file_type = 0, origin = 0, aka = 0;
  std::uint16_t board = 0;
  FidoAddress address;
  // The default for the fixed field is the value the dump prints without a note, so a test must
  // change it to see one.
  std::uint32_t behaviour = 0, fixed = 0xFFFFFFFF, access = 0;

  // Tag, file type and address have no place in this record and are dropped, so the test for this
  // file does not look for them.
  std::vector<std::uint8_t> FolderFd() const {
    std::vector<std::uint8_t> r(fr::kSize, 0);
    RecordWriter w(r);
    w.SetText(fr::kPath, path);
    w.SetText(fr::kTitle, title);
    w.Set(fr::kOriginIndex, origin);
    w.Set(fr::kAka, aka);
    w.Set(fr::kBoard, board);
    w.Set(fr::kBehaviour, behaviour);
    w.Set(fr::kFixed, fixed);
    w.Set(fr::kAccessMask, access);
    return r;
  }

  std::vector<std::uint8_t> ImFolder() const {
    // The record starts as zeros, so bytes that no field below covers stay zero.
    std::vector<std::uint8_t> r(ir::kSize, 0);
    RecordWriter w(r);
    w.SetText(ir::kPath, path);
    w.Set(ir::kFileType, file_type);
    w.SetText(ir::kAreaTag, tag);
    w.SetText(ir::kTitle, title);
    w.Set(ir::kOriginIndex, origin);
    w.Set(ir::kAka, aka);
    w.Set(ir::kBoard, board);
    w.SetAddress(ir::kAddress, address);
    w.Set(ir::kBehaviour, behaviour);
    w.Set(ir::kFixed, fixed);
    w.Set(ir::kAccessMask, access);
    return r;
  }
};

// Two folders that differ where the printing has cases: one board-numbered with an empty path, one
// JAM with a path and board 0.
std::vector<FolderSpec> Sample() {
  FolderSpec hudson;
  hudson.title = "FIDO.TEST";
  hudson.tag = "FIDO.TEST";
  hudson.file_type = 1;
  hudson.board = 12;
  hudson.origin = 3;
  hudson.aka = 1;
  hudson.address = {2, 280, 2, 0};
  hudson.behaviour = 0x90000006;
  hudson.access = 0x3FF;
  FolderSpec jam;
  jam.path = "C:\\JAM\\AREA";
  jam.title = "A JAM area";
  jam.tag = "JAM.AREA";
  jam.file_type = 4;
  jam.behaviour = 0x80000006;
  // Not the usual value, so the FOLDER.FD test sees the note about what the converters write.
  jam.fixed = 0;
  jam.access = 0x9;
  return {hudson, jam};
}

// Takes a pointer to FolderFd or ImFolder, so one helper joins the records of either layout, in
// the order given and with nothing between them.
template <typename Bytes>
std::vector<std::uint8_t> Concat(const std::vector<FolderSpec>& folders, Bytes bytes) {
  std::vector<std::uint8_t> out;
  for (const FolderSpec& f : folders) {
    const std::vector<std::uint8_t> r = (f.*bytes)();
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

class FolderDumpTest : public DumpTest {};

TEST_F(FolderDumpTest, PrintsFrontDoorFolders) {
  const std::vector<FolderSpec> folders = Sample();
  Add("FOLDER.FD", Concat(folders, &FolderSpec::FolderFd));
  const Printed p = Dump("FOLDER.FD");
  EXPECT_EQ(p.Value("folders"), "2");
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const FolderSpec& f = folders[i];
    // Section titles count from 1 while offsets count from 0, so index 1 is "folder 2" at one
    // record length.
    const Printed r = p.Section("folder " + std::to_string(i + 1) + " at offset " +
                                std::to_string(i * fr::kSize));
    EXPECT_EQ(r.Value("path"), InQuotes(f.path));
    EXPECT_EQ(r.Value("title"), InQuotes(f.title));
    EXPECT_EQ(r.Value("origin index"), std::to_string(f.origin));
    EXPECT_EQ(r.Value("AKA index"), std::to_string(f.aka));
    EXPECT_EQ(r.Value("board"), std::to_string(f.board));
    EXPECT_EQ(r.Value("behaviour"), HexText(f.behaviour, 8));
    EXPECT_EQ(r.Value("access mask"), HexText(f.access, 8));
  }
  EXPECT_EQ(p.Section("folder 1 at offset 0").Value("fixed"), "0xFFFFFFFF");
  // The offset is written out here, not taken from the layout, so this line also fails if the
  // record size stops being 122.
  EXPECT_EQ(p.Section("folder 2 at offset 122").Value("fixed"),
            "0x00000000 (the converters write 0xFFFFFFFF)");
}

TEST_F(FolderDumpTest, PrintsInterMailFolders) {
  const std::vector<FolderSpec> folders = Sample();
  Add("IMFOLDER.CFG", Concat(folders, &FolderSpec::ImFolder));
  const Printed p = Dump("IMFOLDER.CFG");
  EXPECT_EQ(p.Value("folders"), "2");
  // In the order of the Sample folders, whose types are 1 and 4.
  const char* const kFileTypes[] = {"1 (board-numbered)", "4 (JAM)"};
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const FolderSpec& f = folders[i];
    const Printed r = p.Section("folder " + std::to_string(i + 1) + " at offset " +
                                std::to_string(i * ir::kSize));
    EXPECT_EQ(r.Value("path"), InQuotes(f.path));
    EXPECT_EQ(r.Value("file type"), kFileTypes[i]);
    EXPECT_EQ(r.Value("area tag"), InQuotes(f.tag));
    EXPECT_EQ(r.Value("title"), InQuotes(f.title));
    EXPECT_EQ(r.Value("origin index"), std::to_string(f.origin));
    EXPECT_EQ(r.Value("AKA index"), std::to_string(f.aka));
    EXPECT_EQ(r.Value("board"), std::to_string(f.board));
    EXPECT_EQ(r.Value("address"), AddressText(f.address));
    EXPECT_EQ(r.Value("behaviour"), HexText(f.behaviour, 8));
    EXPECT_EQ(r.Value("access mask"), HexText(f.access, 8));
  }
}

// Builds 256 bytes: a full record of 186 and the first 70 bytes of a second.
TEST_F(FolderDumpTest, ATagFillingItsFieldAndACutRecord) {
  FolderSpec f = Sample()[0];
  // Six characters more than the field holds, so the writer has to cut the tag to 39.
  f.tag = std::string(45, 'T');
  std::vector<std::uint8_t> bytes = f.ImFolder();
  bytes.resize(ir::kSize + 70, 0);
  // Copies after the resize, because growing the vector may move its bytes and make earlier
  // iterators invalid. The 70 source bytes end before the target at 186, so the ranges do not
  // overlap.
  std::copy_n(bytes.begin(), 70, bytes.begin() + ir::kSize);
  Add("IMFOLDER.CFG", bytes);
  const Printed p = Dump("IMFOLDER.CFG");
  // The 39-byte tag field holds no NUL, and the title after it is not run into.
  EXPECT_EQ(p.Section("folder 1 at offset 0").Value("area tag"), InQuotes(std::string(39, 'T')));
  EXPECT_EQ(p.Section("folder 1 at offset 0").Value("title"), InQuotes(f.title));
  // The whole list is compared, so the complete first record must give no warning.
  EXPECT_EQ(p.Warnings(),
            std::vector<std::string>{"record cut short: 70 of 186 bytes, the rest read as zeros"});
  // The cut leaves just the first four bytes of the tag; the rest of the field reads as zeros,
  // which end the text there.
  EXPECT_EQ(p.Section("folder 2 at offset 186").Value("area tag"), InQuotes(std::string(4, 'T')));
  EXPECT_EQ(p.Value("folders"), "2");
}

}  // namespace
}  // namespace vx::dump
