// A C argument vector over words that it owns, for calling a program's main
// in-process: argv[argc] is the null pointer that C promises.
#pragma once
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

}  // namespace testing_support
