/*
 * Runs the dump command on the real file system and standard streams, returning its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "platform/real_file_system.h"
#include "vxdump/command.h"

int main(int argc, char** argv) {
  vx::RealFileSystem files;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return vx::dump::RunVxDump(arguments, files, std::cout, std::cerr);
}
