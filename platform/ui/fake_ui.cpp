/*
 * Records the calls made to the user interface and answers them from queues filled beforehand.
 * Replies to questions, file requesters and colour choosers share one queue, so they must be
 * scripted in the order in which the code under test asks; launch outcomes have a queue of their
 * own. Calls that need a reply or an outcome are recorded before it is looked up, so they are
 * listed even when nothing fitting was scripted. Fake_ui ties the fakes together by installing its
 * members as the current set and restoring the previous one.
 */
#include "platform/ui/fake_ui.h"

#include <cinttypes>
#include <cstdio>

namespace platform::ui {

Fake_prompter& Fake_prompter::answer(Answer answer)
{
  replies_.push_back({Reply::For::question, answer, {}, std::nullopt});
  return *this;
}

Fake_prompter& Fake_prompter::choose_several(std::vector<std::string> paths)
{
  // Answer::cancel merely fills the field; choose_files looks at the kind and the paths, and an
  // empty list means cancelled.
  replies_.push_back({Reply::For::file, Answer::cancel, std::move(paths), std::nullopt});
  return *this;
}

Fake_prompter& Fake_prompter::choose_colour_reply(std::optional<Rgb> colour)
{
  replies_.push_back({Reply::For::colour, Answer::cancel, {}, colour});
  return *this;
}

std::string Fake_prompter::reply_name(const Reply& reply)
{
  switch (reply.for_what) {
    case Reply::For::question:
      return answer_name(reply.answer);
    case Reply::For::file:
      return "file choice";
    case Reply::For::colour:
      return "colour choice";
  }
  return "reply";
}

void Fake_prompter::show_message(Icon icon, std::string_view caption, std::string_view text)
{
  Prompt_call call;
  call.kind = Prompt_call::Kind::message;
  call.icon = icon;
  call.caption = caption;
  call.text = text;
  calls_.push_back(std::move(call));
}

Answer Fake_prompter::ask(const Question& question)
{
  Prompt_call call;
  call.kind = Prompt_call::Kind::question;
  call.icon = question.icon;
  call.caption = question.caption;
  call.text = question.text;
  call.buttons = question.buttons;
  call.default_answer = question.default_answer;
  calls_.push_back(std::move(call));
  Answer fallback = fitting_default(question);
  if (replies_.empty()) {
    problems_.push_back("unexpected question \"" + question.text + "\"");
    return fallback;
  }
  Reply reply = std::move(replies_.front());
  // The reply leaves the queue before its kind is checked, so a misfit is used up. With a file
  // choice and then yes scripted, a first question gets the fallback and a problem entry, and a
  // second question gets yes.
  replies_.pop_front();
  if (reply.for_what != Reply::For::question) {
    problems_.push_back("question \"" + question.text + "\" met a scripted " + reply_name(reply));
    return fallback;
  }
  if (!answer_fits(question.buttons, reply.answer)) {
    problems_.push_back(std::string("question \"") + question.text + "\" has no button " +
                        answer_name(reply.answer));
    return fallback;
  }
  return reply.answer;
}

File_choice Fake_prompter::choose_files(const File_request& request)
{
  Prompt_call call;
  call.kind = Prompt_call::Kind::file_request;
  call.text = request.title;
  call.request = request;
  calls_.push_back(std::move(call));
  if (replies_.empty()) {
    problems_.push_back("unexpected file requester \"" + request.title + "\"");
    return {};
  }
  Reply reply = std::move(replies_.front());
  replies_.pop_front();
  if (reply.for_what != Reply::For::file) {
    problems_.push_back("file requester \"" + request.title + "\" met a scripted " + reply_name(reply));
    return {};
  }
  // No paths at all pass in every mode, as a cancelled requester. Whether the files exist is not
  // checked, whatever request.must_exist says.
  if (reply.paths.size() > 1 && request.mode != File_mode::open_several) {
    problems_.push_back("file requester \"" + request.title + "\" chooses one file, not several");
    return {};
  }
  File_choice choice;
  choice.paths = std::move(reply.paths);
  return choice;
}

std::optional<Rgb> Fake_prompter::choose_colour(Colour_request& request)
{
  Prompt_call call;
  call.kind = Prompt_call::Kind::colour_request;
  call.text = request.title;
  call.colour = request;
  calls_.push_back(std::move(call));
  if (replies_.empty()) {
    problems_.push_back("unexpected colour chooser \"" + request.title + "\"");
    return std::nullopt;
  }
  Reply reply = std::move(replies_.front());
  replies_.pop_front();
  if (reply.for_what != Reply::For::colour) {
    problems_.push_back("colour chooser \"" + request.title + "\" met a scripted " + reply_name(reply));
    return std::nullopt;
  }
  return reply.colour;
}

std::vector<std::string> Fake_prompter::texts() const
{
  std::vector<std::string> out;
  for (auto& c : calls_) out.push_back(c.text);
  return out;
}

Fake_launcher& Fake_launcher::exit_with(int status, std::string error_output)
{
  Process_result r;
  r.started = true;
  r.exited = true;
  r.exit_status = status;
  r.error_output = std::move(error_output);
  outcomes_.push_back(r);
  return *this;
}

Fake_launcher& Fake_launcher::fail_to_start(std::string error)
{
  Process_result r;
  r.error = std::move(error);
  outcomes_.push_back(r);
  return *this;
}

Process_result Fake_launcher::next_outcome()
{
  if (outcomes_.empty()) {
    Process_result r;
    r.started = true;
    r.exited = true;
    r.exit_status = 0;
    return r;
  }
  Process_result r = outcomes_.front();
  outcomes_.pop_front();
  return r;
}

Launch_result Fake_launcher::start(const Program& program)
{
  calls_.push_back({Launch_call::Kind::start, program, {}});
  Process_result r = next_outcome();
  return {r.started, r.error};
}

Process_result Fake_launcher::run(const Program& program)
{
  calls_.push_back({Launch_call::Kind::run, program, {}});
  Process_result r = next_outcome();
  // Scripted error text is dropped for a caller that did not ask to catch it; start and
  // open_with_viewer do not pass it on either.
  if (!program.catch_error_output) r.error_output.clear();
  return r;
}

Launch_result Fake_launcher::open_with_viewer(std::string_view path)
{
  calls_.push_back({Launch_call::Kind::open_with_viewer, {}, std::string(path)});
  Process_result r = next_outcome();
  return {r.started, r.error};
}

std::vector<std::vector<std::string>> Fake_launcher::argvs() const
{
  std::vector<std::vector<std::string>> out;
  // Viewer launches are recorded with an empty Program, so they are skipped rather than listed as
  // empty vectors.
  for (auto& c : calls_)
    if (c.kind != Launch_call::Kind::open_with_viewer) out.push_back(c.program.argv);
  return out;
}

void Fake_progress::step(std::string_view text)
{
  events_.push_back("step: " + std::string(text));
}

void Fake_progress::count_done(std::int64_t done, std::int64_t total)
{
  // The longest line needs 49 bytes: 7 for "count: ", 20 for each 64-bit number with its sign, the
  // slash and the closing zero.
  char line[80];
  std::snprintf(line, sizeof line, "count: %" PRId64 "/%" PRId64, done, total);
  events_.push_back(line);
}

void Fake_progress::fraction_done(double fraction)
{
  char line[64];
  // %g keeps six significant digits and drops trailing zeros: 0.5 gives "fraction: 0.5", a third
  // gives "fraction: 0.333333".
  std::snprintf(line, sizeof line, "fraction: %g", fraction);
  events_.push_back(line);
}

void Fake_progress::finished()
{
  events_.push_back("finished");
}

// before_ is declared after the four fakes, so they are already constructed when install_ui
// receives their addresses.
Fake_ui::Fake_ui() : before_(install_ui({&prompter, &launcher, &pump, &progress})) {}

Fake_ui::~Fake_ui()
{
  // Runs before the members are destroyed, so the installed set does not point at dead fakes.
  // Nested Fake_ui objects must end in reverse order, or an ended one's set would be put back.
  install_ui(before_);
}

}  // namespace platform::ui
