// A C argument vector over words that it owns, for calling a program's main
// in-process (argv[argc] is the null pointer that C promises), and the same
// words handed to exec in a child process.
#pragma once
#include <unistd.h>

#include <string>
#include <vector>

namespace testing_support {

class Argv {
 public:
  Argv(std::initializer_list<std::string> words) : words_(words) { point(); }
  explicit Argv(std::vector<std::string> words) : words_(std::move(words)) { point(); }
  Argv(const Argv&) = delete;
  Argv& operator=(const Argv&) = delete;

  int argc() const { return static_cast<int>(words_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  void point() {
    for (std::string& word : words_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
  }
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

// In a child process: becomes `program arguments…`, or ends with 127 as a
// shell does when the program cannot be started.
[[noreturn]] inline void exec_program(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  Argv argv(std::move(words));
  ::execv(argv.argv()[0], argv.argv());
  ::_exit(127);
}

}  // namespace testing_support
