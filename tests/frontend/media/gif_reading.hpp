// Reads a recorded GIF back as whole pictures, for the recording tests.
#pragma once
#include <gif_lib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc98/machine_state.hpp"

struct GifPlayback {
  int plays = 1;  // how often a viewer plays it (the loop block counts the repeats); 0: forever
  int width = 0, height = 0;
  std::vector<int> delays_cs;
  std::vector<std::vector<pc98::Rgb>> pictures;  // the whole picture a viewer shows after each frame
};

inline GifPlayback read_gif(const std::filesystem::path& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) throw std::runtime_error("cannot open " + path.string());
  if (DGifSlurp(gif) == GIF_ERROR) throw std::runtime_error("cannot read " + path.string());
  GifPlayback playback;
  playback.width = gif->SWidth;
  playback.height = gif->SHeight;
  std::vector<pc98::Rgb> canvas(size_t(gif->SWidth) * gif->SHeight);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e)
      if (image.ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE &&
          std::string(reinterpret_cast<char*>(image.ExtensionBlocks[e].Bytes), 11) == "NETSCAPE2.0") {
        const GifByteType* loop = image.ExtensionBlocks[e + 1].Bytes;
        const int repeats = loop[1] | loop[2] << 8;
        playback.plays = repeats == 0 ? 0 : repeats + 1;
      }
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    playback.delays_cs.push_back(control.DelayTime);
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    for (int y = 0; y < image.ImageDesc.Height; ++y)
      for (int x = 0; x < image.ImageDesc.Width; ++x) {
        const int index = image.RasterBits[y * image.ImageDesc.Width + x];
        if (index == control.TransparentColor) continue;
        const GifColorType& colour = map->Colors[index];
        canvas[size_t(image.ImageDesc.Top + y) * gif->SWidth + image.ImageDesc.Left + x] = {colour.Red, colour.Green,
                                                                                          colour.Blue};
      }
    playback.pictures.push_back(canvas);
  }
  DGifCloseFile(gif, &error);
  return playback;
}
