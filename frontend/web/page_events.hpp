// What the page queues for the machine while a program runs, in the order
// the user did it. The page's script reads the kinds' names and numbers from
// the module (velca_page_event_names), so the list is written only here.
#pragma once

namespace frontend {

#define VELCA_PAGE_EVENTS(EVENT) \
  EVENT(move)                    \
  EVENT(button_down)             \
  EVENT(button_up)               \
  EVENT(text)                    \
  EVENT(backspace)               \
  EVENT(enter)                   \
  EVENT(end_of_input)            \
  EVENT(stop)

enum class PageEvent : int {
#define VELCA_PAGE_EVENT_KIND(name) name,
  VELCA_PAGE_EVENTS(VELCA_PAGE_EVENT_KIND)
#undef VELCA_PAGE_EVENT_KIND
};

// The kinds' names, one a line, each line's number the kind's value.
inline constexpr const char* kPageEventNames =
#define VELCA_PAGE_EVENT_NAME(name) #name "\n"
    VELCA_PAGE_EVENTS(VELCA_PAGE_EVENT_NAME)
#undef VELCA_PAGE_EVENT_NAME
    ;

}  // namespace frontend
