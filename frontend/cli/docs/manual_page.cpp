#include "cli/docs/manual_page.hpp"

#include <cctype>
#include <sstream>
#include <vector>

#include "cli/docs/roff.hpp"
#include "files/version.hpp"

namespace frontend {
namespace {

struct PageName {
  const char* program;
  const char* summary;
};

constexpr PageName kPages[] = {
    {"velca", "run programs on a PC-9801 machine, reset it, look inside, make patterns"},
    {"wipeplay", "erase the PC-98 graphics screen along a dissolve pattern"},
    {"wipemake", "edit a PC-98 screen-dissolve pattern with the mouse"},
};

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string page_head(const std::string& program) {
  const char* summary = "";
  for (const PageName& page : kPages)
    if (program == page.program) summary = page.summary;
  return ".\\\" -*- coding: UTF-8 -*-\n"
         ".\\\" Written at build time from the program's own help and README.md; edit those instead.\n"
         ".TH " + upper(program) + " 1 \"\" \"velca " + velca_version() + "\" \"User Commands\"\n"
         // Where the terminal has no such glyph (the C locale's ASCII): stand-ins.
         ".fchar \\[u2026] ...\n.fchar \\[u00D7] x\n.fchar \\[u2013] -\n"
         ".nh\n.ad l\n.SH NAME\n" + program + " \\- " + roff_escape(summary) + "\n";
}

// A two-column table of the README as tagged paragraphs.
std::string table_section(const char* heading, const std::vector<TableRow>& rows) {
  std::string out = std::string(".SH ") + heading + "\n";
  for (const TableRow& row : rows) out += ".TP\n" + roff_from_markdown(row.term) + "\n" + roff_from_markdown(row.meaning) + "\n";
  return out;
}

std::string readme_sections(const std::string& program, const Readme& readme, bool exit_status_from_readme) {
  std::string out;
  if (exit_status_from_readme) out += table_section("EXIT STATUS", readme_table(readme, "status"));
  out += table_section("FILES", readme_table(readme, "file"));
  out += table_section("ENVIRONMENT", readme_table(readme, "variable"));
  const std::vector<std::string> examples = examples_of(readme, program);
  if (!examples.empty()) {
    out += ".SH EXAMPLES\n.EX\n";
    for (const std::string& line : examples) out += roff_escape(line) + "\n";
    out += ".EE\n";
  }
  out += ".SH SEE ALSO\n";
  std::string others;
  for (const PageName& page : kPages)
    if (program != page.program) others += std::string(others.empty() ? "" : ",\n") + "\\fB" + page.program + "\\fR(1)";
  return out + others + "\n";
}

// "-q,--quiet" and its value: "\fB\-q\fR, \fB\-\-quiet\fR \fIN\fR".
std::string option_term(const CLI::Option& option, const CLI::Formatter& format) {
  std::string names = option.get_name(false, true), term;
  for (size_t start = 0; start <= names.size();) {
    size_t end = names.find(',', start);
    if (end == std::string::npos) end = names.size();
    term += std::string(term.empty() ? "" : ", ") + "\\fB" + roff_escape(names.substr(start, end - start)) + "\\fR";
    start = end + 1;
  }
  const std::string value = format.make_option_opts(&option);
  if (!value.empty()) term += " \\fI" + roff_escape(value.substr(1)) + "\\fR";
  return term;
}

bool is_help_option(const CLI::Option& option) {
  const std::string name = option.get_name();
  return name == "--help" || name == "--help-all";
}

const CLI::Formatter& format_of(const CLI::App& command) {
  return dynamic_cast<const CLI::Formatter&>(*command.get_formatter());
}

// A paragraph of help text, its line breaks kept.
std::string paragraph(const std::string& text) {
  std::string out;
  std::istringstream lines(text);
  std::string line;
  bool first = true;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    out += (first ? "" : ".br\n") + roff_escape(line) + "\n";
    first = false;
  }
  return out;
}

// The command's section: usage, description, operands, options, footer;
// then each command below it.
std::string command_section(CLI::App& command, const std::string& path) {
  const CLI::Formatter& format = format_of(command);
  std::string usage = format.make_usage(&command, path);
  usage = usage.substr(usage.find(": ") + 2);
  usage.erase(usage.find_last_not_of('\n') + 1);
  std::string out = ".SS \"" + roff_escape(usage) + "\"\n" + paragraph(command.get_description());
  for (const CLI::Option* operand : command.get_options([](const CLI::Option* o) { return o->get_positional(); }))
    out += ".TP\n\\fI" + roff_escape(operand->get_name(true)) + "\\fR\n" + roff_escape(operand->get_description()) + "\n";
  for (const CLI::Option* option : command.get_options([](const CLI::Option* o) { return o->nonpositional(); }))
    if (!is_help_option(*option)) out += ".TP\n" + option_term(*option, format) + "\n" + roff_escape(option->get_description()) + "\n";
  if (!command.get_footer().empty()) out += ".PP\n" + paragraph(command.get_footer());
  for (CLI::App* below : command.get_subcommands([](CLI::App*) { return true; }))
    out += command_section(*below, path + " " + below->get_name());
  return out;
}

}  // namespace

std::string velca_manual_page(CLI::App& velca, const Readme& readme) {
  const CLI::Formatter& format = format_of(velca);
  std::string usage = format.make_usage(&velca, velca.get_name());
  usage = usage.substr(usage.find(": ") + 2);
  usage.erase(usage.find_last_not_of('\n') + 1);
  std::string out = page_head(velca.get_name()) + ".SH SYNOPSIS\n" + roff_escape(usage) + "\n";
  out += ".SH DESCRIPTION\n" + paragraph(velca.get_description()) + ".PP\n" + paragraph(velca.get_footer());
  out += ".SH OPTIONS\n";
  for (const CLI::Option* option : velca.get_options([](const CLI::Option* o) { return o->nonpositional(); }))
    out += ".TP\n" + option_term(*option, format) + "\n" + roff_escape(option->get_description()) + "\n";
  out += ".PP\nEvery command also takes \\fB\\-h\\fR, \\fB\\-\\-help\\fR (its help) and \\fB\\-\\-help\\-all\\fR "
         "(its help and that of every command below it).\n";
  out += ".SH COMMANDS\n";
  for (CLI::App* command : velca.get_subcommands([](CLI::App*) { return true; }))
    out += command_section(*command, velca.get_name() + " " + command->get_name());
  return out + readme_sections(velca.get_name(), readme, true);
}

std::string program_manual_page(const std::string& program, const std::string& help, const Readme& readme) {
  std::string out = page_head(program) + ".SH SYNOPSIS\n", body = ".SH DESCRIPTION\n";
  bool exit_status_given = false, in_entry = false;
  std::istringstream lines(help);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Usage: ", 0) == 0) {
      out += roff_escape(line.substr(7)) + "\n";
      continue;
    }
    if (line.empty()) {
      body += ".PP\n";
      in_entry = false;
      continue;
    }
    if (line[0] != ' ' && line.back() == ':') {  // a heading
      in_entry = false;
      if (line.rfind("Options", 0) == 0) {
        body += ".SH OPTIONS\n" + roff_escape(line) + "\n";
      } else if (line == "Exit status:") {
        body += ".SH EXIT STATUS\n";
        exit_status_given = true;
      } else {
        body += ".SS \"" + roff_escape(line.substr(0, line.size() - 1)) + "\"\n";
      }
      continue;
    }
    const size_t text = line.find_first_not_of(' ');
    const size_t gap = line.find("  ", text);
    if (text == 2 && gap != std::string::npos) {  // "  TERM  TEXT"
      body += ".TP\n\\fB" + roff_escape(line.substr(2, gap - 2)) + "\\fR\n" +
              roff_escape(line.substr(line.find_first_not_of(' ', gap))) + "\n";
      in_entry = true;
      continue;
    }
    if ((text > 2) != in_entry) body += ".PP\n";  // an indented paragraph of its own, or text after a list
    if (text <= 2) in_entry = false;
    body += roff_escape(line.substr(text)) + "\n";
  }
  return out + body + readme_sections(program, readme, !exit_status_given);
}

}  // namespace frontend
