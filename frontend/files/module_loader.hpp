// Modules of this build that an executable loads only when first wanted (the
// window, the video encoders), so that no other path maps their libraries.
// Each is found at the same place below the folder of the real executable
// (the one the system runs, once every link to it is followed) in the build
// tree and under the install prefix.
//
// A module says which build made it in an ELF note, owner "Velca" and type
// kModuleNoteType, whose text is "VERSION INTERFACE IDENTITY": the project
// version, the module's interface number (raised whenever what crosses
// between the executable and the module changes) and the build's identity
// (files/build_identity.cmake: a hash of the headers, the compiler and its
// flags, so that two builds of one version with other layouts differ). The
// build gives each module its note (velca_module_note in CMake, through
// VELCA_MODULE_NOTE below). The loader reads the note from the file before
// any of the module's code, its constructors among it, runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace frontend {

inline constexpr char kModuleNoteOwner[] = "Velca";
inline constexpr uint32_t kModuleNoteType = 0x56450001;

// An ELF note as it stands in the file: the owner and the text, each padded
// to four bytes.
template <size_t TextBytes>
struct ModuleNote {
  uint32_t owner_bytes, text_bytes, type;
  char owner[(sizeof kModuleNoteOwner + 3) / 4 * 4];
  char text[(TextBytes + 3) / 4 * 4];
};

// Loads the module at `from_bin` (relative to the real executable's folder),
// found through the one resolver: a regular file of the user's or root's
// that no other user may write (neither every user nor a group but the
// owner's own), whose note names this very build with
// `interface`. The very file checked is loaded, by its descriptor, binding
// every name it takes from the executable at once, so that a module of
// another build fails here and never halfway through a run. Returns the
// table that its entry point `entry` gives. Anything else throws Failure of
// the machine kind, "cannot load the NAME: REASON"; when REASON is a library
// the module needs that is not installed, it names the Debian package that
// holds it.
const void* load_module(const std::string& name, const std::string& from_bin, const char* entry, int interface);

}  // namespace frontend

#define VELCA_MODULE_STRING(x) VELCA_MODULE_STRING_OF(x)
#define VELCA_MODULE_STRING_OF(x) #x

// Defines a module's note, with `text` (a string literal) for its text.
#define VELCA_MODULE_NOTE(text)                                                                                   \
  __attribute__((section(".note.velca.module"), used, aligned(4))) static const ::frontend::ModuleNote<sizeof(text)> \
      velca_module_note = {sizeof ::frontend::kModuleNoteOwner, sizeof(text), ::frontend::kModuleNoteType, "Velca", text}
