#pragma once
// The record file under a Quorlan database: 32-bit body lengths, little-endian, the record
// kinds of the database, freed space marked with code 0x5F, and a beginning-of-file record
// in every new file.
#include <cstdint>

#include "qwd/data_record.h"
#include "wren/format/binary_record_file.h"

class QWD_record_file : public WREN::Binary_record_file_indexed {
 public:
  QWD_record_file(const char* file_name, bool read_only);
  ~QWD_record_file() override;

  WREN::Binary_record* instanciate_record(uint16_t code) override { return QWD_instanciate_record(code); }
  uint16_t get_free_code(uint16_t) override { return QWD_free_space_code; }
  // Scans the file; an empty file gets its beginning-of-file record (version 0), written
  // at once when the file can be written. False when the file could not be opened or is
  // damaged, or when that record could not be written (get_problem says why).
  bool initialize() override;

  virtual uint16_t get_BOF_code() const { return QWD_marker_BOF_code; }
  virtual uint16_t get_EOF_code() const { return QWD_marker_EOF_code; }
};
