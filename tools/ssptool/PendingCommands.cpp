// Subcommands whose implementation is not in this build yet.
#include <cstdio>

#include "SspCommands.h"

int CommandRender(int, char**) {
  std::fputs("ssptool render: not available\n", stderr);
  return 1;
}
