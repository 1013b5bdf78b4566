// ssptool pack SHOW.json -o OUT: OUT.ssp and OUT.mda from a show described in JSON.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "ShowJson.h"
#include "ShowOutput.h"
#include "SspCommands.h"

namespace {

int Usage() {
  std::fputs("usage: ssptool pack SHOW.json -o OUT\n", stderr);
  return 1;
}

// A relative "File" is found beside the JSON document, so a folder of media and its
// description can be packed from anywhere.
std::string Resolve(const std::string& File, const std::string& JsonPath) {
  if (!File.empty() && File[0] == '/') return File;
  const size_t Slash = JsonPath.rfind('/');
  return Slash == std::string::npos ? File : JsonPath.substr(0, Slash + 1) + File;
}

}  // namespace

int CommandPack(int Argc, char** Argv) {
  std::string Input, Out;
  for (int I = 0; I < Argc; ++I) {
    if (std::strcmp(Argv[I], "-o") == 0 && I + 1 < Argc)
      Out = Argv[++I];
    else if (Input.empty() && Argv[I][0] != '-')
      Input = Argv[I];
    else
      return Usage();
  }
  if (Input.empty() || Out.empty()) return Usage();
  try {
    std::ifstream In(Input, std::ios::binary);
    if (!In) throw std::runtime_error("cannot open " + Input);
    TJson Json;
    try {
      Json = TJson::parse(In);
    } catch (const TJson::exception& Error) {
      throw std::runtime_error(Input + ": bad JSON: " + Error.what());
    }
    TShowOutput Output(Out);
    TMulitFile Show;
    JsonToShow(Json, Show, [&](const std::string& File) { return Output.AppendFile(Resolve(File, Input)); });
    Output.Commit(Show);
  } catch (const TShowJsonError& Error) {
    std::fprintf(stderr, "ssptool pack: %s: %s\n", Input.c_str(), Error.what());
    return 1;
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "ssptool pack: %s\n", Error.what());
    return 1;
  }
  return 0;
}
