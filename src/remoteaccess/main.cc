/*
 * Hands the command line and RunRemoteAccess to RunOnHost and returns its result.
 */
#include "remoteaccess/ra_driver.h"
#include "platform/host_platform.h"

int main(int argc, char** argv) { return vx::RunOnHost(argc, argv, vx::RunRemoteAccess); }
