/*
 * Turns the area file into IMFOLDER.CFG: the area index gives the order, and an area not marked to
 * be left out becomes one fixed-size folder record. For each area the walk reads the record and
 * the first link through an AreaFileImage, then fills in title, path, address and flags. `system`
 * must be loaded beforehand, as the target path and access mask come from its record. It must be
 * saved afterwards, because the walk enters origin lines and addresses there, and the folders
 * refer to them by slot number. Errors stop the run instead of being returned.
 */
#include "intermail/im_folders.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common/frame.h"
#include "common/program_stop.h"
#include "common/text.h"
#include "config/area_file_image.h"
#include "config/descriptions.h"
#include "config/echo_config.h"
#include "formats/fd_sys.h"
#include "formats/imfolder_cfg.h"
#include "intermail/inter_mail_system.h"
#include "mailer/behaviour_flags.h"
#include "mailer/folder_area.h"
#include "mailer/folder_title.h"
#include "mailer/mailer_run.h"
#include "mailer/mailer_tables.h"

namespace vx {
namespace {

// The seeks; the reads fail at the location after each.
constexpr std::uint16_t kHeaderReadLocation = 0x0601;
constexpr std::uint16_t kAreaReadLocation = 0x0603;
constexpr std::uint16_t kLinkReadLocation = 0x0605;
constexpr std::uint16_t kFolderWriteLocation = 0x0607;
constexpr std::uint16_t kAreaCloseLocation = 0x0608;
// For the close made just before the run stops because the folder file could not be created.
constexpr std::uint16_t kAreaCloseOnStopLocation = 0x0609;

constexpr std::size_t kAreaRowBlanks = 49;
constexpr int kTimeSliceEvery = 10;

}  // namespace

std::uint8_t InterMailFileType(std::uint8_t storage_kind) {
  switch (storage_kind) {
    case area_record::kStorageHudson: return 1;
    case area_record::kStorageJam: return 4;
    default: return 0;
  }
}

// Worked through for Hudson storage and area kind 1: 6 + 0x10000000 + 0x08000000 + 0x10 =
// 0x18000016.
std::uint32_t InterMailBehaviour(std::uint8_t storage_kind, std::uint8_t area_kind) {
  std::uint32_t flags = kBehaviourStart;
  if (storage_kind == area_record::kStorageHudson) flags += kBehaviourHudson;
  return AddAreaKind(flags, area_kind);
}

void WriteFoldersIM(Frame& frame, EchoConfig& config, InterMailSystem& system,
                    const FolderSwitches& switches, AsideFile& folders) {
  namespace ar = area_record;
  namespace im = im_folder_record;
  Platform& platform = frame.platform();

  const int count = config.LoadAreaIndex(switches.groupsort);
  // Tested before any file is opened here, so there is nothing to close on this way out.
  if (config.error_code > 0) StopRun(frame, config.error_text, colour::kLightRed, true, 255);
  const std::uint32_t access_mask = system.AccessMask();

  std::unique_ptr<File> areas;
  if (platform.files.Open(config.ConfigFile("AREAFILE.VX"), OpenMode::kRead, &areas) != 0)
    StopRun(frame, "Unable to find AREAFILE.VX", colour::kLightRed, false, 250);
  // The name is joined on without a separator, so the system path must bring its own; an empty one
  // puts the file in the current directory.
  const std::string path = system.SystemPath() + "IMFOLDER.CFG";
  if (folders.Create(path) != 0) {
    CheckIo(areas->Close(), kAreaCloseOnStopLocation);
    StopRun(frame, "Unable to write to " + UpperStr(platform.files.FullPath(path)),
            colour::kLightRed, true, 250);
  }
  DescriptionTable descriptions;
  // The second file is tried only when the first does not load, and the run stops only when both
  // fail. Without External the table stays empty, and FolderTitle does not look at it.
  if (switches.external && descriptions.LoadDescriptions(platform, "VX2IM.DES") != 0 &&
      descriptions.LoadDescriptions(platform, "VX2RA.DES") != 0)
    StopRun(frame, "Unable to read external descriptions file", colour::kYellow, true,
            kNothingWritten);
  frame.StatusLine("Writing : " + UpperStr(platform.files.FullPath(path)) + ".", colour::kCyan);

  // The list's own reading of the area file serves the walk as well.
  AreaFileImage own_image;
  const AreaFileImage* image = &config.area_file;
  // An image already loaded in `config` is used again. `own_image` is declared outside this block
  // because `image` points to it for the whole walk.
  if (!image->loaded()) {
    CheckAreaFileIo(own_image.Load(*areas, std::nullopt), kHeaderReadLocation);
    image = &own_image;
  }

  std::array<std::uint8_t, area_file_header::kSize> header;
  RecordReader header_fields;
  CheckAreaFileIo(image->Record(*areas, 0, header, &header_fields), kHeaderReadLocation);
  // Only the first 244 bytes of a record and the first link slot are used,
  // however long the header says they are.
  const std::uint16_t record_length = header_fields.Get(area_file_header::kRecordLength);
  const std::uint16_t link_slots = header_fields.Get(area_file_header::kLinkSlots);
  // The smaller of the two lengths keeps a long record from running past `scratch`, and a short
  // one from being read into its links.
  const std::size_t record_read = std::min<std::size_t>(record_length, ar::kSize);

  // Writes through `mailer` land directly in the record inside `system`, so each area finds the
  // slots that earlier areas took.
  RecordWriter mailer = system.Record();
  std::array<std::uint8_t, ar::kSize> scratch;
  std::array<std::uint8_t, area_link::kSize> link_scratch;
  std::string line;
  RecordStream file(folders, kFolderWriteLocation);
  for (int i = 1; i <= count; ++i) {
    if (i % kTimeSliceEvery == 0) frame.ReleaseTimeSlice();
    const AreaPlace place = PlaceOfArea(config, i, switches.groupsort);
    // Fast path, held to the plain walk: see AreaFileImage::Prefetch.
    if (switches.groupsort && i < count)
      image->Prefetch(PlaceOfArea(config, i + 1, true).offset, record_read + area_link::kSize);
    RecordReader area;
    CheckAreaFileIo(
        image->Record(*areas, place.offset, std::span(scratch.data(), record_read), &area),
        kAreaReadLocation);
    // Left before the origin and address steps, so an area without a folder takes no slot in the
    // system record.
    if (area.Get(ar::kOptions) & ar::kOptionNoFolder) continue;
    RecordReader link;
    // The link lies behind the full record length, not behind the part that was read: with a
    // length of 300 it starts at offset + 300.
    if (link_slots > 0)
      CheckAreaFileIo(
          image->Record(*areas, std::uint64_t{place.offset} + record_length, link_scratch, &link),
          kLinkReadLocation);
    WritingAreaLine(area, &line);
    frame.WriteAt(1, frame.status_row, line, colour::kCyan, colour::kBlack);

    // Zeroed anew for each area, so nothing carries over from the previous folder and bytes that
    // no step sets are 0.
    std::array<std::uint8_t, im::kSize> folder{};
    RecordWriter out(folder.data(), folder.size());
    FolderTitle(area, place.tag_crc, switches, descriptions,
                std::span<std::uint8_t, kFolderTitleSize>(folder.data() + im::kTitle.offset,
                                                          kFolderTitleSize));
    CopyRecordBytes(area, ar::kPath.offset,
                    std::span(folder.data() + im::kPath.offset, im::kPathBytes));
    CopyRecordBytes(area, ar::kTag.offset,
                    std::span(folder.data() + im::kAreaTag.offset, im::kAreaTag.width));
    out.SetAddress(im::kAddress, link.Address(area_link::kAddress));
    out.Set(im::kFixed, im::kFixedValue);
    out.Set(im::kAccessMask, access_mask);
    out.Set(im::kOriginIndex, OriginIndex(mailer, area));
    // The area's number counts from 0 and is raised by one for the lookup. The folder gets the
    // index of an equal address already in the table, else of the first entry with zone 0, which
    // is then filled; a full table gives 0.
    out.Set(im::kAka, AssignAka(mailer, fd_sys::kAddresses, config.Aka(area.Get(ar::kAka) + 1)));
    out.Set(im::kBoard, area.Get(ar::kBoard));
    std::uint8_t storage = area.Get(ar::kStorageKind);
    // The implied kind replaces the stored one before both uses below, so file type and behaviour
    // flags agree: board 200 gives 1, board 201 gives 0.
    if (config.layout_v100) storage = StorageKindV100(area.Get(ar::kBoard));
    out.Set(im::kFileType, InterMailFileType(storage));
    out.Set(im::kBehaviour, InterMailBehaviour(storage, area.Get(ar::kAreaKind)));
    file.Add(folder);
  }
  file.Finish();
  CheckIo(areas->Close(), kAreaCloseLocation);
  frame.WriteAt(1, frame.status_row, std::string(kAreaRowBlanks, ' '), colour::kCyan,
                colour::kBlack);
  // SaveSystemAndFolders steps back by this one row to write its own line over the blanked one.
  ++frame.status_row;
  config.FreeAreaData();
}

}  // namespace vx
