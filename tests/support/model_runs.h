#pragma once
// A small project of the old system for model-run tests: "my sims/" (a folder name with a
// blank) copied from tests/data/agrotope/runs into a scratch tree, whose files name each
// other with relative "\" names, the stand-in model (tests/bin/agrun_standin) as the
// options' model, its log (see tests/bin/standin_log.h) read back line by line, and a
// scripted prompter installed while the launcher stays the real one.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/suite_paths.h"
#include "agrotope/windows/app.h"
#include "platform/os/registry_store.h"
#include "platform/ui/fake_ui.h"
#include "platform/ui/ui.h"
#include "tests/support/immutable.h"
#include "tests/support/temp_tree.h"

// One entry per start of a stand-in that logged to "standin.log" in `tree`: the working
// folder, then argv from argv[0] on.
inline std::vector<std::vector<std::string>> standin_starts(const Temp_tree& tree)
{
  std::vector<std::vector<std::string>> lines;
  std::error_code error;
  if (!std::filesystem::exists(tree.path("standin.log"), error)) return lines;
  std::istringstream text(tree.read("standin.log"));
  for (std::string line; std::getline(text, line);) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
      fields.push_back(line.substr(from, tab - from));
    fields.push_back(line.substr(from));
    lines.push_back(fields);
  }
  return lines;
}

class Model_run_project {
 public:
  Model_run_project()
      : log("AGRO_STANDIN_LOG", nullptr),
        exit_switch("AGRUN_EXIT", nullptr),
        signal_switch("AGRUN_SIGNAL", nullptr),
        quiet_switch("AGRUN_NO_OUTPUT", nullptr),
        time_switch("AGRUN_RUN_TIME_MS", nullptr),
        sheet_switch("AGRUN_DAILY_SHEET", nullptr),
        registry(tree.path("registry.txt")),
        app(templates, registry, "/opt/suite/agrotope/agdesk")
  {
    ::setenv("AGRO_STANDIN_LOG", tree.path("standin.log").c_str(), 1);
    reset_global_options();
    reset_ag_suite_paths();
    std::filesystem::copy(std::string(AGRO_TEST_DATA) + "/agrotope/runs", tree.root,
                          std::filesystem::copy_options::recursive);
    tree.enter("");
    global_options.preferred_simulation_model.set(model());
    global_options.last_run_was_pascal_version = false;
    global_options.last_simulation.set(sims("maize.SIM"));
    global_options.last_format.set("formats\\std.FMT");
    global_options.batch_run = false;
    before = platform::ui::install_ui({&prompter, nullptr, nullptr, nullptr});
  }
  ~Model_run_project()
  {
    platform::ui::install_ui(before);
    reset_global_options();
    reset_ag_suite_paths();
  }
  Model_run_project(const Model_run_project&) = delete;
  Model_run_project& operator=(const Model_run_project&) = delete;

  static std::string model() { return std::string(AGRO_TEST_BIN) + "/agrun_standin"; }
  static std::string older_model() { return std::string(AGRO_TEST_BIN) + "/oldmodel_standin"; }
  std::string sims(const std::string& relative = {}) const
  {
    return relative.empty() ? tree.path("my sims") : tree.path("my sims/" + relative);
  }
  bool exists(const std::string& relative) const
  {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(sims(relative), error));
  }

  // One entry per start of a stand-in: the working folder, then argv from argv[0] on.
  std::vector<std::vector<std::string>> starts() const { return standin_starts(tree); }

  Temp_tree tree;
  Scoped_env log, exit_switch, signal_switch, quiet_switch, time_switch, sheet_switch;
  platform::ui::Fake_prompter prompter;
  Document_templates templates;
  platform::Registry_store registry;
  agApp app;

 private:
  platform::ui::Ui_set before;
};

// A file that this process cannot delete, until the object ends: for root (who may delete
// anything else) a file marked immutable, otherwise a file in a folder without write
// permission. made() is false where neither can be had.
class Undeletable_file {
 public:
  explicit Undeletable_file(const std::string& path) : path(path)
  {
    const std::filesystem::path file(path);
    std::filesystem::create_directories(file.parent_path());
    put_text(file, "x");
    if (::geteuid() == 0) {
      immutable = set_immutable(path, true);
      made_ = immutable;
    } else {
      std::filesystem::permissions(file.parent_path(),
                                   std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
      made_ = true;
    }
  }
  ~Undeletable_file()
  {
    if (immutable) set_immutable(path, false);
    std::error_code error;
    std::filesystem::permissions(std::filesystem::path(path).parent_path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
  }
  Undeletable_file(const Undeletable_file&) = delete;
  Undeletable_file& operator=(const Undeletable_file&) = delete;
  bool made() const { return made_; }

 private:
  std::string path;
  bool immutable = false;
  bool made_ = false;
};
