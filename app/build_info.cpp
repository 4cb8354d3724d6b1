// The application's build information, answered through the engine's platform query, and the
// routine the engine's shutdown calls last when it closes its file channels.
#include "app/build_info.h"

#ifndef PLURIMETRA_HOST_ID
#error "PLURIMETRA_HOST_ID must be defined by the build (eight decimal digits)"
#endif

namespace {

// Fixed when this file is compiled; the compiler takes SOURCE_DATE_EPOCH for the clock when set.
constexpr char build_date[] = __DATE__;  // "Mmm dd yyyy", a blank before a one-digit day
constexpr char separator[] = "-";
constexpr char build_time[] = __TIME__;  // "hh:mm:ss"
constexpr char host_id[] = PLURIMETRA_HOST_ID;
constexpr char version[] = "000.001";

constexpr bool eight_digits(const char (&s)[9]) {
  for (int i = 0; i < 8; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}
static_assert(sizeof build_date == 12 && sizeof build_time == 9, "unexpected __DATE__ or __TIME__ form");
static_assert(eight_digits(host_id), "PLURIMETRA_HOST_ID must be eight decimal digits");

}  // namespace

text_value build_date_text() {
  // Each answer is joined afresh from the stored texts; the stored characters are never handed out.
  text_value time;
  text_from_cstring(time, build_time);
  text_value date;
  text_from_cstring(date, build_date);
  text_value date_and_separator = text_concat_cstring(date, separator);
  text_value result = text_concat(date_and_separator, time);
  text_release(date_and_separator);
  text_release(date);
  text_release(time);
  return result;
}

text_value build_host_id_text() {
  text_value result;
  text_from_cstring(result, host_id);
  return result;
}

text_value build_version_text() {
  text_value result;
  text_from_cstring(result, version);
  return result;
}

void app_shutdown_hook() {}
