/*
 * Asks DOS, BIOS and multiplex interrupts, through Machine, which multitasker is running, what
 * screen memory to write to and how to give up processor time. DetectMultitasker yields a code
 * that MultitaskerVersion, ReleaseTimeSlice and EnvironmentLine switch on, so a code must keep one
 * meaning in all four. ScreenInit takes no code: it repeats the DESQview query itself and accepts
 * any version. Nothing is remembered here, so each call asks the machine again.
 */
#include "common/dos_environment.h"

#include "common/text.h"

namespace vx {
namespace {

// `r` is a copy, so the caller's registers stay unchanged and the answer is found only in the
// return value.
Registers Call(Machine& m, std::uint8_t number, Registers r) {
  m.Interrupt(number, r);
  return r;
}

// CX and DX hold the letters DESQ, which are no valid date for DOS function 2Bh. Plain DOS
// therefore answers AL = FFh, and callers take any other AL as DESQview, with its version in BX.
Registers DesqviewQuery(Machine& m) {
  Registers r;
  r.ax = 0x2B01;
  r.cx = 0x4445;
  r.dx = 0x5351;
  return Call(m, 0x21, r);
}

// Function 35h returns the interrupt 15h vector in ES:BX. With BX = 0x0105 the bytes compared are
// 0x0100 to 0x0104; the 16-bit cast lets a BX below 5 wrap round inside the segment.
bool MdosSignature(Machine& m) {
  Registers r;
  r.ax = 0x3515;
  r = Call(m, 0x21, r);
  static constexpr char kSignature[] = "MDOS+";
  for (int i = 0; i < 5; ++i) {
    // The five bytes just before the handler's entry point, within its segment.
    auto offset = static_cast<std::uint16_t>(r.bx - 5 + i);
    if (m.ReadByte(r.es, offset) != static_cast<std::uint8_t>(kSignature[i])) return false;
  }
  return true;
}

}  // namespace

ScreenInfo ScreenInit(Machine& m) {
  ScreenInfo info;
  Registers dv = DesqviewQuery(m);
  info.desqview_present = dv.al() != 0xFF;
  if (info.desqview_present) {
    info.desqview_major = dv.bh();
    info.desqview_minor = dv.bl();
    Registers level;
    level.ax = 0xDE0B;
    level.bx = 0x0200;
    Call(m, 0x15, level);
    Registers video;
    video.ax = 0x2B02;
    video.bx = 0x4445;
    video.dx = 0x5351;
    video = Call(m, 0x21, video);
    // Segment and width come from this second answer, not from the BIOS data; a BL of 0x50 means
    // 80 columns.
    info.segment = video.dx;
    info.columns = video.bl();
    info.page_offset = 0;
  } else {
    // The BIOS data area at segment 40h holds the video mode at 49h; mode 7 is monochrome, whose
    // text memory lies at B000h.
    info.segment = m.ReadByte(0x40, 0x49) == 7 ? 0xB000 : 0xB800;
    info.columns = m.ReadByte(0x40, 0x4A);
    // Low byte first: 0x00 at 4Eh and 0x10 at 4Fh make 0x1000.
    info.page_offset =
        static_cast<std::uint16_t>(m.ReadByte(0x40, 0x4E) | (m.ReadByte(0x40, 0x4F) << 8));
  }
  return info;
}

// The first probe that matches wins, so the order decides when several answer. `r` is cleared
// between probes to keep one call's inputs out of the next.
MultitaskerKind DetectMultitasker(Machine& m) {
  Registers dv = DesqviewQuery(m);
  // 0x021A is 2.26. An older DESQview falls through and can still be found as code 2 by the next
  // probe.
  if (dv.al() != 0xFF && dv.bx >= 0x021A) return 1;
  Registers r;
  r.ax = 0x1022;
  r.bx = 0;
  if (Call(m, 0x15, r).bx != 0) return 2;
  r = {};
  r.ax = 0x3000;
  if (Call(m, 0x21, r).al() == 20) return 3;
  r = {};
  r.ax = 0x1600;
  std::uint8_t al = Call(m, 0x2F, r).al();
  if (al != 0x00 && al != 0x01 && al != 0x80 && al != 0xFF) return 4;
  r = {};
  r.ax = 0xF400;
  al = Call(m, 0x21, r).al();
  if (al == 1 || al == 2) return 5;
  r = {};
  r.ax = 0x4680;
  if (Call(m, 0x2F, r).ax == 0) return 6;
  r = {};
  r.ax = 0x4B02;
  r.bx = 0;
  r.es = 0;
  r.di = 0;
  Registers sw = Call(m, 0x2F, r);
  // ES:DI goes in as 0:0, so a nonzero pair can only come from an answer.
  if ((sw.es != 0 || sw.di != 0) && sw.ax == 0) return 7;
  if (MdosSignature(m)) return 8;
  r = {};
  r.ax = 0x0000;
  if (Call(m, 0x15, r).dx == 0x0798) return 9;
  r = {};
  r.ax = 0x3000;
  if (Call(m, 0x21, r).al() == 30) return 10;
  return 0;
}

// Results hold the major number in the high byte and the minor in the low one, as EnvironmentLine
// splits them; 0 stands for no known version.
std::uint16_t MultitaskerVersion(Machine& m, MultitaskerKind kind) {
  Registers r;
  switch (kind) {
    case 1:
      return DesqviewQuery(m).bx;
    case 2: {
      r.ax = 0x1022;
      r.bx = 0;
      std::uint16_t bx = Call(m, 0x15, r).bx;
      if (bx == 0x0001 || bx == 0x0A01) return 0;
      // This answer has the major number in the low byte, so the bytes are swapped.
      return static_cast<std::uint16_t>((bx >> 8) | (bx << 8));
    }
    case 3: {
      r.ax = 0x3000;
      r = Call(m, 0x21, r);
      // DOS 20.30 is 20 * 256 + 30 = 5150; divided by 10 that is 515, or 0x0203, read as 2.3.
      return static_cast<std::uint16_t>(((r.al() << 8) | r.ah()) / 10);
    }
    case 4: {
      r.ax = 0x1600;
      r = Call(m, 0x2F, r);
      return static_cast<std::uint16_t>((r.al() << 8) | r.ah());
    }
    case 9:
      r.ax = 0x0000;
      return Call(m, 0x15, r).ax;
    default:
      return 0;
  }
}

DosVersionInfo DosVersion(Machine& m) {
  Registers r;
  r.ax = 0x3000;
  r = Call(m, 0x21, r);
  return {r.al(), r.ah()};
}

void ReleaseTimeSlice(Machine& m, MultitaskerKind kind) {
  Registers r;
  switch (kind) {
    case 1:
      r.ax = 0x1000;
      Call(m, 0x15, r);
      break;
    case 2:
      // All three calls are made, each from cleared registers.
      for (std::uint16_t ax : {0x101A, 0x1000, 0x1025}) {
        r = {};
        r.ax = ax;
        Call(m, 0x15, r);
      }
      break;
    case 3:
    case 4:
      r.ax = 0x1680;
      Call(m, 0x2F, r);
      break;
    case 5:
      r.ax = 0x0005;  // AL = 5; AH is whatever it was
      Call(m, 0xF4, r);
      break;
    case 8:
      r.ax = 0x0000;
      Call(m, 0x15, r);
      break;
    case 10:
      break;
    default:  // 0, 6, 7, 9 and unknown codes: the DOS idle call
      Call(m, 0x28, r);
      break;
  }
}

std::string EnvironmentLine(Machine& m, MultitaskerKind kind, const ScreenInfo& screen) {
  DosVersionInfo dos = DosVersion(m);
  std::string s = "Running on MS-DOS v" + Dec(dos.major) + "." + Dec(dos.minor) + ", ";
  std::uint16_t version = MultitaskerVersion(m, kind);
  std::string hi = Dec(version >> 8), lo = Dec(version & 0xFF);
  switch (kind) {
    case 0: s += "No MultiTasker"; break;
    // The DESQview name is added below from `screen`, which also covers versions too old for code
    // 1.
    case 1: break;
    case 2:
      s += version != 0 ? "Multitasker TopView v" + hi + "." + lo
                        : "Multitasker TaskView, DESQview 2.00-2.25, OmniView, or Compatible";
      break;
    // Assigns instead of appending, so the DOS version text is dropped.
    case 3: s = "Running in OS/2 DOS-Window, Multitasker OS/2 v" + hi + "." + lo; break;
    case 4: s += "Multitasker Windows v3." + lo + " in Enhanced Mode"; break;
    case 5: s += "Multitasker DoubleDOS"; break;
    case 6: s += "Multitasker Windows 2.xx or 3.x in Real or Standard Mode"; break;
    case 7: s += "Multitasker DOS 5.0 Task Switcher or Compatible"; break;
    case 8: s += "Multitasker MultiDos Plus"; break;
    case 9: s += "Multitasker VMiX v" + hi + "." + lo; break;
    case 10: s += "Multitasker Windows NT"; break;
    default: break;
  }
  if (screen.desqview_present)
    s += "Multitasker DESQview v" + Dec(screen.desqview_major) + "." + Dec(screen.desqview_minor);
  return Counted(s);
}

}  // namespace vx
