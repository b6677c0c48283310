#pragma once
// Records, while it lives, the steps that platform/os takes to make files durable (file and
// folder flushes, renames, freed record places), so that a test can check their order.
// story() tells the steps that concern one file in words, e.g. "flush temporary, rename
// temporary over file, flush folder", or "flush backup, flush folder, flush file" for a file
// written in place.
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/os/durability.h"

class Durability_trace {
 public:
  struct Step {
    platform::Durability_step step;
    std::string path;  // absolute, links followed
    std::string target;
    bool waited = false;  // a flush that waited for the disk (not skipped as scratch)
  };
  std::vector<Step> steps;
  // Told of each step as it is taken, when set: a test can look at the files then.
  std::function<void(const Step&)> on_step;

  Durability_trace() { platform::set_durability_observer(&record, this); }
  ~Durability_trace() { platform::set_durability_observer(nullptr, nullptr); }
  Durability_trace(const Durability_trace&) = delete;
  Durability_trace& operator=(const Durability_trace&) = delete;

  // The steps on `file`, on the temporary files renamed over it, on its backups (named
  // `file` ".backup"..., or renamed to such a name) and on its folder, in order; steps on other
  // files are left out.
  std::string story(const std::string& file) const
  {
    const std::string target = absolute(file);
    const std::string folder = std::filesystem::path(target).parent_path().string();
    std::set<std::string> temporaries, backups;
    // A file renamed to a temporary's or a backup's name plays its part before: an unnamed
    // file is told as renamed from its "#<number> (deleted)" name to the name it takes.
    for (bool grew = true; grew;) {
      grew = false;
      for (const Step& s : steps) {
        if (s.step != platform::Durability_step::rename) continue;
        if ((s.target == target || temporaries.count(s.target)) && temporaries.insert(s.path).second)
          grew = true;
        if ((s.target.rfind(target + ".backup", 0) == 0 || backups.count(s.target)) &&
            backups.insert(s.path).second)
          grew = true;
      }
    }
    auto role = [&](const std::string& path) -> std::string {
      if (path == target) return "file";
      if (path == folder) return "folder";
      if (temporaries.count(path)) return "temporary";
      if (path.rfind(target + ".backup", 0) == 0 || backups.count(path)) return "backup";
      return {};
    };
    std::string text;
    for (const Step& s : steps) {
      const std::string who = role(s.path);
      if (who.empty()) continue;
      std::string line;
      switch (s.step) {
        case platform::Durability_step::flush_file:
        case platform::Durability_step::flush_folder:
          line = "flush " + who;
          break;
        case platform::Durability_step::rename:
          if (s.target != target) continue;
          line = "rename " + who + " over file";
          break;
        case platform::Durability_step::free_places:
          line = "free places in " + who;
          break;
      }
      text += (text.empty() ? "" : ", ") + line;
    }
    return text;
  }

 private:
  static std::string absolute(const std::string& path)
  {
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(path, ec);
    return std::filesystem::weakly_canonical(whole, ec).string();
  }
  static void record(const platform::Durability_event& event, void* self)
  {
    auto* trace = static_cast<Durability_trace*>(self);
    trace->steps.push_back({event.step, absolute(event.path),
                            event.target.empty() ? std::string() : absolute(event.target), event.waited});
    if (trace->on_step) trace->on_step(trace->steps.back());
  }
};
