// What the window module hands the executable that loads it. The window wing
// is built as a shared module (lib/velca/window.so beside bin/) that an
// executable loads the first time it opens a window, so that no other path
// maps SDL. Its one C entry point gives this table; the module takes the rest
// of the front end from the executable itself. Both sides must come from the
// same build: the module says which in an ELF note, "Velca" of type
// kWindowNoteType, whose text is "VERSION INTERFACE IDENTITY" (the project
// version, kWindowModuleInterface and the build identity that
// build_identity.cmake makes), and the loader reads the note from the file
// before any of the module's code runs.
#pragma once
#include <cstdint>
#include <memory>

#include "headless/headless_host.hpp"
#include "window/window.hpp"

// Raised whenever what crosses between the executable and the module changes.
#define VELCA_WINDOW_MODULE_INTERFACE 3  // 3: the build's identity in a note, no longer in the table

namespace frontend {

inline constexpr int kWindowModuleInterface = VELCA_WINDOW_MODULE_INTERFACE;
inline constexpr uint32_t kWindowNoteType = 0x56570001;  // "VW" 1
inline constexpr char kWindowNoteOwner[] = "Velca";

struct WindowModule {
  // The window host, acting as `headless` (which it borrows) until its window opens.
  std::unique_ptr<WindowedHost> (*make_window_host)(const WindowHostOptions& options, HeadlessHost& headless);
};

// An ELF note as it stands in the file: the owner and the text, each padded
// to four bytes.
template <size_t TextBytes>
struct WindowNote {
  uint32_t owner_bytes, text_bytes, type;
  char owner[(sizeof kWindowNoteOwner + 3) / 4 * 4];
  char text[(TextBytes + 3) / 4 * 4];
};

}  // namespace frontend

#define VELCA_WINDOW_STRING(x) VELCA_WINDOW_STRING_OF(x)
#define VELCA_WINDOW_STRING_OF(x) #x

// Defines the module's note, with `text` (a string literal) for its text.
#define VELCA_WINDOW_NOTE(text)                                                                                    \
  __attribute__((section(".note.velca.window"), used, aligned(4))) static const ::frontend::WindowNote<sizeof(text)> \
      velca_window_note = {sizeof ::frontend::kWindowNoteOwner, sizeof(text), ::frontend::kWindowNoteType, "Velca", text}

// The module's entry point; the loader looks it up by this name.
extern "C" const frontend::WindowModule* velca_window_module();
