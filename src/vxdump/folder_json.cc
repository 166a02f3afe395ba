/*
 * Turns the two folder files into JSON, with the record length and a list of folders. A shared
 * loop slices the file and puts number, offset and completeness before the fields that the
 * layout's own function returns. Damage is given as a flag here, while the warning texts come from
 * the text view.
 */
#include "formats/folder_fd.h"
#include "formats/imfolder_cfg.h"
#include "vxdump/json_view.h"

namespace vx::dump {
namespace fr = folder_record;
namespace ir = im_folder_record;

namespace {

// Numbers stay plain numbers: "fixed" carries no note on its usual value, unlike in the text view.
Json FolderFd(const RecordReader& r) {
  return Json{{"path", JsonText(r.Text(fr::kPath))},
              {"title", JsonText(r.Text(fr::kTitle))},
              {"origin_index", r.Get(fr::kOriginIndex)},
              {"aka_index", r.Get(fr::kAka)},
              {"board", r.Get(fr::kBoard)},
              {"behaviour", r.Get(fr::kBehaviour)},
              {"fixed", r.Get(fr::kFixed)},
              {"access_mask", r.Get(fr::kAccessMask)}};
}

Json ImFolder(const RecordReader& r) {
  return Json{{"path", JsonText(r.Text(ir::kPath))},
              {"file_type", r.Get(ir::kFileType)},
              {"area_tag", JsonText(r.Text(ir::kAreaTag))},
              {"title", JsonText(r.Text(ir::kTitle))},
              {"origin_index", r.Get(ir::kOriginIndex)},
              {"aka_index", r.Get(ir::kAka)},
              {"board", r.Get(ir::kBoard)},
              {"address", JsonAddress(r.Address(ir::kAddress))},
              {"behaviour", r.Get(ir::kBehaviour)},
              {"fixed", r.Get(ir::kFixed)},
              {"access_mask", r.Get(ir::kAccessMask)}};
}

Json Folders(const Source& source, std::size_t length, Json (*fields)(const RecordReader&)) {
  // Made an array at once, since a default Json is null and an empty file should give an empty
  // list.
  Json list = Json::array();
  for (std::size_t at = 0; at < source.bytes.size(); at += length) {
    const RecordReader r = Slice(source.bytes, at, length);
    // The list has not grown yet, so its size plus one is this folder's number, from 1. A cut last
    // record is still listed, with "complete" false.
    Json folder{{"number", list.size() + 1}, {"offset", at}, {"complete", r.size() == length}};
    JsonMerge(folder, fields(r));
    list.push_back(std::move(folder));
  }
  return Json{{"record_size", length}, {"folders", std::move(list)}};
}

}  // namespace

Json JsonFolderFd(const Source& source) { return Folders(source, fr::kSize, FolderFd); }
Json JsonImFolder(const Source& source) { return Folders(source, ir::kSize, ImFolder); }

}  // namespace vx::dump
