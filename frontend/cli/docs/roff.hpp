// Text into the man macros' roff: escapes, and the README's Markdown inline
// forms (`code` in bold, *words* in italics). Hand-written because no Debian
// library writes roff; the subset here is what the pages use.
#pragma once
#include <string>

namespace frontend {

// Plain text, escaped so that troff shows it as it is: backslashes, hyphens
// (ASCII hyphens, so that options copy as typed), and a dot or quote that
// starts a line, which troff would read as a request.
std::string roff_escape(const std::string& text);

// Markdown inline text: `code` and **strong** in bold, *emphasis* in
// italics, the rest escaped as above.
std::string roff_from_markdown(const std::string& markdown);

}  // namespace frontend
