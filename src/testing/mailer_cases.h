/*
 * Produces input for the mailer tests, either at random from a caller's generator or as a small
 * fixed case. The random values are drawn from narrow ranges that reach just past the valid
 * limits, so that matches, full tables and out-of-range numbers come up often. The case then goes
 * to the model in mailer_model.h, which gives the expected output.
 */
#ifndef VX_TESTING_MAILER_CASES_H_
#define VX_TESTING_MAILER_CASES_H_

// For the VX2FD and VX2IM tests: configurations to run them on.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "testing/mailer_model.h"

namespace vx::mailer_test {

/// A random configuration; `version` is major * 100 + minor.
inline MailerCase GenerateCase(std::mt19937& rng, Mailer mailer, int version) {
  // Both ends are included. Each call advances the generator, so adding, removing or moving one
  // changes everything drawn after it for a given seed.
  auto pick = [&rng](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  MailerCase c;
  c.mailer.kind = mailer == Mailer::kFrontDoor ? MailerSetup::Kind::kSetupFd : MailerSetup::Kind::kFdSys;
  c.vx.major = static_cast<std::uint8_t>(version / 100);
  c.vx.minor = static_cast<std::uint8_t>(version % 100);
  const std::vector<FidoAddress> pool = {{2, 280, 1, 0}, {2, 280, 1, 5}, {1, 100, 2, 0},
                                         {39, 40, 50, 0}, {2, 2, 2, 2}, {-1, 7, 8, 9}};
  // 32 draws from six addresses are bound to repeat some.
  for (int k = 0; k < 32; ++k) c.vx.akas.push_back(pool[static_cast<std::size_t>(pick(0, 5))]);
  const int origin_fill = pick(0, 2);  // empty, mixed, full
  for (int n = 0; n < 20; ++n)
    if (origin_fill == 2 || (origin_fill == 1 && pick(0, 1) == 1))
      c.vx.origin_lines[static_cast<std::size_t>(n)] = "System origin " + std::to_string(n + 1);

  c.mailer.system_path = "C:\\MAILER\\";
  c.mailer.tail = {1, 2, 3, 4, 5};
  const int entries = mailer == Mailer::kFrontDoor ? 11 : 21;
  const int address_fill = pick(0, 2);  // empty, some, full of strangers
  for (int i = 0; i < entries; ++i) {
    // Zone 3 does not occur in the pool, so with a full table an area's address finds neither a
    // match nor a free entry.
    if (address_fill == 2) c.mailer.addresses.push_back({3, static_cast<std::int16_t>(i + 1), 1, 0});
    else if (address_fill == 1 && i < 4) c.mailer.addresses.push_back(pool[static_cast<std::size_t>(i)]);
  }
  for (int n = 0; n < 10; ++n)
    if (pick(0, 1) == 1) c.mailer.ten_entries[static_cast<std::size_t>(n)] = "Entry " + std::to_string(n);

  const bool v100 = version == 100;
  // At 242 bytes the model reads the area kind but no storage kind; 244 has both.
  c.areas.record_length = v100 ? 242 : 244;
  c.areas.link_slots = static_cast<std::uint16_t>(pick(0, 3));
  const int count = pick(0, 30);
  // Repeated lines, and one that SETUP.VX may hold too.
  const std::vector<std::string> own_origins = {"", "", "Own origin A", "Own origin B", "System origin 2"};
  for (int i = 0; i < count; ++i) {
    AreaSpec a;
    // At most 51 characters, the full width of the tag field: "AREA29" and 45 times X.
    a.tag = "AREA" + std::to_string(i) + std::string(static_cast<std::size_t>(pick(0, 45)), 'X');
    if (pick(0, 3) == 0) a.tag = Upper(a.tag).substr(0, 4) + "lower" + std::to_string(i);
    a.group = static_cast<char>('A' + pick(0, 3));
    if (pick(0, 1) == 1) a.description = "Description of area " + std::to_string(i);
    a.path = "C:\\MSG\\AREA" + std::to_string(i) + "\\" + std::string(static_cast<std::size_t>(pick(0, 40)), 'P');
    a.origin = own_origins[static_cast<std::size_t>(pick(0, 4))];
    // Goes past 200, the limit by which the model tells storage apart for version 1.00.
    a.board = static_cast<std::uint16_t>(pick(0, 400));
    // The multiples of 0x0101 up to 0x0303 do not contain the bit 0x0004, so only the first branch
    // suppresses a folder.
    a.options = pick(0, 5) == 0 ? 0x0004 : static_cast<std::uint16_t>(pick(0, 3) * 0x0101);
    // 21 and 22 lie beyond the 20 origin lines. In the same way, `aka` below reaches 32 and 33,
    // past the last of 32 addresses.
    a.origin_number = static_cast<std::uint8_t>(pick(0, 2) == 0 ? pick(1, 22) : 0);
    a.aka = static_cast<std::uint8_t>(pick(0, 33));
    a.area_kind = static_cast<std::uint8_t>(pick(0, 6));
    a.storage_kind = static_cast<std::uint8_t>(pick(0, 7));
    for (int k = pick(0, 2); k > 0; --k)
      a.links.push_back({2, static_cast<std::int16_t>(pick(1, 999)), static_cast<std::int16_t>(pick(1, 99)), 0});
    c.areas.areas.push_back(a);
    if (pick(0, 2) == 0)
      c.descriptions.emplace_back(pick(0, 1) ? Upper(a.tag) : a.tag,
                                  "External title " + std::to_string(i) + std::string(static_cast<std::size_t>(pick(0, 30)), 'e'));
  }
  return c;
}

/// A small case to start from: version 1.10, the mailer's system path set.
inline MailerCase BasicCase() {
  MailerCase c;
  c.vx.major = 1;
  c.vx.minor = 10;
  c.vx.akas = {{2, 280, 1, 0}, {2, 280, 1, 5}};
  c.mailer.system_path = "C:\\MAILER\\";
  return c;
}
}  // namespace vx::mailer_test

#endif  // VX_TESTING_MAILER_CASES_H_
