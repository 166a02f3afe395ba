/*
 * Supplies what is particular to SETUP.FD through the virtual methods of MailerSystemFile: its
 * directory, the text for a failed open, and the memory test before sealing with the stop that
 * goes with it.
 */
#include "frontdoor/front_door_setup.h"

#include "common/program_stop.h"
#include "common/text.h"

namespace vx {
namespace {
constexpr std::uint16_t kSealingHeapLocation = 0x0531;
}

FrontDoorSetup::FrontDoorSetup(Platform& platform) : MailerSystemFile(platform, "SETUP.FD") {}

std::string FrontDoorSetup::WorkOutDirectory() {
  std::string value = platform().environment.Get("FD").value_or("");
  // The blank itself stays: "C:\FD x" is cut to "C:\FD ", and " C:\FD" to a single blank.
  if (std::size_t blank = value.find(' '); blank != std::string::npos) value.erase(blank + 1);
  return UpperStr(NormaliseDir(value));
}

std::string FrontDoorSetup::LoadOpenErrorText(const std::string&) { return "Unable to open SETUP.FD"; }

bool FrontDoorSetup::MemoryForSealing() {
  return platform().memory.LargestFreeBlock() >= kSealingMemory;
}

void FrontDoorSetup::ReportNoMemoryForSealing() { RuntimeError(kHeapOverflow, kSealingHeapLocation); }

}  // namespace vx
