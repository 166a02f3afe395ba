/*
 * Runs the FrontDoor driver on the host and returns its result.
 */
#include "frontdoor/fd_driver.h"
#include "platform/host_platform.h"

int main(int argc, char** argv) { return vx::RunOnHost(argc, argv, vx::RunFrontDoor); }
