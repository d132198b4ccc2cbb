// What the page's script reads from the module instead of writing it again:
// the event kinds it queues, the pattern kinds the generators make, and the
// release this build is. Each list is one name a line.
#include <emscripten.h>

#include <string>

#include "files/version.hpp"
#include "patterns/pattern_generators.hpp"
#include "web/page_events.hpp"

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* velca_page_event_names() { return frontend::kPageEventNames; }

EMSCRIPTEN_KEEPALIVE const char* velca_page_pattern_kinds() {
  static const std::string kinds = [] {
    std::string lines;
    for (const std::string_view kind : frontend::pattern_kinds()) lines.append(kind).push_back('\n');
    return lines;
  }();
  return kinds.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* velca_page_version() { return frontend::velca_version(); }

}  // extern "C"
