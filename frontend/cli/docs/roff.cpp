#include "cli/docs/roff.hpp"

namespace frontend {
namespace {

std::string escaped_characters(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  return out;
}

std::string guarded_line_starts(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((i == 0 || text[i - 1] == '\n') && (text[i] == '.' || text[i] == '\'')) out += "\\&";
    out += text[i];
  }
  return out;
}

}  // namespace

std::string roff_escape(const std::string& text) { return guarded_line_starts(escaped_characters(text)); }

std::string roff_from_markdown(const std::string& markdown) {
  std::string out;
  for (size_t i = 0; i < markdown.size();) {
    const bool strong = markdown.compare(i, 2, "**") == 0;
    if (markdown[i] == '`' || markdown[i] == '*') {
      const std::string mark = markdown[i] == '`' ? "`" : strong ? "**" : "*";
      const size_t end = markdown.find(mark, i + mark.size());
      if (end != std::string::npos) {
        out += (mark == "*" ? "\\fI" : "\\fB") +
               escaped_characters(markdown.substr(i + mark.size(), end - i - mark.size())) + "\\fR";
        i = end + mark.size();
        continue;
      }
    }
    out += escaped_characters(std::string(1, markdown[i]));
    ++i;
  }
  return guarded_line_starts(out);
}

}  // namespace frontend
