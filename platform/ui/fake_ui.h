#pragma once
// Fakes of the prompter, launcher, event pump and progress sink for tests: every call is
// recorded, and the replies are scripted in order beforehand. A test that declares a
// Fake_ui has all four installed program-wide until it ends.
//
// A question or file requester with no scripted reply left, or whose scripted reply does not
// fit it, is answered with the caller's default (a cancelled requester) and listed in
// problems(), so that a test can fail on any question it did not expect.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/ui/launcher.h"
#include "platform/ui/progress.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"

namespace platform::ui {

struct Prompt_call {
  enum class Kind { message, question, file_request, colour_request };
  Kind kind = Kind::message;
  Icon icon = Icon::none;
  std::string caption;
  std::string text;
  Buttons buttons = Buttons::yes_no;   // questions
  Answer default_answer = Answer::no;  // questions
  File_request request;                // file requests
  Colour_request colour;               // colour requests, as asked
};

class Fake_prompter : public Prompter {
 public:
  // The reply to the next question.
  Fake_prompter& answer(Answer answer);
  // The reply to the next file requester: these files, or none to cancel it.
  Fake_prompter& choose_several(std::vector<std::string> paths);
  Fake_prompter& choose(std::string path) { return choose_several({std::move(path)}); }
  Fake_prompter& cancel_requester() { return choose_several({}); }
  // The reply to the next colour chooser: this colour, or none to cancel it.
  Fake_prompter& choose_colour_reply(std::optional<Rgb> colour);

  void show_message(Icon icon, std::string_view caption, std::string_view text) override;
  Answer ask(const Question& question) override;
  File_choice choose_files(const File_request& request) override;
  std::optional<Rgb> choose_colour(Colour_request& request) override;

  const std::vector<Prompt_call>& calls() const { return calls_; }
  // The texts of every message and question and the titles of every file requester and
  // colour chooser, in order.
  std::vector<std::string> texts() const;
  // Questions and requesters that had no fitting scripted reply.
  const std::vector<std::string>& problems() const { return problems_; }
  // Scripted replies not used yet.
  size_t replies_left() const { return replies_.size(); }

 private:
  struct Reply {
    enum class For { question, file, colour };
    For for_what = For::question;
    Answer answer = Answer::no;
    std::vector<std::string> paths;
    std::optional<Rgb> colour;
  };
  // The text that names a scripted reply in a problem.
  static std::string reply_name(const Reply& reply);
  std::deque<Reply> replies_;
  std::vector<Prompt_call> calls_;
  std::vector<std::string> problems_;
};

struct Launch_call {
  enum class Kind { start, run, open_with_viewer };
  Kind kind = Kind::run;
  Program program;   // start and run
  std::string path;  // open_with_viewer
};

class Fake_launcher : public Launcher {
 public:
  // The outcome of the next launch of any kind, in order; unscripted launches start and
  // exit with 0. A run that catches the child's standard error gets `error_output` back.
  Fake_launcher& exit_with(int status, std::string error_output = {});
  Fake_launcher& fail_to_start(std::string error);

  Launch_result start(const Program& program) override;
  Process_result run(const Program& program) override;
  Launch_result open_with_viewer(std::string_view path) override;

  const std::vector<Launch_call>& calls() const { return calls_; }
  // The argument vectors of the programs started or run, in order.
  std::vector<std::vector<std::string>> argvs() const;
  size_t outcomes_left() const { return outcomes_.size(); }

 private:
  Process_result next_outcome();
  std::deque<Process_result> outcomes_;
  std::vector<Launch_call> calls_;
};

class Fake_event_pump : public Event_pump {
 public:
  void pump() override { ++pumps_; }
  int pumps() const { return pumps_; }

 private:
  int pumps_ = 0;
};

// Records every report as a line: "step: <text>", "count: <done>/<total>",
// "fraction: <value>" or "finished".
class Fake_progress : public Progress_sink {
 public:
  void step(std::string_view text) override;
  void count_done(std::int64_t done, std::int64_t total) override;
  void fraction_done(double fraction) override;
  void finished() override;
  const std::vector<std::string>& events() const { return events_; }

 private:
  std::vector<std::string> events_;
};

// All four fakes, installed program-wide for the lifetime of the object; the set installed
// before comes back when it ends.
class Fake_ui {
 public:
  Fake_ui();
  ~Fake_ui();
  Fake_ui(const Fake_ui&) = delete;
  Fake_ui& operator=(const Fake_ui&) = delete;

  Fake_prompter prompter;
  Fake_launcher launcher;
  Fake_event_pump pump;
  Fake_progress progress;

 private:
  Ui_set before_;
};

}  // namespace platform::ui
