#include "qwd/record_file.h"

QWD_record_file::QWD_record_file(const char* file_name, bool read_only)
    : Binary_record_file_indexed(file_name, true, read_only, false)
{
}

QWD_record_file::~QWD_record_file()
{
  // Finished here, while the record kinds of this class are still known. A destructor cannot
  // report; owners that must know call finish_and_close() themselves first.
  (void)finish();
}

bool QWD_record_file::initialize()
{
  if (initialized) return Binary_record_file_indexed::initialize();
  const bool ok = Binary_record_file_indexed::initialize();
  if (!ok || get_head() != nullptr) return ok;
  append_record(new QWD_marker_BOF_record, true);
  // A database that could be written but did not get its first record is no database.
  return read_only || writes_allowed();
}
