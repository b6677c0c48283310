/*
 * Checks the fake user interface that lets program logic run in a test without a user or real
 * child processes. Replies and launch outcomes are queued first, the logic then takes them in
 * order through the installed set, and the fakes record each call for the test to compare. A
 * request that finds no fitting reply gets a harmless result and is listed as a problem. The last
 * test covers the installed set itself, which is shared by the whole process and has to be put
 * back in reverse order of installing.
 */
#include <gtest/gtest.h>

#include "platform/ui/console_ui.h"
#include "platform/ui/fake_ui.h"

using namespace platform::ui;

namespace {

// Run logic as later code writes it: it reaches the user only through the installed set.
bool run_logic()
{
  Prompter& p = prompter();
  File_request request(File_mode::open_one, "Choose the simulation to run", "/sims", "maize.sim",
                       "Simulation control (*.SIM)|*.SIM");
  request.must_exist = true;
  File_choice sim = p.choose_files(request);
  // A cancelled requester ends the run before anything is asked, shown as progress or launched.
  if (!sim.chosen()) return false;
  Answer go = p.ask({"Proceed with simulation?", "One or more parameters may be invalid",
                     Buttons::yes_no_cancel, Icon::error, Answer::cancel});
  if (go != Answer::yes) return false;
  progress().step("Running");
  event_pump().pump();
  platform::Process_result r =
      launcher().run({{"/suite/agrun", sim.path(), "std.FMT"}, "/sims", Window_hint::minimised});
  // Comes before the result is examined, so the progress display is closed after a failed run as
  // well.
  progress().finished();
  if (!r.succeeded()) {
    p.report_error("Model failed", "exit status " + std::to_string(r.exit_status));
    return false;
  }
  p.inform("", "Done");
  return launcher().open_with_viewer("/sims/maize/annual.xls").started;
}

}  // namespace

// Two runs share one script. The outcomes 0, 0 and 3 go to the first model run, the viewer opened
// after it, and the second model run. The second run therefore fails, reports "exit status 3" and
// never reaches the viewer.
TEST(FakeUi, ScriptedRepliesReachTheRunLogicAndEveryCallIsRecorded)
{
  Fake_ui ui;
  ui.prompter.choose("/sims/maize.sim").answer(Answer::yes).choose("/sims/wheat.sim").answer(Answer::yes);
  ui.launcher.exit_with(0).exit_with(0).exit_with(3);
  EXPECT_TRUE(run_logic());
  EXPECT_FALSE(run_logic());

  // One text for each prompter call, three from each run. A file request is represented by its
  // title, the others by their message.
  EXPECT_EQ(ui.prompter.texts(),
            (std::vector<std::string>{"Choose the simulation to run", "One or more parameters may be invalid",
                                      "Done", "Choose the simulation to run",
                                      "One or more parameters may be invalid", "exit status 3"}));
  const Prompt_call& request = ui.prompter.calls()[0];
  EXPECT_EQ(request.kind, Prompt_call::Kind::file_request);
  EXPECT_EQ(request.request.start_folder, "/sims");
  EXPECT_EQ(request.request.filters, "Simulation control (*.SIM)|*.SIM");
  EXPECT_TRUE(request.request.must_exist);
  const Prompt_call& question = ui.prompter.calls()[1];
  EXPECT_EQ(question.kind, Prompt_call::Kind::question);
  EXPECT_EQ(question.caption, "Proceed with simulation?");
  EXPECT_EQ(question.buttons, Buttons::yes_no_cancel);
  EXPECT_EQ(question.icon, Icon::error);
  EXPECT_EQ(question.default_answer, Answer::cancel);
  EXPECT_EQ(ui.prompter.calls()[5].icon, Icon::error);
  EXPECT_EQ(ui.prompter.calls()[5].caption, "Model failed");
  EXPECT_TRUE(ui.prompter.problems().empty());
  EXPECT_EQ(ui.prompter.replies_left(), 0u);

  // Only two entries although the launcher recorded three calls: opening a viewer has a path and
  // no argument list.
  EXPECT_EQ(ui.launcher.argvs(),
            (std::vector<std::vector<std::string>>{{"/suite/agrun", "/sims/maize.sim", "std.FMT"},
                                                   {"/suite/agrun", "/sims/wheat.sim", "std.FMT"}}));
  ASSERT_EQ(ui.launcher.calls().size(), 3u);
  EXPECT_EQ(ui.launcher.calls()[0].program.working_folder, "/sims");
  EXPECT_EQ(ui.launcher.calls()[0].program.window, Window_hint::minimised);
  EXPECT_EQ(ui.launcher.calls()[1].kind, Launch_call::Kind::open_with_viewer);
  EXPECT_EQ(ui.launcher.calls()[1].path, "/sims/maize/annual.xls");
  EXPECT_EQ(ui.pump.pumps(), 2);
  EXPECT_EQ(ui.progress.events(),
            (std::vector<std::string>{"step: Running", "finished", "step: Running", "finished"}));
}

// A reply that does not fit is used up all the same. The file scripted for the question "a file is
// no answer" is gone when the next requester comes, which meets the scripted Yes instead. Each
// mismatch thus costs one reply and does not stay in the queue to spoil later requests.
TEST(FakePrompter, UnexpectedOrUnfittingRequestsGetTheDefaultAndAreListed)
{
  Fake_prompter p;
  p.show_message(Icon::warning, "Nimbrel not found", "messages take no reply");
  EXPECT_EQ(p.ask({"", "no reply scripted", Buttons::yes_no, Icon::question, Answer::yes}), Answer::yes);
  p.answer(Answer::ok);
  // OK is both the scripted reply and the default, and neither can be given here, so the answer
  // falls to cancel, as it does on the console.
  EXPECT_EQ(p.ask({"", "OK is no button here", Buttons::yes_no_cancel, Icon::question, Answer::ok}),
            Answer::cancel);
  p.choose("/a.sim");
  EXPECT_EQ(p.ask({"", "a file is no answer", Buttons::yes_no, Icon::question, Answer::no}), Answer::no);
  p.answer(Answer::yes);
  EXPECT_FALSE(p.choose_files({File_mode::save_as, "an answer is no file"}).chosen());
  p.choose_several({"/a.sim", "/b.sim"});
  EXPECT_FALSE(p.choose_files({File_mode::open_one, "one file only"}).chosen());
  p.choose_several({"/a.sim", "/b.sim"});
  EXPECT_EQ(p.choose_files({File_mode::open_several, "several"}).paths,
            (std::vector<std::string>{"/a.sim", "/b.sim"}));
  // A scripted cancel and a missing reply both return no file, but only the missing one is listed
  // as a problem.
  p.cancel_requester();
  EXPECT_FALSE(p.choose_files({File_mode::open_one, "cancelled as scripted"}).chosen());
  EXPECT_FALSE(p.choose_files({File_mode::open_one, "nothing scripted"}).chosen());

  EXPECT_EQ(p.problems(), (std::vector<std::string>{
                              "unexpected question \"no reply scripted\"",
                              "question \"OK is no button here\" has no button OK",
                              "question \"a file is no answer\" met a scripted file choice",
                              "file requester \"an answer is no file\" met a scripted Yes",
                              "file requester \"one file only\" chooses one file, not several",
                              "unexpected file requester \"nothing scripted\"",
                          }));
  // One message, three questions and five requesters: calls are recorded whether or not their
  // reply fitted.
  EXPECT_EQ(p.calls().size(), 9u);
}

// Here nullopt stands for three cases: a scripted cancel, a reply of another kind and an empty
// script. Only the last two are listed in problems(), which is how a test tells them from a
// cancel.
TEST(FakePrompter, ColourChoosersTakeTheirOwnRepliesAndAConsoleHasNone)
{
  Fake_prompter fake;
  fake.choose_colour_reply(Rgb{10, 20, 30}).choose_colour_reply(std::nullopt).answer(Answer::yes);
  Colour_request request;
  request.title = "Ramp colour";
  request.start = {1, 2, 3};
  EXPECT_EQ(fake.choose_colour(request), (Rgb{10, 20, 30}));
  EXPECT_EQ(fake.choose_colour(request), std::nullopt);
  EXPECT_EQ(fake.choose_colour(request), std::nullopt);  // met the scripted Yes
  EXPECT_EQ(fake.choose_colour(request), std::nullopt);  // nothing left
  ASSERT_EQ(fake.calls().size(), 4u);
  EXPECT_EQ(fake.calls()[0].kind, Prompt_call::Kind::colour_request);
  EXPECT_EQ(fake.calls()[0].colour.start, (Rgb{1, 2, 3}));
  EXPECT_EQ(fake.texts()[0], "Ramp colour");
  EXPECT_EQ(fake.problems(), (std::vector<std::string>{"colour chooser \"Ramp colour\" met a scripted Yes",
                                                       "unexpected colour chooser \"Ramp colour\""}));
  // With no streams at all the result is still nullopt, so the caller must be ready to go on
  // without a colour.
  Console_prompter console(nullptr, nullptr, nullptr);
  EXPECT_EQ(console.choose_colour(request), std::nullopt);
}

// One queue serves run(), start() and open_with_viewer() alike: the first takes exit status 3, the
// second the failure to start, the third status 0. Once the queue is empty a launch succeeds, so a
// test needs to script only what matters to it.
TEST(FakeLauncher, ScriptedOutcomesInOrderThenSuccess)
{
  Fake_launcher l;
  l.exit_with(3).fail_to_start("cannot start agrun: No such file or directory").exit_with(0);
  platform::Process_result first = l.run({{"agrun", "a b.sim"}});
  Launch_result second = l.start({{"plotview"}});
  Launch_result third = l.open_with_viewer("/out");
  platform::Process_result unscripted = l.run({{"agrun"}});
  EXPECT_TRUE(first.started);
  // started and succeeded() differ: a program that ran and ended with status 3 has started but not
  // succeeded.
  EXPECT_EQ(first.exit_status, 3);
  EXPECT_FALSE(first.succeeded());
  EXPECT_FALSE(second.started);
  EXPECT_EQ(second.error, "cannot start agrun: No such file or directory");
  EXPECT_TRUE(third.started);
  EXPECT_TRUE(unscripted.succeeded());
  EXPECT_EQ(l.outcomes_left(), 0u);
  EXPECT_EQ(l.argvs(),
            (std::vector<std::vector<std::string>>{{"agrun", "a b.sim"}, {"plotview"}, {"agrun"}}));
}

TEST(InstalledUi, ConsoleUntilInstalledAndRestoredInOrder)
{
  // Clears whatever set is installed in this process, so the checks for the console classes do not
  // depend on the tests run before.
  reset_ui();
  EXPECT_NE(dynamic_cast<Console_prompter*>(&prompter()), nullptr);
  EXPECT_NE(dynamic_cast<Console_launcher*>(&launcher()), nullptr);
  EXPECT_NE(dynamic_cast<Console_event_pump*>(&event_pump()), nullptr);
  EXPECT_NE(dynamic_cast<Console_progress*>(&progress()), nullptr);
  {
    // A Fake_ui installs itself when constructed and puts back the set it replaced when destroyed,
    // so nested ones must end innermost first, as block scope ensures.
    Fake_ui outer;
    EXPECT_EQ(&prompter(), &outer.prompter);
    {
      Fake_ui inner;
      EXPECT_EQ(&prompter(), &inner.prompter);
      EXPECT_EQ(&launcher(), &inner.launcher);
      EXPECT_EQ(&event_pump(), &inner.pump);
      EXPECT_EQ(&progress(), &inner.progress);
    }
    EXPECT_EQ(&launcher(), &outer.launcher);
    // A program may replace some members and keep the console for the rest.
    Fake_prompter own;
    // A null member selects the console version, not the one installed before: launcher() is now
    // the console's although outer is still alive. The returned set is outer's and has to be kept
    // for restoring.
    Ui_set before = install_ui({&own, nullptr, nullptr, nullptr});
    EXPECT_EQ(&prompter(), &own);
    EXPECT_NE(dynamic_cast<Console_launcher*>(&launcher()), nullptr);
    // Must happen before own goes out of scope, or the installed set would point to a destroyed
    // prompter.
    install_ui(before);
    EXPECT_EQ(&progress(), &outer.progress);
  }
  EXPECT_NE(dynamic_cast<Console_prompter*>(&prompter()), nullptr);
  // The stored member is null while prompter() still returns a console prompter: the fallback is
  // made on access and is not written into the set.
  EXPECT_EQ(installed_ui().prompter, nullptr);
}
