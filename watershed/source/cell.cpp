/*
 * Turns a cell's aspect into the neighbours that take its runoff, and answers simple questions
 * about its place in the grid. The constructor passes the aspect to receivers_from_aspect, which
 * names one or two receivers and the share of the first. The row and column steps turn such a
 * direction into a neighbour's position.
 */
#include "watershed/source/cell.h"

#include <cmath>

const char* const compass_direction_labels[ALLOCATE_DIRECTIONS + 1] = {"?", "N", "E", "S", "W", "?"};

namespace {

// Receivers by k = theta / 45 truncated, theta counter-clockwise from east; k = 8 is theta
// exactly 360.
const compass_direction quadrant_flow_dir[9][2] = {{N, E}, {E, N}, {W, N}, {N, W}, {S, W},
                                                   {W, S}, {E, S}, {S, E}, {S, E}};

}  // namespace

// Rows are counted from the north, so north is one row back; a direction other than N or S stays
// in the row.
int direction_row_step(compass_direction direction)
{
  return direction == N ? -1 : direction == S ? 1 : 0;
}

int direction_column_step(compass_direction direction)
{
  return direction == W ? -1 : direction == E ? 1 : 0;
}

Cell_receivers receivers_from_aspect(float aspect)
{
  Cell_receivers receivers;
  // Written as a negated test so that NaN fails it too; a negative or infinite aspect likewise
  // keeps the default receivers.
  if (!(aspect >= 0.0f) || !std::isfinite(aspect)) return receivers;
  if (aspect >= 360.0f) aspect = std::fmod(aspect, 360.0f);
  // Aspect runs clockwise from north. Due east, 90, becomes 360 and not 0, so it misses the
  // single-receiver branch and ends at k = 8 with a share of 0 for S.
  const float theta = aspect < 90.0f ? 90.0f - aspect : 360.0f - aspect + 90.0f;
  if (theta == 0.0f || theta == 90.0f || theta == 180.0f || theta == 270.0f) {
    receivers.direction[0] = theta == 0.0f ? E : theta == 90.0f ? N : theta == 180.0f ? W : S;
    return receivers;
  }
  const float primary = static_cast<float>(std::fmod(theta, 90.0));
  const float degrees = primary <= 45.0f ? primary : 90.0f - primary;
  const float angle = static_cast<float>(degrees * M_PI * (1.0 / 180.0));
  int k = static_cast<int>(theta * (1.0f / 45.0f));
  // theta lies in (0, 360] after the reduction; the clamp only guards rounding at the ends.
  k = k < 0 ? 0 : k > 8 ? 8 : k;
  receivers.direction[0] = quadrant_flow_dir[k][0];
  receivers.direction[1] = quadrant_flow_dir[k][1];
  // The first receiver is the one farther from the flow line. Aspect 30 gives theta 60, k = 1 and
  // 30 degrees off north: E gets tan(30) / 2, about 0.29. At 45 degrees the share reaches its
  // limit of 0.5.
  receivers.share_0 = static_cast<float>(std::tan(angle) * 0.5f);
  return receivers;
}

bool is_outlet_elevation(float elevation, float lowest_elevation_in_wshed)
{
  // The limits are exclusive, and the wider type keeps the small tolerance from being lost in
  // float rounding.
  const long double tolerance = 0.0001;
  const long double lowest = lowest_elevation_in_wshed;
  const long double own = elevation;
  return own > lowest - tolerance && own < lowest + tolerance;
}

cell::cell() = default;

cell::cell(uint32_t ID_, float elevation_, float slope_, float aspect_, int16_t channel_ID_,
           int16_t simulation_polygon_ID_, int16_t distinguished_ID_,
           const std::array<float, horizon_count>& horizon_thickness_)
    : elevation(elevation_),
      slope(slope_),
      aspect(aspect_),
      ID(ID_),
      simulation_polygon_ID(simulation_polygon_ID_),
      distinguished_ID(distinguished_ID_),
      horizon_thickness(horizon_thickness_),
      channel_ID(channel_ID_),
      receivers(receivers_from_aspect(aspect_))
{
}

bool cell::has_channel(int16_t no_channel_data_value) const
{
  // The no-data value may be positive, so it needs its own test.
  return channel_ID > 0 && channel_ID != no_channel_data_value;
}
