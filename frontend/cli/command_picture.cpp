#include <memory>

#include "cli/commands.hpp"
#include "files/failure.hpp"
#include "media/picture_road.hpp"
#include "state/state_file.hpp"

namespace frontend {

void add_picture_command(CLI::App& app, int& status) {
  struct Settings {
    std::optional<std::filesystem::path> state;
    int mode = 16, page = 0;
    bool fit = false, fill = false, stretch = false, no_dither = false;
    bool aspect_4_3 = true;
    std::filesystem::path image;
  };
  auto settings = std::make_shared<Settings>();
  CLI::App* picture = app.add_subcommand("picture", "Put a picture (PNG, JPEG, GIF, BMP or WebP) on the graphics screen");
  add_state_option(*picture, settings->state);
  picture->add_option("--mode", settings->mode, "16 colours (planes, the default) or 256 colours (packed picture)")
      ->option_text("16|256")
      ->transform(decimal())
      ->check(CLI::IsMember({16, 256}));
  CLI::Option* page =
      picture->add_option("--page", settings->page, "Graphics page to draw and show, 0 (default) or 1; 16 colours only")
          ->option_text("N")
          ->transform(decimal())
          ->check(CLI::Range(0, 1));
  auto* fit = picture->add_flag("--fit", settings->fit, "Whole picture, black borders (default)");
  auto* fill = picture->add_flag("--fill", settings->fill, "Cover the screen, cutting off what overflows");
  auto* stretch = picture->add_flag("--stretch", settings->stretch, "Whole picture on the whole screen");
  fit->excludes(fill, stretch);
  fill->excludes(stretch);
  add_aspect_option(*picture, settings->aspect_4_3,
                    "4:3: fitted for the PC-98 monitor, whose pixels are 1.2 times as tall as wide, so that a 4:3 "
                    "photo fills the screen (default); square: as if its pixels were square. A 640 x 400 picture "
                    "is taken pixel for pixel either way");
  picture->add_flag("--no-dither", settings->no_dither, "Reduce the colours without dithering");
  picture->add_option("IMAGE", settings->image, "The picture file (- for standard input)")->required();
  picture->callback([settings, page, &status] {
    if (page->count() && settings->mode == 256)
      throw Failure(FailureKind::usage, "--page is for 16 colours only: the 256-colour screen has one page");
    const PictureSettings look{
        .mode = settings->mode == 256 ? PictureMode::colour256 : PictureMode::colour16,
        .fit = settings->fill ? FitMode::fill : settings->stretch ? FitMode::stretch : FitMode::fit,
        .pixel_height = settings->aspect_4_3 ? kMonitorPixelHeight : 1,
        .dither = !settings->no_dither};
    // Everything that can fail with the picture happens before the state is
    // touched, so that a bad file changes nothing.
    const IndexedPicture reduced = screen_picture(read_picture_file(settings->image, PictureUse::screen), look);
    const std::filesystem::path path = state_path_or_default(settings->state);
    StateLock lock(path);
    std::unique_ptr<pc98::MachineState> state = load_or_boot_state(path);
    show_picture(*state, reduced, settings->page);
    save_state(path, *state);
    status = 0;
  });
}

}  // namespace frontend
