#include "cli/help_format.hpp"

namespace frontend {

HelpFormat::HelpFormat(std::string operands) : operands_(std::move(operands)) {
  label("Positionals", "Arguments");
  column_width(26);
}

std::string HelpFormat::make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const {
  if (mode != CLI::AppFormatMode::All) return CLI::Formatter::make_help(app, name, mode);
  std::string help = CLI::Formatter::make_help(app, name, CLI::AppFormatMode::Normal);
  for (const CLI::App* command : app->get_subcommands([](const CLI::App*) { return true; }))
    help += "\n" + command->get_formatter()->make_help(command, name + " " + command->get_name(), mode);
  return help;
}

std::string HelpFormat::make_usage(const CLI::App* app, std::string name) const {
  std::string usage = "Usage: " + name;
  if (!app->get_options([](const CLI::Option* option) { return option->nonpositional(); }).empty())
    usage += " [OPTIONS]";
  for (const CLI::Option* positional : app->get_options([](const CLI::Option* option) { return option->get_positional(); }))
    usage += " " + make_option_usage(positional);
  const auto commands = const_cast<CLI::App*>(app)->get_subcommands([](CLI::App* sub) { return !sub->get_name().empty(); });
  if (!commands.empty()) usage += " COMMAND [ARGS…]";
  if (!operands_.empty()) usage += " " + operands_;
  return usage + "\n";
}

std::string HelpFormat::make_option_opts(const CLI::Option* option) const {
  if (!option->get_option_text().empty()) return " " + option->get_option_text();
  if (option->get_type_size() == 0 || option->get_positional()) return {};
  // The bare type, without the checks CLI11 appends to it ("INT:INT in [1 - 16]").
  std::string type = option->get_type_name();
  type = type.substr(0, type.find(':'));
  return " " + std::string(type == "INT" || type == "UINT" ? "N" : type);
}

}  // namespace frontend
