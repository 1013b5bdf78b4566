// ssptool dump SHOW.ssp: the show as one JSON object on stdout.
#include <cstdio>
#include <iostream>

#include "ShowJson.h"
#include "SspCommands.h"
#include "UnitScreenSaverFile.h"

int CommandDump(int Argc, char** Argv) {
  if (Argc != 1) {
    std::fputs("usage: ssptool dump SHOW.ssp\n", stderr);
    return 1;
  }
  const std::string Path = Argv[0];
  TMulitFile Show;
  // A wrong signature still opens (with defaults), as it does for the player.
  if (!Show.Open(Path, false)) {
    std::fprintf(stderr, "ssptool dump: cannot read %s: missing, unreadable or damaged show file\n", Path.c_str());
    return 1;
  }
  std::cout << ShowToJson(Show).dump(2) << '\n';
  std::cout.flush();
  if (!std::cout) {
    std::fputs("ssptool dump: cannot write the output\n", stderr);
    return 1;
  }
  return 0;
}
