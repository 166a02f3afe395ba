/*
 * Turns the area list into the records of FOLDER.FD. For each area it finds the record's place,
 * reads it, decides whether the area gets a folder, and adds a record to a stream over the file
 * kept aside. Origin lines and addresses that a folder needs are looked up in the setup record,
 * which may gain entries on the way, so the caller must save that record before putting the
 * folders in place.
 */
#include "frontdoor/fd_folders.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common/frame.h"
#include "common/program_stop.h"
#include "config/area_file_image.h"
#include "config/descriptions.h"
#include "config/echo_config.h"
#include "formats/folder_fd.h"
#include "formats/setup_fd.h"
#include "frontdoor/front_door_setup.h"
#include "mailer/behaviour_flags.h"
#include "mailer/folder_area.h"
#include "mailer/folder_title.h"
#include "mailer/mailer_run.h"
#include "mailer/mailer_tables.h"

namespace vx {
namespace {

constexpr std::uint16_t kAreaReadLocation = 0x0501;  // the seek; 0x0502 the read
constexpr std::uint16_t kFolderWriteLocation = 0x0503;
constexpr std::uint16_t kAreaCloseLocation = 0x0504;
constexpr std::uint16_t kAreaCloseOnStopLocation = 0x0505;

constexpr std::size_t kAreaRowBlanks = 48;

}  // namespace

// Returns false for a JAM area and leaves *flags untouched. Storage 0 and kStorageMsg drop the
// start value, kStorageHudson adds to it and unknown kinds keep it; the area kind's part is added
// last.
bool FrontDoorBehaviour(std::uint8_t storage_kind, std::uint8_t area_kind, std::uint32_t* flags) {
  std::uint32_t value = kBehaviourStart;
  switch (storage_kind) {
    case 0:
    case area_record::kStorageMsg: value = 0; break;
    case area_record::kStorageHudson: value += kBehaviourHudson; break;
    case area_record::kStorageJam: return false;
    default: break;
  }
  *flags = AddAreaKind(value, area_kind);
  return true;
}

void WriteFoldersFD(Frame& frame, const EchoConfig& config, FrontDoorSetup& setup,
                    const FolderSwitches& switches, int count, const std::string& path,
                    AsideFile& folders) {
  namespace ar = area_record;
  namespace fr = folder_record;
  Platform& platform = frame.platform();

  std::unique_ptr<File> areas;
  if (platform.files.Open(config.ConfigFile("AREAFILE.VX"), OpenMode::kRead, &areas) != 0)
    StopRun(frame, "Unable to find AREAFILE.VX", colour::kLightRed, false, 250);
  if (folders.Create(path) != 0) {
    // The area file is still open here, so it is closed before the run stops, under a location of
    // its own.
    CheckIo(areas->Close(), kAreaCloseOnStopLocation);
    StopRun(frame, "Unable to write to " + platform.files.FullPath(path), colour::kLightRed, true,
            250);
  }
  DescriptionTable descriptions;
  // The second name is tried only when the first fails to load, and the run stops only when both
  // fail.
  if (switches.external && descriptions.LoadDescriptions(platform, "VX2IM.DES") != 0 &&
      descriptions.LoadDescriptions(platform, "VX2RA.DES") != 0)
    StopRun(frame, "Unable to read external descriptions file", colour::kYellow, true,
            kNothingWritten);

  // The list's own reading of the area file serves the walk as well.
  AreaFileImage own_image;
  const AreaFileImage* image = &config.area_file;
  // Loads an image here only if the config holds none. own_image is declared outside this block
  // because image may point to it throughout the loop. With no areas it stays unloaded, and the
  // loop never reads it.
  if (!image->loaded()) {
    if (count > 0) CheckAreaFileIo(own_image.Load(*areas, std::nullopt), kAreaReadLocation);
    image = &own_image;
  }

  const std::size_t record_size = config.layout_v100 ? ar::kSizeV100 : ar::kSize;
  RecordWriter mailer = setup.Record();
  // Sized for the longer layout; the span passed to Record cuts it to record_size.
  std::array<std::uint8_t, ar::kSize> scratch;
  std::string line;
  RecordStream file(folders, kFolderWriteLocation);
  for (int i = 1; i <= count; ++i) {
    const AreaPlace place = PlaceOfArea(config, i, switches.groupsort);
    // Fast path, held to the plain walk: see AreaFileImage::Prefetch.
    if (switches.groupsort && i < count)
      image->Prefetch(PlaceOfArea(config, i + 1, true).offset, record_size);
    RecordReader area;
    CheckAreaFileIo(
        image->Record(*areas, place.offset, std::span(scratch.data(), record_size), &area),
        kAreaReadLocation);
    WritingAreaLine(area, &line);
    frame.WriteAt(1, frame.status_row, line, colour::kCyan, colour::kBlack);

    std::uint8_t storage = area.Get(ar::kStorageKind);
    // Looks at the low two bits only, so 7 and 11 are skipped as well as 3. The check in
    // FrontDoorBehaviour compares the whole byte and would let those two through.
    if (config.layout_v102 && (storage & 3) == 3) continue;
    if (area.Get(ar::kOptions) & ar::kOptionNoFolder) continue;
    // In this layout the board number decides the storage kind: 200 gives Hudson, 201 gives *.MSG.
    // The stored byte is dropped.
    if (config.layout_v100) storage = StorageKindV100(area.Get(ar::kBoard));
    frame.ReleaseTimeSlice();
    // A JAM area gets no folder, so it takes no origin slot or address
    // entry either.
    std::uint32_t flags = 0;
    if (!FrontDoorBehaviour(storage, area.Get(ar::kAreaKind), &flags)) continue;

    // Zeroed for each area, so the path field's last 14 bytes (65 - 51) and unused title bytes do
    // not keep data from the area before.
    std::array<std::uint8_t, fr::kSize> folder{};
    RecordWriter out(folder.data(), folder.size());
    CopyRecordBytes(area, ar::kPath.offset,
                    std::span(folder.data() + fr::kPath.offset, fr::kPathBytes));
    FolderTitle(area, place.tag_crc, switches, descriptions,
                std::span<std::uint8_t, kFolderTitleSize>(folder.data() + fr::kTitle.offset,
                                                          kFolderTitleSize));
    out.Set(fr::kBehaviour, flags);
    out.Set(fr::kFixed, fr::kFixedValue);
    out.Set(fr::kAccessMask, fr::kAccessAll);
    // This call and the next can add an entry to the setup record, so they must stay behind every
    // check that skips an area.
    out.Set(fr::kOriginIndex, OriginIndex(mailer, area));
    // The area stores its AKA counted from 0 and config.Aka counts from 1, so a stored 0 asks for
    // AKA 1.
    out.Set(fr::kAka, AssignAka(mailer, setup_fd::kAddresses, config.Aka(area.Get(ar::kAka) + 1)));
    out.Set(fr::kBoard, area.Get(ar::kBoard));
    file.Add(folder);
  }
  // Ends the stream after the last record, before the caller commits the file.
  file.Finish();
  CheckIo(areas->Close(), kAreaCloseLocation);
  descriptions.ReleaseDescriptions();
  // Blanks the row that showed the current area.
  frame.WriteAt(1, frame.status_row, std::string(kAreaRowBlanks, ' '), colour::kCyan,
                colour::kBlack);
  ++frame.status_row;
}

}  // namespace vx
