/*
 * Keeps month names, weekday names and other date words as C strings, in the language of the
 * phrase table or in English when there is no translator. One setup pass copies the words into
 * strings held here and points the public pointers at them. The two month lookups run that pass on
 * first use; code that reads the pointers directly must see that it has run.
 */
#include <string>

#include "wren/datetime/date.h"
#include "wren/translator.h"

namespace WREN {

const char* date_month_names[13] = {"",    "???", "???", "???", "???", "???", "???",
                                    "???", "???", "???", "???", "???", "???"};
const char* date_month_abbrevs[13] = {"",    "???", "???", "???", "???", "???", "???",
                                      "???", "???", "???", "???", "???", "???"};
// Nothing here sets this back to false, so when a translator is loaded after the first lookup,
// date_setup_phrases must be called directly for the words to change.
bool date_phrases_setup = false;
const char* date_L_Day = "???";
const char* date_L_Days = "???";
const char* date_L_Day_of_month = "???";
const char* date_L_Day_of_year = "???";
const char* date_L_Month = "???";
const char* date_L_Year = "???";
const char* date_L_Years = "???";
const char* date_L_Date = "???";
const char* date_L_Sunday = "???";
const char* date_L_Monday = "???";
const char* date_L_Tuesday = "???";
const char* date_L_Wednesday = "???";
const char* date_L_Thursday = "???";
const char* date_L_Friday = "???";
const char* date_L_Saturday = "???";

namespace {

// The words of programs without a phrase table.
const char* const english_abbrevs[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Spt", "Oct", "Nov", "Dec"};
const char* const english_names[12] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
const char* const english_weekdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
const char* const english_words[8] = {"Day",   "Days", "Day of the month", "Day of the year", "Month", "Year",
                                      "Years", "Date"};

// The module's own copies, so that the words outlive a reloaded or freed phrase table.
std::string month_name_store[13], month_abbrev_store[13], weekday_store[7], word_store[8];

}  // namespace

void date_setup_phrases()
{
  date_phrases_setup = true;
  const bool from_table = common_translator != nullptr;
  // Months count from 1, the phrases and English arrays from 0: month 3 takes english_names[2],
  // March. Slot 0 keeps its empty text.
  for (int m = 1; m <= 12; ++m) {
    month_name_store[m] =
        from_table ? common_translate(phrase::month_name_first + m - 1) : english_names[m - 1];
    month_abbrev_store[m] =
        from_table ? common_translate(phrase::month_abbrev_first + m - 1) : english_abbrevs[m - 1];
    // Taken after the assignment, which may move the characters. A repeated setup can thus
    // invalidate pointers that callers kept from before.
    date_month_names[m] = month_name_store[m].c_str();
    date_month_abbrevs[m] = month_abbrev_store[m].c_str();
  }
  for (int i = 0; i < 8; ++i)
    word_store[i] = from_table ? common_translate(phrase::date_word_first + i) : english_words[i];
  for (int i = 0; i < 7; ++i)
    weekday_store[i] = from_table ? common_translate(phrase::weekday_first + i) : english_weekdays[i];
  // The order must match english_words and the phrases from date_word_first on: entry 2 ties
  // date_L_Day_of_month to word_store[2].
  const char** words[8] = {&date_L_Day,   &date_L_Days, &date_L_Day_of_month, &date_L_Day_of_year,
                           &date_L_Month, &date_L_Year, &date_L_Years,        &date_L_Date};
  for (int i = 0; i < 8; ++i) *words[i] = word_store[i].c_str();
  const char** weekdays[7] = {&date_L_Sunday,   &date_L_Monday, &date_L_Tuesday, &date_L_Wednesday,
                              &date_L_Thursday, &date_L_Friday, &date_L_Saturday};
  for (int i = 0; i < 7; ++i) *weekdays[i] = weekday_store[i].c_str();
}

const char* date_month_abbrev(int month)
{
  if (!date_phrases_setup) date_setup_phrases();
  // A month outside 1 to 12 gives an empty text, not null.
  return month >= 1 && month <= 12 ? date_month_abbrevs[month] : "";
}

const char* WREN_date_month_name(int month)
{
  if (!date_phrases_setup) date_setup_phrases();
  return month >= 1 && month <= 12 ? date_month_names[month] : "";
}

}  // namespace WREN
