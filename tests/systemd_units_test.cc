// The example systemd units: systemd accepts them, and the service's command
// runs the converters the environment file chooses, in the set-up it names.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e.h"
#include "testing/installation.h"

namespace vx::e2e {
namespace {

const std::string kUnits = VX_SYSTEMD_DIR;

std::string ReadText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

/// The lines of a unit file as systemd reads them: a line ending in a
/// backslash goes on in the next one, the backslash becoming a blank.
std::vector<std::string> UnitLines(const std::string& path) {
  std::vector<std::string> lines;
  std::string pending;
  for (const std::string& line : Lines(ReadText(path))) {
    if (!line.empty() && line.back() == '\\') {
      pending += line.substr(0, line.size() - 1) + " ";
      continue;
    }
    lines.push_back(pending + line);
    pending.clear();
  }
  return lines;
}

/// The value of the first `key=` line.
std::string UnitValue(const std::string& path, const std::string& key) {
  for (const std::string& line : UnitLines(path))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return "";
}

/// KEY=VALUE lines of an environment file, double quotes taken off.
std::map<std::string, std::string> EnvironmentFile(const std::string& path) {
  std::map<std::string, std::string> env;
  for (const std::string& line : Lines(ReadText(path))) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string value = line.substr(eq + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    env[line.substr(0, eq)] = value;
  }
  return env;
}

/// The shell script of ExecStart=/bin/sh -c '...', with systemd's own
/// expansions undone: $$ is a dollar and %% a percent sign for the shell.
std::string ServiceScript(std::string* problem) {
  const std::string exec = UnitValue(kUnits + "/vexlo-tools-areas.service", "ExecStart");
  const std::string head = "/bin/sh -c '";
  if (exec.rfind(head, 0) != 0 || exec.back() != '\'') {
    *problem = "ExecStart is not /bin/sh -c '...': " + exec;
    return "";
  }
  const std::string quoted = exec.substr(head.size(), exec.size() - head.size() - 1);
  std::string script;
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    const char c = quoted[i];
    if (c == '$' || c == '%') {
      // A single one would be expanded by systemd, not by the shell.
      if (i + 1 >= quoted.size() || quoted[i + 1] != c) {
        *problem = std::string("a lone ") + c + " at " + std::to_string(i) + " of the script";
        return "";
      }
      ++i;
    }
    script += c;
  }
  return script;
}

TEST(SystemdUnitsTest, SystemdAcceptsTheUnits) {
  std::string analyze;
  for (const char* candidate : {"/usr/bin/systemd-analyze", "/bin/systemd-analyze"})
    if (Exists(candidate)) analyze = candidate;
  if (analyze.empty()) GTEST_SKIP() << "systemd-analyze is not installed";
  // A copy, so that the units are checked as files and not as installed
  // ones; --man=no because the pages named in Documentation= need not be
  // installed where the test runs.
  ScratchDir dir;
  std::vector<std::string> args = {"verify", "--man=no"};
  for (const char* name : {"vexlo-tools-areas.path", "vexlo-tools-areas.service"}) {
    WriteFile(dir / name, ReadFile(kUnits + "/" + name));
    args.push_back(dir / name);
  }
  const RunResult r = e2e::Run(analyze, args, dir.path(), {{"SYSTEMD_LOG_COLOR", "0"}});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  // Unknown keys and bad values are only warned about: any word counts.
  EXPECT_EQ(r.out + r.err, "");
}

TEST(SystemdUnitsTest, ThePathUnitStartsTheServiceAndTheServiceReadsTheEnvironmentFile) {
  const std::string path = kUnits + "/vexlo-tools-areas.path";
  EXPECT_EQ(UnitValue(path, "Unit"), "vexlo-tools-areas.service");
  EXPECT_TRUE(UnitValue(path, "PathChanged").ends_with("/VX/AREAFILE.VX"));
  const std::string service = kUnits + "/vexlo-tools-areas.service";
  EXPECT_EQ(UnitValue(service, "EnvironmentFile"), "/etc/vexlo-tools/areas.env");
  EXPECT_EQ(UnitValue(service, "Type"), "oneshot");

  // Every variable the service and the programs use is in the example file.
  const auto env = EnvironmentFile(kUnits + "/vexlo-tools-areas.env");
  for (const char* name : {"DOSDRIVE_C", "VX", "FD", "IM", "RA", "VX2RA_COMMAND", "VX2FD_COMMAND",
                           "VX2IM_COMMAND", "VX_SETTLE_SECONDS"})
    EXPECT_TRUE(env.count(name)) << name;
  std::string problem;
  const std::string script = ServiceScript(&problem);
  ASSERT_TRUE(problem.empty()) << problem;
  for (const char* name : {"VX2RA_COMMAND", "VX2FD_COMMAND", "VX2IM_COMMAND"})
    EXPECT_NE(script.find(std::string("\"$") + name + "\""), std::string::npos) << name;
}

class ServiceScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem;
    script = ServiceScript(&problem);
    ASSERT_TRUE(problem.empty()) << problem;
    for (const auto& [name, bytes] : vx::fuzz::InstallationFiles({})) WriteFile(dir / "c/" + name, bytes);
    for (const std::string& name : vx::fuzz::InstallationDirectories()) MakeDirs(dir / "c/" + name);
    CopyExecutable(VX2RA_EXE, dir / "c/BIN/VX2RA");
    CopyExecutable(VX2FD_EXE, dir / "c/BIN/VX2FD");
    CopyExecutable(VX2IM_EXE, dir / "c/BIN/VX2IM");
    // The example's set-up, moved into the scratch directory.
    env = EnvironmentFile(kUnits + "/vexlo-tools-areas.env");
    env["DOSDRIVE_C"] = dir / "c";
    env["PATH"] = "/usr/bin:/bin";
  }

  std::string Program(const std::string& name) { return dir / ("c/BIN/" + name); }
  RunResult RunScript() { return e2e::Run("/bin/sh", {"-c", script}, dir.path(), env); }
  std::string Contents(const std::string& name) { return ReadText(dir / ("c/" + name)); }

  ScratchDir dir;
  std::string script;
  std::map<std::string, std::string> env;
};

TEST_F(ServiceScriptTest, RunsTheChosenConvertersAndSkipsTheEmptyOnes) {
  env["VX2RA_COMMAND"] = Program("VX2RA") + " D";
  env["VX2FD_COMMAND"] = Program("VX2FD") + " D G";
  env["VX2IM_COMMAND"] = "";
  const std::string old_im = Contents("IM/IMFOLDER.CFG");
  const RunResult r = RunScript();
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(Contents("RA/MESSAGES.RA"), "the BBS's previous message areas");
  EXPECT_NE(Contents("FD/FOLDER.FD"), "the mailer's previous folders");
  EXPECT_EQ(Contents("IM/IMFOLDER.CFG"), old_im);
  // Each run is headed in the journal, and its screen follows.
  EXPECT_NE(r.out.find("=== " + env["VX2RA_COMMAND"] + "\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("=== " + env["VX2FD_COMMAND"] + "\n"), std::string::npos);
  EXPECT_NE(r.out.find("Writing C:\\FD\\FOLDER.FD."), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("failed"), std::string::npos);
}

TEST_F(ServiceScriptTest, AFailureFailsTheUnitButTheOthersStillRun) {
  const struct {
    const char* what;
    const char* fd;  ///< where SETUP.FD is looked for
    std::string fd_command;
    const char* failure;  ///< the exit code the line reports
  } kCases[] = {
      {"exit code", "C:/NOWHERE", Program("VX2FD") + " D", "(250)"},
      {"usage screen, exit code 0", "C:/FD", Program("VX2FD") + " NOSUCHCOMMAND", "(1)"},
  };
  for (const auto& c : kCases) {
    env["FD"] = c.fd;
    env["VX2RA_COMMAND"] = "";
    env["VX2FD_COMMAND"] = c.fd_command;
    env["VX2IM_COMMAND"] = Program("VX2IM") + " D";
    const RunResult r = RunScript();
    EXPECT_EQ(r.exit_code, 1) << c.what << "\n" << r.out << r.err;
    EXPECT_NE(r.out.find("=== " + c.fd_command + " failed " + c.failure), std::string::npos)
        << c.what << "\n" << r.out;
    EXPECT_NE(Contents("IM/IMFOLDER.CFG"), "the other mailer's previous folders") << c.what;
    WriteFile(dir / "c/IM/IMFOLDER.CFG", std::string("the other mailer's previous folders"));
  }
}

}  // namespace
}  // namespace vx::e2e
