#include <cerrno>
#include <cstdio>
#include <cstring>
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
  };
  auto settings = std::make_shared<Settings>();
  CLI::App* dump = app.add_subcommand("dump", "Print part of the machine state");
  add_state_option(*dump, settings->state);
  dump->add_option("WHAT", settings->what,
                   "text (the text screen as UTF-8), palette, registers, planes (raw 4 x 32,000 bytes), "
                   "packed (raw 256,000 bytes), textvram (raw 4,000 bytes)")
      ->required()
      ->check(CLI::IsMember({"text", "palette", "registers", "planes", "packed", "textvram"}));
  dump->add_option("--page", settings->page, "Graphics page for planes")->transform(decimal())->check(CLI::Range(0, 1));
  dump->callback([settings, &status] {
    std::unique_ptr<pc98::MachineState> state = load_or_boot_state(state_path_or_default(settings->state));
    const std::string& what = settings->what;
    const std::string out = what == "text"        ? text_screen_utf8(state->text)
                            : what == "palette"   ? dump_palette(*state)
                            : what == "registers" ? dump_registers(*state)
                            : what == "planes"    ? dump_planes(*state, settings->page)
                            : what == "packed"    ? dump_packed(*state)
                                                  : dump_text_vram(*state);
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
      throw Failure(FailureKind::bad_input, "standard output", std::strerror(errno));
    status = 0;
  });
}

}  // namespace frontend
