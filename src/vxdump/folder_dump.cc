/*
 * Prints the folder files of two mailers as text, one section per fixed-size record and a count at
 * the end. The two entry points differ just in the record length and the field printer they hand
 * to a shared loop. That loop slices the bytes, warns of a short last record and still prints it.
 */
#include <string>

#include "common/text.h"
#include "formats/folder_fd.h"
#include "formats/imfolder_cfg.h"
#include "vxdump/dumps.h"

namespace vx::dump {
namespace fr = folder_record;
namespace ir = im_folder_record;

namespace {

// Adds a note when the value is not the usual one: 0 against 0xFFFFFFFF gives "0x00000000 (the
// converters write 0xFFFFFFFF)".
std::string Fixed(std::uint32_t value, std::uint32_t usual) {
  return Hex(value, 8) + (value == usual ? "" : " (the converters write " + Hex(usual, 8) + ")");
}

std::string FileType(std::uint8_t type) {
  switch (type) {
    case 0:
      return "0 (message directory)";
    case 1:
      return "1 (board-numbered)";
    case 4:
      return "4 (JAM)";
    // An unknown type is shown as its bare number, so no value is lost.
    default:
      return Dec(type);
  }
}

void PrintFolderFd(const RecordReader& r, Printer& out) {
  out.Field("path", Quoted(r.Text(fr::kPath)));
  out.Field("title", Quoted(r.Text(fr::kTitle)));
  out.Field("origin index", Dec(r.Get(fr::kOriginIndex)));
  out.Field("AKA index", Dec(r.Get(fr::kAka)));
  out.Field("board", Dec(r.Get(fr::kBoard)));
  out.Field("behaviour", Hex(r.Get(fr::kBehaviour), 8));
  out.Field("fixed", Fixed(r.Get(fr::kFixed), fr::kFixedValue));
  out.Field("access mask", Hex(r.Get(fr::kAccessMask), 8));
}

void PrintImFolder(const RecordReader& r, Printer& out) {
  out.Field("path", Quoted(r.Text(ir::kPath)));
  out.Field("file type", FileType(r.Get(ir::kFileType)));
  out.Field("area tag", Quoted(r.Text(ir::kAreaTag)));
  out.Field("title", Quoted(r.Text(ir::kTitle)));
  out.Field("origin index", Dec(r.Get(ir::kOriginIndex)));
  out.Field("AKA index", Dec(r.Get(ir::kAka)));
  out.Field("board", Dec(r.Get(ir::kBoard)));
  out.Field("address", Address(r.Address(ir::kAddress)));
  out.Field("behaviour", Hex(r.Get(ir::kBehaviour), 8));
  out.Field("fixed", Fixed(r.Get(ir::kFixed), ir::kFixedValue));
  out.Field("access mask", Hex(r.Get(ir::kAccessMask), 8));
}

// The length is also the loop's step, so it must not be zero. An empty file prints no section and
// a count of 0.
void PrintFolders(const Source& source, std::size_t length,
                  void (*print)(const RecordReader&, Printer&), Printer& out) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < source.bytes.size(); at += length) {
    const RecordReader r = Slice(source.bytes, at, length);
    // The section lasts until the end of this pass, so the warning and the fields below belong to
    // this folder.
    Printer::Section section(out, "folder " + Dec(++count) + " at offset " + Dec(at));
    // With 256 bytes and a length of 186, the second slice starts at 186 and holds 70 bytes.
    if (r.size() < length)
      out.Warning("record cut short: " + Dec(r.size()) + " of " + Dec(length) +
                  " bytes, the rest read as zeros");
    print(r, out);
  }
  // Printed after the last section has closed; a cut record is counted too.
  out.Field("folders", Dec(count));
}

}  // namespace

void DumpFolderFd(const Source& source, Printer& out) {
  PrintFolders(source, fr::kSize, PrintFolderFd, out);
}

void DumpImFolder(const Source& source, Printer& out) {
  PrintFolders(source, ir::kSize, PrintImFolder, out);
}

}  // namespace vx::dump
