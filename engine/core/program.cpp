// The program's settings and its end, the working directory, the platform query, the box test.
#include "engine/core/program.h"

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/app_routines.h"
#include "engine/core/errors.h"
#include "engine/core/host.h"

project_settings_record project_settings;

namespace {

bool end_started = false;
int exit_status = 0;
std::string executable_folder;
engine::shutdown_step resource_release = nullptr;
// The engine's file channels. This program opens none, but the shutdown closes whatever is open.
std::array<std::FILE*, 8> file_channels{};

}  // namespace

text_value& app_name_text() {
  static text_value name;
  return name;
}

Number set_current_dir(const text_value& folder) {
  // chdir would see only the part before an embedded zero byte, a folder that was not asked for.
  if (folder.view().find('\0') != std::string_view::npos || ::chdir(folder.c_str()) != 0) {
    set_error_code(error_file_not_found);
    return 0;
  }
  return 1;
}

void end_program() {
  if (end_started) return;
  end_started = true;
  if (HOOK_ON_QUIT != nullptr) HOOK_ON_QUIT();
  if (!executable_folder.empty()) {
    if (::chdir(executable_folder.c_str()) != 0) {
      // The folder is gone: the end goes on from wherever the process stands.
    }
  }
  close_file_channels();
  if (resource_release != nullptr) resource_release();
  // Read last, so that a fatal check failing during the shutdown still decides the status.
  const int status = exit_status;
  if (engine::has_host()) engine::current_host().terminate(status);
  std::exit(status);
}

void close_file_channels() {
  for (std::FILE*& channel : file_channels) {
    if (channel != nullptr) {
      std::fclose(channel);
      channel = nullptr;
    }
  }
  if (const auto hook = engine::current_app_routines().app_shutdown_hook) hook();
}

text_value platform_info_query(const text_value& key) {
  std::string upper(key.view());
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const app_routines& app = engine::current_app_routines();
  text_value (*build_info)() = nullptr;
  if (upper == "COMPILED") build_info = app.build_date_text;
  if (upper == "HOSTID") build_info = app.build_host_id_text;
  if (upper == "VERSION") build_info = app.build_version_text;
  if (build_info != nullptr) return build_info();
  text_value answer;
  if (upper == "PLATFORM") {
    if (engine::has_host()) text_from_cstring(answer, engine::current_host().name());
  } else if (upper == "EXEPATH") {
    answer.bytes() = executable_folder;
  } else if (upper == "CURRENTDIR") {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (!error) answer.bytes() = here.string();
  }
  return answer;
}

namespace {

// The columns (or rows) a box side covers, as a closed span; see boxes_overlap.
struct span {
  double first;
  double last;
};

span covered(double start, double size) {
  const double x = std::trunc(start);
  const double w = std::trunc(size);
  if (std::isnan(w)) return {w, w};
  if (w > 0) return {x, x + w - 1};
  if (w < 0) return {x + w + 1, x};
  return {x, x};
}

// Comparisons with NaN are false, so a NaN argument (or inf - inf) gives no overlap.
bool spans_meet(span a, span b) { return a.first <= b.last && b.first <= a.last; }

}  // namespace

Number boxes_overlap(Number x1, Number y1, Number w1, Number h1, Number x2, Number y2, Number w2,
                     Number h2) {
  const bool columns = spans_meet(covered(x1, w1), covered(x2, w2));
  const bool rows = spans_meet(covered(y1, h1), covered(y2, h2));
  return columns && rows ? 1 : 0;
}

namespace engine {

void set_pending_exit_status(int status) { exit_status = status; }
bool end_under_way() { return end_started; }
const std::string& executable_dir() { return executable_folder; }
void set_executable_dir(std::string dir) { executable_folder = std::move(dir); }
void set_resource_release(shutdown_step step) { resource_release = step; }

void reset_program_state() {
  set_error_code(error_none);
  end_started = false;
  exit_status = 0;
}

}  // namespace engine
