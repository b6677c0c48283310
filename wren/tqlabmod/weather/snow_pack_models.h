#pragma once
// The snow pack models a simulation chooses from: named once for the simulation control
// file, which stores the choice, and the daily weather, which builds the pack.
#include <cstdint>

enum Snow_pack_models : uint8_t { NO_SNOW_PACK = 0, SIMPLE_SNOW_PACK = 1, TARNWELL_SNOW_PACK = 2 };
