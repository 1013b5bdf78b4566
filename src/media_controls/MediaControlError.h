// What creating or calling a media control throws when its backend cannot do it.
#pragma once

#include <stdexcept>

struct TMediaControlError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
