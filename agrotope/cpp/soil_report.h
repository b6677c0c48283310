#pragma once
// The soil record that checks itself: validate writes the HTML validation report beside
// the soil file and returns the worst status found.
#include "agrotope/cpp/file_kinds.h"
#include "agrotope/cpp/soil.h"
#include "wren/valid_values.h"

class Valid_soil_parameters : public Smart_soil_parameters {
 public:
  Valid_soil_parameters() = default;

  // Writes "<file>.htm" from the values the record holds (the caller has read the file):
  // the file's existence, its description, a row for each of the 13 values of every layer
  // in use, the curve numbers the user fixed, steepness, slope length, pH and cation
  // exchange capacity, then two notes on how the curve numbers are found. The report is
  // replaced as a whole; when it cannot be written the status is found all the same.
  Validation_status validate(const SIL_filename& file_name);

  Validation_status status = unavailable_status;
};
