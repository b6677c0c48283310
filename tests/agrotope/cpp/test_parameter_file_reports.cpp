// What every parameter file's validation report shares (where it is written), and how the
// crop, soil and location files treat a file that is not one of theirs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "agrotope/cpp/crop.h"
#include "agrotope/cpp/location_report.h"
#include "agrotope/cpp/management_report.h"
#include "agrotope/cpp/simulation_report.h"
#include "agrotope/cpp/soil_report.h"
#include "tests/support/suite_phrases.h"
#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"

namespace {

// One kind of parameter file: its extension, and a record of it saved to a name, read from
// one and validated against one (the status returned).
struct Kind {
  const char* name;
  const char* extension;
  std::function<bool(const std::string&)> save;
  // True when the file was read; `error` says why not.
  std::function<bool(const std::string&, std::string& error)> read;
  std::function<Validation_status(const std::string&)> validate;
};

template <class Record>
bool save_new(const std::string& file)
{
  Record record;
  return WREN::VV_file(file).set(record);
}

template <class Record>
bool read_into(const std::string& file, std::string& error)
{
  Record record;
  WREN::VV_file reader(file);
  const bool read = reader.get(record);
  error = reader.error();
  return read;
}

// The record read from the file (whatever the read gives), then checked against its name.
template <class Record, class Check>
std::function<Validation_status(const std::string&)> read_and_check(Check check)
{
  return [check](const std::string& file) {
    Record record;
    WREN::VV_file(file).get(record);
    return check(record, file);
  };
}

const Kind crop{"crop", "crp", save_new<Valid_crop_parameters>, read_into<Valid_crop_parameters>,
                read_and_check<Valid_crop_parameters>([](Valid_crop_parameters& r, const std::string& f) {
                  return r.validate(CRP_filename(f));
                })};
const Kind soil{"soil", "sil", save_new<Valid_soil_parameters>, read_into<Valid_soil_parameters>,
                read_and_check<Valid_soil_parameters>([](Valid_soil_parameters& r, const std::string& f) {
                  return r.validate(SIL_filename(f));
                })};
const Kind location{
    "location", "loc", save_new<Valid_location_parameters>, read_into<Valid_location_parameters>,
    read_and_check<Valid_location_parameters>([](Valid_location_parameters& r, const std::string& f) {
      return r.validate(LOC_filename(f), false);
    })};
const Kind management{
    "management", "MGT", save_new<Valid_management_parameters>, read_into<Valid_management_parameters>,
    read_and_check<Valid_management_parameters>([](Valid_management_parameters& r, const std::string& f) {
      return r.validate(MGS_MGT_filename(f));
    })};
const Kind simulation{
    "simulation", "SIM", save_new<Valid_simulation_parameters>, read_into<Valid_simulation_parameters>,
    read_and_check<Valid_simulation_parameters>(
        [](Valid_simulation_parameters& r, const std::string& f) { return r.validate(SIM_filename(f)); })};

class ParameterFileReports : public With_suite_phrases {
 protected:
  Temp_tree tree;
  void SetUp() override
  {
    With_suite_phrases::SetUp();
    tree.enter(".");
  }
};

// A file named with a backslash folder in another letter case ("sub\corn.crp" for
// Sub/corn.crp) has its report beside it, as Windows would find it: not a file named
// "sub\corn.htm" in the working folder.
TEST_F(ParameterFileReports, EveryReportGoesBesideItsFileFoundAsWindowsWould)
{
  for (const Kind* kind : {&crop, &management, &soil, &location, &simulation}) {
    SCOPED_TRACE(kind->name);
    Temp_tree scratch;
    scratch.enter("Sub");
    scratch.enter(".");
    const std::string on_disk = std::string("Sub/corn.") + kind->extension;
    ASSERT_TRUE(kind->save(on_disk));
    kind->validate(std::string("sub\\corn.") + kind->extension);
    EXPECT_EQ(scratch.names("."), (std::vector<std::string>{"Sub"}));
    const std::string report = scratch.read("Sub/corn.htm");
    EXPECT_NE(report.find(std::string("sub\\corn.") + kind->extension + ":"), std::string::npos);
    EXPECT_NE(report.find("Exists"), std::string::npos);
  }
}

// A crop, soil or location file in which no line is a section or a key of its kind (random
// bytes, zeros, text of another kind, comment lines) is "not a <kind> file": reading fails
// with that reason, its report rates it an error, and a save over it is refused and leaves
// it as it was. An empty or blank file reads as the defaults and is saved over; a missing
// one is saved as before.
TEST_F(ParameterFileReports, AFileWithNoLineOfItsKindIsNotReadNorSavedOver)
{
  std::string random_bytes;
  for (unsigned i = 0, x = 12345; i < 3000; ++i) {
    x = x * 1103515245u + 12345u;
    random_bytes += static_cast<char>(x >> 16);
  }
  struct Content {
    const char* what;
    std::string text;
    bool of_kind;
  };
  const Content contents[] = {
      {"random bytes", random_bytes, false},
      {"zeros", std::string(4096, '\0'), false},
      {"comment lines", "; my notes\r\n# description=not read\r\nsome words\r\n", false},
      {"a key of the kind outside its section", "[elsewhere]\r\ndescription=mine\r\n", false},
      {"an empty file", "", true},
      {"blank lines", "\r\n  \r\n\t\r\n", true},
  };
  for (const Kind* kind : {&crop, &soil, &location}) {
    for (const Content& content : contents) {
      SCOPED_TRACE(std::string(kind->name) + ", " + content.what);
      const std::string file = std::string("mine.") + kind->extension;
      tree.write(file, content.text);
      std::string error;
      EXPECT_EQ(kind->read(file, error), content.of_kind);
      const std::string not_of_kind = file + ": not a " + kind->name + " file";
      EXPECT_EQ(error, content.of_kind ? std::string() : not_of_kind);

      const Validation_status status = kind->validate(file);
      const std::string report = tree.read("mine.htm");
      EXPECT_EQ(report.find(not_of_kind) != std::string::npos, !content.of_kind);
      if (!content.of_kind) {
        EXPECT_LE(status, error_status);
      }

      EXPECT_EQ(kind->save(file), content.of_kind);
      if (!content.of_kind) {
        EXPECT_EQ(tree.read(file), content.text);
      }
    }
    // A file of the kind with a single line of it reads.
    SCOPED_TRACE(kind->name);
    const std::string file = std::string("one.") + kind->extension;
    tree.write(file, std::string("junk\r\n[") + (kind == &crop ? "crop" : kind->name) + "]\r\n");
    std::string error;
    EXPECT_TRUE(kind->read(file, error)) << error;
    EXPECT_TRUE(kind->save("never_there." + std::string(kind->extension)));
  }
}

}  // namespace
