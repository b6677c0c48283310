// management_dialog_shots: shows one of the dialogs that edit a management operation, or
// the date synchronisation dialog, on a sample operation, so that a person can use and look
// at it before the management editors open it.
//
//   management_dialog_shots DIALOG [--screenshot FILE.png]
//
// DIALOG is one of: sync (a date 10 days after emergence), sync-relative (a date two years
// before sowing), tillage, tillage-new (a new tillage, on the residue practice 80 that
// lists no line), residue, clip, clip-grazing, irrigation, inorganic,
// inorganic-by-hand (volatilization entered by hand), organic, organic-by-hand (decomposition
// time and volatilization entered by hand). With --screenshot the dialog is drawn and saved
// as a PNG picture; then the program ends. Exit status 1 when the picture could not be
// written, 2 on a wrong command line.
#include <wx/dialog.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "agrotope/windows/editors/management_operation_dialogs.h"
#include "agrotope/windows/editors/management_sync_dialog.h"
#include "platform/gui/app.h"
#include "platform/gui/screenshot.h"
#include "wren/translator.h"

namespace {

std::string which;
std::string screenshot;
int status = 0;  // the program's exit status once the toolkit has ended

const char* const dialogs[] = {"sync",    "sync-relative",  "tillage",    "tillage-new", "residue",
                               "clip",    "clip-grazing",   "irrigation", "inorganic",   "inorganic-by-hand",
                               "organic", "organic-by-hand"};

bool parse(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (argv[i][0] == '-' || !which.empty()) {
      return false;
    } else {
      which = argv[i];
    }
  }
  for (const char* name : dialogs)
    if (which == name) return true;
  return false;
}

date_phenologic_syncronization after_emergence()
{
  date_phenologic_syncronization date;
  date.sync = AFTER_EMERGENCE;
  date.days_offset = 10;
  return date;
}

// The editor the operation dialogs belong to: an empty form that keeps a modified flag.
constexpr platform::gui::Template_item host_items[] = {
    {1, platform::gui::Control_kind::push_button, 0, "OK", 4, 4, 50, 14},
};
constexpr platform::gui::Dialog_template host_template{9990, "Management", 60, 22, host_items};

class Host_form : public JIV_form_dialog {
 public:
  Host_form() : JIV_form_dialog(nullptr, JIV_dialog_layout{9990, 0, 0, 0, 0, "", nullptr, 0}, templates()) {}
  void set_modified(bool m) override { modified = m; }
  bool get_modified() const override { return modified; }

 private:
  static const platform::gui::Dialog_templates& templates()
  {
    static const platform::gui::Dialog_templates module{&host_template};
    return module;
  }
  bool modified = false;
};

class Shots_app : public platform::gui::Window_app {
 protected:
  bool start() override
  {
    SetAppDisplayName("Management dialogs");
    phrases_ = std::make_unique<WREN_translator_class>("en", "PARAMS", AGRO_LEXICON, 903);
    if (phrases_->good()) common_translator = phrases_.get();
    host_ = std::make_unique<Host_form>();
    make_dialog();
    dialog_->centered = true;
    dialog_->on_closed = [this](int) { ExitMainLoop(); };
    dialog_->create();
    if (!screenshot.empty()) {
      // Give the toolkit time to map and draw the window before it is copied.
      timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { take_screenshot(); });
      timer_.StartOnce(700);
    }
    return true;
  }
  int OnExit() override
  {
    dialog_.reset();
    host_.reset();
    common_translator = nullptr;
    phrases_.reset();
    return Window_app::OnExit();
  }

 private:
  void make_dialog()
  {
    namespace M = management_ops;
    const date_phenologic_syncronization date = after_emergence();
    if (which == "sync") {
      sync_date_ = date;
      dialog_ = std::make_unique<SyncronizationDialog>(sync_date_, false, sync_modified_, nullptr);
    } else if (which == "sync-relative") {
      sync_date_.sync = RELATIVE_DATE;
      sync_date_.date_num = -2135;
      dialog_ = std::make_unique<SyncronizationDialog>(sync_date_, false, sync_modified_, nullptr);
    } else if (which == "tillage" || which == "tillage-new") {
      tillage_ = std::make_unique<Tillage_operation>(date, which == "tillage" ? 11 : 80, true);
      dialog_ = std::make_unique<SelectOperationDialog>(tillage_->SCS_code, M::tillage_kinds,
                                                        tillage_->terminate_crop, *tillage_, permitted_,
                                                        common_translate(M::select_title_phrase), *host_);
    } else if (which == "residue") {
      residue_ = std::make_unique<Residue_operation>(date, 81, false);
      dialog_ = std::make_unique<SelectOperationDialog>(residue_->SCS_code, M::residue_kinds,
                                                        discarded_terminate_, *residue_, permitted_,
                                                        common_translate(M::select_title_phrase), *host_);
    } else if (which == "clip" || which == "clip-grazing") {
      clipping_ = std::make_unique<Clipping_operation>(
          date, 89, which == "clip" ? CLIPPING_TO_HARVEST : CLIPPING_GRAZED);
      clipping_->trim_biomass_removedX = 50;
      clipping_->trim_removed_to_surface = 90;
      dialog_ = std::make_unique<ClipAmountDialog>(*clipping_, permitted_, *host_);
    } else if (which == "irrigation") {
      irrigation_ = std::make_unique<Irrigation_operation>(date, true, 0, 25, 0.5f, 0, "NONE");
      dialog_ = std::make_unique<IrrigAmountDialog>(*irrigation_, permitted_, *host_);
    } else if (which == "inorganic" || which == "inorganic-by-hand") {
      inorganic_ = std::make_unique<Inorganic_nitrogen_operation>(date, 0, 20, 30, UREA, INCORPORATE,
                                                                  which == "inorganic", 5);
      dialog_ = std::make_unique<InorganicNitrogenAmountDialog>(*inorganic_, permitted_, *host_);
    } else {
      const bool calculated = which == "organic";
      organic_ = std::make_unique<Organic_nitrogen_operation>(date, 0, 50, 10, DAIRY_FRESH, KNIFED,
                                                              calculated, 15, calculated, 1);
      dialog_ = std::make_unique<OrganicNitrogenAmountDialog>(*organic_, permitted_, *host_);
    }
  }
  void take_screenshot()
  {
    if (!platform::gui::save_screenshot(*dialog_->dialog_window(), screenshot)) {
      std::fprintf(stderr, "management_dialog_shots: cannot write %s\n", screenshot.c_str());
      status = 1;
    }
    ExitMainLoop();
  }

  std::unique_ptr<WREN_translator_class> phrases_;
  std::unique_ptr<Host_form> host_;
  std::unique_ptr<JIV_form_dialog> dialog_;
  std::uint8_t permitted_ = management_sync::growth_stages_and_relative;
  date_phenologic_syncronization sync_date_;
  bool sync_modified_ = false;
  bool discarded_terminate_ = false;
  std::unique_ptr<Tillage_operation> tillage_;
  std::unique_ptr<Residue_operation> residue_;
  std::unique_ptr<Clipping_operation> clipping_;
  std::unique_ptr<Irrigation_operation> irrigation_;
  std::unique_ptr<Inorganic_nitrogen_operation> inorganic_;
  std::unique_ptr<Organic_nitrogen_operation> organic_;
  wxTimer timer_;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(Shots_app);

int main(int argc, char** argv)
{
  if (!parse(argc, argv)) {
    std::fprintf(
        stderr,
        "usage: management_dialog_shots sync|sync-relative|tillage|tillage-new|residue|clip|clip-grazing|"
        "irrigation|inorganic|inorganic-by-hand|organic|organic-by-hand [--screenshot FILE.png]\n");
    return 2;
  }
  const int result = platform::gui::run_window_program("management_dialog_shots");
  return result != 0 ? result : status;
}
