// How velca's help reads: each value named for what it is (FILE, N, WxH)
// with nothing after it but the description, and a command's own operands
// (PROGRAM [ARGS…], COMMAND) in its usage line; --help-all every command's
// whole help, however deep.
#pragma once
#include <CLI/CLI.hpp>
#include <string>

namespace frontend {

class HelpFormat : public CLI::Formatter {
 public:
  // `operands` closes the usage line of the command that uses this format,
  // for operands that are not options of its own (what `velca run` hands on).
  explicit HelpFormat(std::string operands = {});

  // --help-all: the command's help, then that of every command below it, each whole.
  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;
  std::string make_usage(const CLI::App* app, std::string name) const override;
  std::string make_option_opts(const CLI::Option* option) const override;

 private:
  std::string operands_;
};

}  // namespace frontend
