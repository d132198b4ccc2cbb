#include <cstdio>
#include <memory>

#include "cli/commands.hpp"
#include "cli/dumps.hpp"
#include "files/failure.hpp"
#include "text/shift_jis.hpp"
#include "state/state_file.hpp"

namespace frontend {

void add_dump_command(CLI::App& app, int& status) {
  struct Settings {
    std::optional<std::filesystem::path> state;
    std::string what;
    int page = 0;
    bool force = false;
  };
  auto settings = std::make_shared<Settings>();
  CLI::App* dump = app.add_subcommand("dump", "Print part of the machine state");
  add_state_option(*dump, settings->state);
  dump->add_option("WHAT", settings->what,
                   "text (the text screen as UTF-8), palette, registers, planes (raw 4 x 32,000 bytes), "
                   "packed (raw 256,000 bytes), textvram (raw 4,000 bytes)")
      ->required()
      ->check(CLI::IsMember({"text", "palette", "registers", "planes", "packed", "textvram"}));
  CLI::Option* page = dump->add_option("--page", settings->page, "Graphics page of planes: 0 (default) or 1")
                          ->option_text("N")
                          ->transform(decimal())
                          ->check(CLI::Range(0, 1));
  dump->add_flag("--force", settings->force, "Print planes, packed and textvram even on a terminal");
  dump->callback([settings, page, &status] {
    const std::string& what = settings->what;
    const bool binary = what == "planes" || what == "packed" || what == "textvram";
    if (page->count() && what != "planes") throw Failure(FailureKind::usage, "--page is for planes only");
    if (settings->force && !binary) throw Failure(FailureKind::usage, "--force is for the binary dumps only");
    if (binary) refuse_terminal_for_binary("dump " + what, settings->force);
    std::unique_ptr<pc98::MachineState> state = load_or_boot_state(state_path_or_default(settings->state));
    const std::string out = what == "text"        ? text_screen_utf8(state->text)
                            : what == "palette"   ? dump_palette(*state)
                            : what == "registers" ? dump_registers(*state)
                            : what == "planes"    ? dump_planes(*state, settings->page)
                            : what == "packed"    ? dump_packed(*state)
                                                  : dump_text_vram(*state);
    std::fwrite(out.data(), 1, out.size(), stdout);  // a failed write is reported as the command ends
    status = 0;
  });
}

}  // namespace frontend
