#include "golden_case.hpp"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>

#include "kit/argv.hpp"
#include "kit/files.hpp"

namespace golden {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Every regular file under root, by its path relative to root.
std::map<std::string, std::string> files_under(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = read_file(entry.path());
  return files;
}

struct Redirection {
  fs::path input = "/dev/null", output = "/dev/null", error = "/dev/null";
};

// Runs velca with the arguments in directory and returns its exit status
// (128 + the signal when one ended it).
int run_velca(const fs::path& velca, const std::vector<std::string>& arguments, const fs::path& directory,
              const Redirection& redirection) {
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start velca");
  if (child == 0) {
    const int input = ::open(redirection.input.c_str(), O_RDONLY);
    const int output = ::open(redirection.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int error = ::open(redirection.error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (input < 0 || output < 0 || error < 0 || ::chdir(directory.c_str()) != 0) ::_exit(126);
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(error, STDERR_FILENO);
    testing_support::exec_program(velca.string(), arguments);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) throw std::runtime_error("lost the velca it started");
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

GoldenCase read_golden_case(const fs::path& folder) {
  GoldenCase golden_case;
  golden_case.folder = folder;
  if (!fs::is_regular_file(folder / "command")) throw std::runtime_error((folder / "command").string() + ": missing");
  golden_case.command = words_of(read_file(folder / "command"));
  if (golden_case.command.empty()) throw std::runtime_error((folder / "command").string() + ": names no program");
  if (fs::exists(folder / "boot")) {
    const std::vector<std::string> mode = words_of(read_file(folder / "boot"));
    if (mode.size() != 1 || (mode[0] != "16" && mode[0] != "256"))
      throw std::runtime_error((folder / "boot").string() + ": not 16 or 256");
    golden_case.boot_mode = std::stoi(mode[0]);
  }
  golden_case.mouse_script = fs::exists(folder / "mouse-script");
  golden_case.standard_input = fs::exists(folder / "stdin");
  golden_case.fresh = read_file(folder / "expected/status").empty();
  if (!golden_case.fresh && !fs::is_regular_file(folder / "expected/stdout"))
    throw std::runtime_error((folder / "expected").string() + ": needs status and stdout");
  if (fs::exists(folder / "expected/fails")) {
    std::string reason = read_file(folder / "expected/fails");
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    golden_case.known_failure = reason;
  }
  return golden_case;
}

Outcome run_golden_case(const GoldenCase& golden_case, const fs::path& velca, const fs::path& scratch) {
  const fs::path expected = golden_case.folder / "expected";
  const fs::path work = scratch / "work";
  fs::create_directories(expected);
  fs::remove_all(scratch);
  fs::create_directories(work);
  if (fs::is_directory(golden_case.folder / "files"))
    fs::copy(golden_case.folder / "files", work, fs::copy_options::recursive);
  const std::map<std::string, std::string> before = files_under(work);

  // The machine, the trace and the screenshot live beside the working
  // directory, so that it holds nothing but what the program sees.
  const std::string state = "../machine.state";
  if (golden_case.boot_mode)
    run_velca(velca, {"reset", "--state", state, "--mode", std::to_string(*golden_case.boot_mode)}, work, {});
  std::vector<std::string> run = {"run", "--headless", "--virtual-time", "--state", state};
  if (golden_case.mouse_script) {
    fs::copy_file(golden_case.folder / "mouse-script", scratch / "mouse-script");
    run.insert(run.end(), {"--mouse-script", "../mouse-script"});
  }
  const bool traced = fs::exists(expected / "trace-head");
  if (traced) run.insert(run.end(), {"--trace", "../trace.txt"});
  Outcome outcome;
  for (const auto& entry : fs::directory_iterator(expected)) {
    const std::string name = entry.path().filename().string();
    const std::string head = "screen-at-", tail = ".png";
    if (name.size() <= head.size() + tail.size() || name.rfind(head, 0) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
      continue;
    const std::string when = name.substr(head.size(), name.size() - head.size() - tail.size());
    outcome.screens[name] = scratch / name;
    run.insert(run.end(), {"--screenshot-at", when + "=../" + name});
  }
  run.insert(run.end(), golden_case.command.begin(), golden_case.command.end());
  Redirection redirection{golden_case.standard_input ? golden_case.folder / "stdin" : fs::path("/dev/null"),
                          scratch / "stdout", scratch / "stderr"};

  outcome.status = run_velca(velca, run, work, redirection);
  outcome.standard_output = read_file(scratch / "stdout");
  outcome.standard_error = read_file(scratch / "stderr");
  if (traced) outcome.trace = read_file(scratch / "trace.txt");
  if (fs::exists(expected / "screen.png")) {
    outcome.screens["screen.png"] = scratch / "screen.png";
    run_velca(velca, {"screenshot", "--state", state, outcome.screens["screen.png"].string()}, work, {});
  }
  for (const auto& entry : fs::directory_iterator(expected)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("dump-", 0) != 0) continue;
    const std::string what = name.substr(5);
    const fs::path dump = scratch / name;
    run_velca(velca, {"dump", "--state", state, what}, work, {"/dev/null", dump, "/dev/null"});
    outcome.dumps[what] = read_file(dump);
  }
  for (const auto& [path, bytes] : files_under(work)) {
    const auto was = before.find(path);
    if (was == before.end() || was->second != bytes) outcome.written[path] = bytes;
  }
  for (const auto& [path, bytes] : before)
    if (!fs::exists(work / path)) outcome.removed.push_back(path);
  return outcome;
}

}  // namespace golden
