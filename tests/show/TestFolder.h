// A private folder under /tmp for one test, removed with everything in it afterwards.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

class TTestFolder {
 public:
  // mkdtemp replaces the six X's in place with a unique suffix and creates the folder, so the
  // template must be a writable array rather than a pointer to a literal.
  TTestFolder() {
    char Template[] = "/tmp/showtest.XXXXXX";
    Path = ::mkdtemp(Template);
  }
  // The error_code overload of remove_all keeps the destructor from throwing when removal fails.
  ~TTestFolder() {
    std::error_code Ignored;
    std::filesystem::remove_all(Path, Ignored);
  }
  TTestFolder(const TTestFolder&) = delete;
  TTestFolder& operator=(const TTestFolder&) = delete;

  std::string File(std::string_view Name) const { return Path + "/" + std::string(Name); }
  std::string Write(std::string_view Name, const std::vector<uint8_t>& Bytes) const {
    const std::string Target = File(Name);
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the path is returned.
    std::ofstream(Target, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()),
                                                  static_cast<std::streamsize>(Bytes.size()));
    return Target;
  }
  std::string Path;
};

// A missing or unreadable file gives an empty vector rather than an error.
inline std::vector<uint8_t> ReadBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}
