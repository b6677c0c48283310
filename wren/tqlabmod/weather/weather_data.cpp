/*
 * Gives weather sources a default for site descriptions and a shared list of problems.
 */
#include "wren/tqlabmod/weather/weather_data.h"

#include <algorithm>

#include "qwd/record_kinds.h"

Weather_data_base::~Weather_data_base() = default;

// Nothing is kept: the description is destroyed with the parameter.
void Weather_data_base::take_location_information(std::unique_ptr<QWD_location_record> location) {}

void Weather_data_base::note_problem(const std::string& message)
{
  if (message.empty()) return;
  if (std::find(problems.begin(), problems.end(), message) == problems.end()) problems.push_back(message);
}
