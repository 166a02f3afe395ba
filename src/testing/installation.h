#ifndef VX_TESTING_INSTALLATION_H_
#define VX_TESTING_INSTALLATION_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "testing/area_file_writer.h"
#include "testing/node_file_writer.h"
#include "testing/setup_vx_writer.h"

namespace vx::fuzz {

using Bytes = std::vector<std::uint8_t>;

/// What a generated installation holds.
struct InstallationSpec {
  int areas = 8;
  int nodes = 4;
  int links_per_area = 3;  ///< nodes linked to each area, taken in turn
  int link_slots = 6;
  /// Bytes the mailers' system files carry beyond their record.
  std::size_t mailer_tail = 37;
};

/// A whole installation on drive C:, by path below the drive's root ('/'
/// separators): the processor's files in VX, the BBS in RA, the mailers in
/// FD and IM (each with an old folder file), the programs' control and
/// descriptions files in BIN; NETMAIL and SEM are directories and have no
/// entry. The programs are meant to run with VX=C:\VX, RA=C:\RA, FD=C:\FD,
/// IM=C:\IM.
std::map<std::string, Bytes> InstallationFiles(const InstallationSpec& shape);

/// The directories that must exist besides those holding files.
std::vector<std::string> InstallationDirectories();

/// Pieces of it, for inputs that take files one by one.
testing::SetupVx InstallationSetup();
testing::AreaFile InstallationAreas(const InstallationSpec& shape);
testing::NodeFile InstallationNodes(const InstallationSpec& shape);
std::string InstallationControlFile();
std::string InstallationDescriptions();
/// A mailer system file (SETUP.FD or FD.SYS) with a sealed record naming
/// `system_path`, followed by `tail` bytes of the mailer's own.
Bytes MailerSystemFileBytes(const std::string& system_path, std::size_t tail, bool intermail);

}  // namespace vx::fuzz

#endif  // VX_TESTING_INSTALLATION_H_
