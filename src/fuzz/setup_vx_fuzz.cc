// SETUP.VX as the configuration object reads it, then every query on it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/echo_config.h"
#include "formats/setup_vx.h"
#include "fuzz/fuzz_input.h"

using namespace vx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks a size: one of the three revisions (so that
  // mutations keep reaching the checks behind the size test) or as given.
  static constexpr std::size_t kSizes[] = {system_record::kSize, system_record::kMiddleSize,
                                           system_record::kOldestSize};
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] < 3) bytes.resize(kSizes[data[0]], '\0');

  fuzz::World world("VX-NOT");
  world.Put("/c/VX/SETUP.VX", bytes);
  EchoConfig config(world.platform);
  fuzz::Guarded([&] { config.ReadSystemFile(); });
  if (config.error_code != 0) return 0;
  RecordReader system = config.System();
  for (int k = 0; k <= system_record::kAkaCount + 1; ++k) {
    FidoAddress aka = config.Aka(k);
    // A rule may name any of 256 AKAs; only 1..32 exist and the rest read as zeros.
    int picked = config.PickAka(aka.zone, aka.net);
    if (picked < 1 || picked > 256) __builtin_trap();
    config.Aka(picked);
  }
  for (int i = 1; i <= system_record::kAkaMatchRules; ++i) {
    int picked = config.PickAka(system.Get(system_record::AkaMatchZone(i)),
                                system.Get(system_record::AkaMatchNet(i)));
    if (picked < 1 || picked > 256) __builtin_trap();
    config.Aka(picked);
  }
  return 0;
}
