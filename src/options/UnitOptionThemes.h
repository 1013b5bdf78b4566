// The skin themes the options dialog can wear, in registration order.
#pragma once

#include <cstddef>

#include "UnitGlobe.h"

const TSkinTheme* RegisteredThemes();
size_t RegisteredThemeCount();

// The theme the dialog wears when the show names none that exists.
inline constexpr std::string_view DesignedThemeName = "MetalLuna";
