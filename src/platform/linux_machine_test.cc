/*
 * Checks how the host looks to programs that probe for DOS: first through the detection code they
 * use, then by single interrupts and single bytes of BIOS memory.
 */
#include "platform/linux_machine.h"

#include <gtest/gtest.h>

#include "common/dos_environment.h"

namespace vx {
namespace {

TEST(LinuxMachineTest, ShowsAsPlainDos5WithoutMultitasker) {
  LinuxMachine machine;
  MultitaskerKind kind = DetectMultitasker(machine);
  ScreenInfo screen = ScreenInit(machine);
  EXPECT_EQ(kind, 0);
  EXPECT_FALSE(screen.desqview_present);
  // The segment of colour text memory, in keeping with video mode 3 in the BIOS data test.
  EXPECT_EQ(screen.segment, 0xB800);
  EXPECT_EQ(screen.columns, 80);
  EXPECT_EQ(screen.page_offset, 0);
  EXPECT_EQ(EnvironmentLine(machine, kind, screen), "Running on MS-DOS v5.0, No MultiTasker");
  ReleaseTimeSlice(machine, kind);  // gives up the processor and returns
}

TEST(LinuxMachineTest, AnswersOnlyWhatDosAnswers) {
  LinuxMachine machine;
  struct Case {
    std::uint8_t number;
    // In the order ax, bx, cx, dx, si, di, es. Non-zero inputs such as 7 mark what an answer
    // leaves alone: 0x3000, the version call, returns 5 in al and 0 in ah, clears bx and cx, and
    // keeps dx and es at 7. Calls with no answer must return their registers unchanged.
    Registers in, want;
  } cases[] = {
      {0x21, {0x3000, 7, 7, 7, 7, 7, 7}, {0x0005, 0, 0, 7, 7, 7, 7}},
      {0x21, {0x3515, 7, 7, 7, 7, 7, 7}, {0x3515, 0, 7, 7, 7, 7, 0}},
      {0x21, {0x2B01, 0, 0x4445, 0x5351}, {0x2BFF, 0, 0x4445, 0x5351}},
      {0x21, {0xF400, 1, 2, 3, 4, 5, 6}, {0xF400, 1, 2, 3, 4, 5, 6}},
      {0x15, {0x1022, 0}, {0x1022, 0}},
      {0x2F, {0x1600, 0}, {0x1600, 0}},
      {0x2F, {0x4680, 0}, {0x4680, 0}},
      {0x10, {0x0300, 0}, {0x0300, 0}},
  };
  for (const Case& c : cases) {
    // A copy, since the messages below still print the original ax.
    Registers r = c.in;
    machine.Interrupt(c.number, r);
    EXPECT_EQ(r.ax, c.want.ax) << std::hex << int(c.number) << " " << c.in.ax;
    EXPECT_EQ(r.bx, c.want.bx) << std::hex << int(c.number) << " " << c.in.ax;
    EXPECT_EQ(r.cx, c.want.cx) << std::hex << int(c.number) << " " << c.in.ax;
    EXPECT_EQ(r.dx, c.want.dx) << std::hex << int(c.number) << " " << c.in.ax;
    EXPECT_EQ(r.es, c.want.es) << std::hex << int(c.number) << " " << c.in.ax;
  }
}

TEST(LinuxMachineTest, BiosDataAreaOfColourText) {
  LinuxMachine machine;
  // Segment times 16 plus offset: 0x40 * 16 + 0x49 = 0x449, the address the next line reaches from
  // segment 0.
  EXPECT_EQ(machine.ReadByte(0x40, 0x49), 3);
  EXPECT_EQ(machine.ReadByte(0x0000, 0x0449), 3);  // the same byte
  // The column count is a 16-bit word, low byte first: 80 here and 0 in the byte after it.
  EXPECT_EQ(machine.ReadByte(0x40, 0x4A), 80);
  EXPECT_EQ(machine.ReadByte(0x40, 0x4B), 0);
  EXPECT_EQ(machine.ReadByte(0x40, 0x4E), 0);
  EXPECT_EQ(machine.ReadByte(0x40, 0x4F), 0);
  EXPECT_EQ(machine.ReadByte(0x0000, 0x0462), 0);
  EXPECT_EQ(machine.ReadByte(0xF000, 0xFFFB), 0);
}

}  // namespace
}  // namespace vx
