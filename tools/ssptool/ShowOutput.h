// The two files a show is made of, written the safe way: the media store and the show file
// grow in temporaries beside their targets and are renamed into place only by Commit, so a
// failure at any step leaves neither a half-written OUT.ssp nor OUT.mda behind.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ShowJson.h"
#include "UnitScreenSaverFile.h"

class TShowOutput {
 public:
  // Out names both files without extension; a trailing ".ssp" is dropped.
  explicit TShowOutput(std::string_view Out);
  ~TShowOutput();
  TShowOutput(const TShowOutput&) = delete;
  TShowOutput& operator=(const TShowOutput&) = delete;

  // Appends the whole file at Path to the store, streamed in chunks.
  TStoreRange AppendFile(const std::string& Path);
  TStoreRange AppendBytes(std::span<const uint8_t> Bytes);
  // Writes the show file, flushes both and moves them into place.
  void Commit(TScreenSaverFile& Show);

  const std::string& ShowPath() const { return ShowTarget; }
  const std::string& StorePath() const { return StoreTarget; }

 private:
  void Write(int Handle, const uint8_t* Data, size_t Size, const std::string& Name);
  TStoreRange Grow(int64_t Added);

  std::string ShowTarget, StoreTarget, StoreTemporary, ShowTemporary;
  int StoreHandle = -1;
  int64_t StoreSize = 0;
};
