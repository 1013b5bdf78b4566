// ssptool: reads, writes and renders shows with the player's own code, without a GUI.
#include <cstdio>
#include <cstring>

#include "SspCommands.h"

namespace {

// Pairs a subcommand name with its handler, which receives only the arguments after the name.
struct TCommand {
  const char* Name;
  int (*Run)(int, char**);
};

// Searched in order by exact, case-sensitive match; the first equal Name wins.
constexpr TCommand Commands[] = {
    {"dump", CommandDump},         {"pack", CommandPack}, {"make", CommandMake},
    {"render", CommandRender},     {"transition", CommandTransition}, {"install", CommandInstall},
};

// Returns 1 so callers can hand it straight back as a failing exit status.
int Usage() {
  std::fputs(
      "usage: ssptool dump SHOW.ssp\n"
      "       ssptool pack SHOW.json -o OUT\n"
      "       ssptool make --title T --pictures DIR [--music DIR] [--captions] [--link] -o OUT\n"
      "       ssptool render SHOW.ssp (--item N | --background) [--screen WxH] [--seed S] [--time] -o OUT.png|OUT.ppm\n"
      "       ssptool transition --style N --from A --to B --progress P -o OUT.png\n"
      "       ssptool transition --sheet [--from A --to B] -o OUT.png\n"
      "       ssptool install SHOW.ssp [--name NAME] [--player PATH]\n",
      stderr);
  return 1;
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc < 2) return Usage();
  // Argv + 2 skips the program and subcommand names; Argc - 2 is never negative here.
  for (const TCommand& Command : Commands)
    if (std::strcmp(Argv[1], Command.Name) == 0) return Command.Run(Argc - 2, Argv + 2);
  // Any unmatched name also prints usage and fails.
  return Usage();
}
