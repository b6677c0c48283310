#pragma once
// The location editor: a location file's (".loc") description, latitude, weather file,
// monthly mean peak rainfall, evapotranspiration model and wind, on four pages. Saving
// writes the file and its ".htm" validation report, which also says whether the weather
// file is there.
//
// The weather folder and code ("weather_directory", "code") follow the weather file only
// when the user chose a file in the requester of the weather file bar: clearing the name,
// qualifying it, opening its report or help, or a cancelled requester leave them alone.
#include <functional>
#include <memory>
#include <string>

#include "agrotope/cpp/location_report.h"
#include "platform/gui/hosted_document.h"
#include "wren/jiv/record_document.h"

namespace JIV {
class File_bar;
}

namespace location_editor {
// The dialog template's ids.
inline constexpr int dialog = 1601;
inline constexpr int tabs = 1602;
inline constexpr int description_label = 1603;
inline constexpr int description_edit = 1604;
inline constexpr int weather_file_bar = 1605;
inline constexpr int weather_label = 1606;
inline constexpr int latitude_bar = 1607;
inline constexpr int jan_label = 1609;  // to 1620 for December
inline constexpr int jan_edit = 1621;   // to 1632 for December
inline constexpr int peak_rainfall_note = 1633;
inline constexpr int ET_model_label = 1639;
inline constexpr int priestley_taylor_radio = 1640;
inline constexpr int penman_monteith_radio = 1641;
inline constexpr int aridity_factor_bar = 1642;
inline constexpr int wind_height_bar = 1645;
inline constexpr int average_wind_speed_label = 1647;
inline constexpr int windspeed_very_low_radio = 1648;
inline constexpr int windspeed_low_radio = 1649;
inline constexpr int windspeed_medium_high_radio = 1650;
inline constexpr int windspeed_medium_radio = 1651;
inline constexpr int windspeed_high_radio = 1652;
inline constexpr int windspeed_very_high_radio = 1653;
inline constexpr int windspeed_specified_radio = 1654;
inline constexpr int during_spring_summer_bar = 1655;
inline constexpr int during_fall_winter_bar = 1658;
inline constexpr int peak_rain_label = 1661;
inline constexpr int PTC_bar = 1662;
inline constexpr int nimbrel_computed_label = 1667;

const platform::gui::Dialog_templates& templates();
}  // namespace location_editor

class LocationDialog : public JIV::Data_record_dialog {
 public:
  LocationDialog(Valid_location_parameters& record, wxWindow* parent,
                 JIV_hosting hosting = JIV_hosting::panel);

  void SetupWindow() override;
  // Page 4: the seasonal wind bars only for the class "specified". Page 3: the
  // Priestley-Taylor constant only for that model; the aridity factor when the summer VPD
  // slope is 1 (within 0.0001), otherwise the note that it was computed.
  void show_hide_controls() override;
  // After a click of the weather file bar: the bar's status follows the file; the weather
  // folder and code follow a file chosen in its requester.
  virtual void weather_button_clicked();
  // The latitude bar left with a value in its error range: the message is shown and the
  // focus kept there, once for that value.
  bool leave_control(wxWindow* left, wxWindow* entered) override;

  // The weather file bar.
  JIV::File_bar& weather_bar() const;
  // The location file's folder, which its relative weather file name is read from; the
  // document gives it (the weather bar reads its names from there too). Unset: the working
  // folder.
  void set_location_folder(std::function<std::string()> folder);

  Valid_location_parameters& record;

 protected:
  void button_clicked(wxCommandEvent& event) override;

 private:
  class Weather_file_bar;
  std::string location_folder() const;

  Weather_file_bar* weather_file_bar = nullptr;
  std::function<std::string()> folder_of_location;
  wxWindow* latitude_window = nullptr;
  bool latitude_reported = false;
  float latitude_reported_value = 0;
};

class LocationDocument : public JIV::Record_document<Valid_location_parameters> {
 public:
  // The worst status of the last report written.
  Validation_status report_status = unavailable_status;

 protected:
  JIV::Data_record_dialog* make_dialog(wxWindow* parent) override;
  WREN::File_name file_name_for(const std::string& path) const override;
  // The ".htm" report beside the file; the monthly peak rainfall is not demanded.
  void write_report() override;
  // The file becomes the last location used, and its folder the working folder; the
  // weather file names in it are read from that folder, whatever the working folder is
  // later (another document may move it).
  void view_created() override;
};

// The location editor's factory. A new location first asks for a name (starting on
// "noname.loc"); a cancelled requester opens a document without a name, which Save then
// asks for again.
std::unique_ptr<platform::gui::Hosted_document> open_location_editor(const std::string& path);
