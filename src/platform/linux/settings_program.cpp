/*
 * Finds a program among candidate places and runs it to its end. The candidates are built as full
 * paths without touching the disk, the search asks a caller-supplied test about each in turn, and
 * the run forks, learns through a pipe whether exec worked, then waits for the child.
 */
#include "platform/linux/settings_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace vorn::linux_host {
namespace {

std::string Join(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace

std::vector<std::string> SettingsProgramPlaces(std::string_view own_folder,
                                               std::string_view path_env) {
  std::vector<std::string> places;
  const auto add = [&](std::string_view folder) {
    if (folder.empty() || folder.front() != '/') return;
    std::string place = Join(folder, kSettingsProgramName);
    // Compared as text after Join, so "/usr/bin" and "/usr/bin/" in PATH both count as the place
    // already added.
    if (std::find(places.begin(), places.end(), place) == places.end()) {
      places.push_back(std::move(place));
    }
  };
  add(own_folder);
  add("/usr/bin");
  while (true) {
    const std::size_t colon = path_env.find(':');
    // Without a colon, substr takes the whole rest, so the last entry is added before the loop
    // ends. "/bin::/opt" yields "/bin", "" and "/opt", and `add` drops the empty one.
    add(path_env.substr(0, colon));
    if (colon == std::string_view::npos) break;
    path_env.remove_prefix(colon + 1);
  }
  return places;
}

std::optional<std::string> FindProgram(
    const std::vector<std::string>& places,
    const std::function<bool(const std::string&)>& is_executable) {
  for (const std::string& place : places) {
    if (is_executable(place)) return place;
  }
  return std::nullopt;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  // Folders can carry the execute permission too, hence the regular-file test.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string OwnProgramFolder() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  // readlink writes no terminating zero, so the length must come from `n`.
  std::string path(buffer, static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool RunProgram(const std::string& program, const std::vector<std::string>& args) {
  // These pointers borrow from `program` and `args`. The array is filled before the fork, leaving
  // the child nothing to allocate.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // A pipe closed on a successful exec tells the parent that the program started; a failed
  // exec writes its errno into it instead.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    close(report[0]);
    execv(program.c_str(), argv.data());
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(report[1], &error, sizeof error);
    // _exit skips the exit handlers and stdio buffers the child copied from its parent.
    _exit(127);
  }
  // While the parent held this end open, its read would never see end of file after a successful
  // exec.
  close(report[1]);
  int error = 0;
  ssize_t got;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);

  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    // With no exit status to be had, the pipe alone decides: 0 bytes read means exec succeeded.
    if (errno != EINTR) return got == 0;
  }
  if (got > 0) return false;  // exec failed
  return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
}

}  // namespace vorn::linux_host
