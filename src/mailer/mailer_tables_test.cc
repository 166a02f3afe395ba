/*
 * Runs AssignOrigin on a freshly filled record for each case and checks the index it returns as
 * well as every slot afterwards. A case names only the leading slots as text; Slot pads them to
 * full width, so comparisons take in the bytes after the NUL too. The bytes next to the table are
 * checked as well, to catch a write outside it.
 */
#include "mailer/mailer_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

namespace ms = mailer_system;

std::string Slot(const std::string& text) {
  std::string slot = text;
  slot.resize(ms::kOriginSlot, '\0');
  return slot;
}

TEST(AssignOriginTest, EqualLinesShareASlotAndOnlyNewOnesTakeEmptyOnes) {
  // Slot pads first so that position 10 exists: the six letters are followed by NULs at 6 to 9,
  // and the text ends well before the tail.
  const std::string with_tail = Slot("Shared").replace(10, 4, "tail");  // differs after the NUL
  std::vector<std::string> full_with_last(19, "Other");
  full_with_last.push_back("Last");
  const struct {
    const char* name;
    std::vector<std::string> slots;  // slot 1 first; the rest empty
    std::string line;
    int index;
    std::vector<std::string> after;  // the table afterwards
  } cases[] = {
      {"empty line", {"One"}, Slot(""), 0, {"One"}},
      {"equal to slot 3", {"One", "Two", "Shared"}, Slot("Shared"), 2, {"One", "Two", "Shared"}},
      {"equal to a slot behind an empty one", {"One", "", "Shared"}, Slot("Shared"), 2,
       {"One", "", "Shared"}},
      {"new line into the first empty slot", {"One", "", "Three"}, Slot("New"), 1,
       {"One", "New", "Three"}},
      {"equal text, other bytes after the NUL", {"Shared"}, with_tail, 1, {"Shared", with_tail}},
      {"full table holding the line", full_with_last, Slot("Last"), 19, {}},
      {"full table without the line", std::vector<std::string>(20, "Other"), Slot("New"), 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fill differs from the NUL padding of the slots, so a stray write of either text or
    // padding would show.
    std::vector<std::uint8_t> record(ms::kSize, 0xEE);
    RecordWriter out(record);
    std::vector<std::string> slots = c.slots;
    slots.resize(ms::kOriginSlots);
    for (int n = 1; n <= ms::kOriginSlots; ++n)
      out.SetRaw(ms::OriginSlotOffset(n), Slot(slots[static_cast<std::size_t>(n - 1)]));
    // An empty `after` stands for an unchanged table, which spares the full-table cases from
    // repeating their 20 slots.
    std::vector<std::string> after = c.after.empty() ? slots : c.after;
    after.resize(ms::kOriginSlots);

    EXPECT_EQ(AssignOrigin(out, c.line), c.index);
    for (int n = 1; n <= ms::kOriginSlots; ++n)
      EXPECT_EQ(out.Raw(ms::OriginSlotOffset(n), ms::kOriginSlot),
                Slot(after[static_cast<std::size_t>(n - 1)]))
          << "slot " << n;
    // Nothing outside the table changes.
    EXPECT_EQ(record[ms::kOriginTable - 1], 0xEE);
    EXPECT_EQ(record[ms::OriginSlotOffset(ms::kOriginSlots + 1)], 0xEE);
  }
}

}  // namespace
}  // namespace vx
