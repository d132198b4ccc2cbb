// Pictures in memory: 8-bit RGB, any transparency laid over black, and their
// fitting to the 640 x 400 screen.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace frontend {

// Memory that reads as zero and is taken from the system only where it is
// written: a large block from calloc is pages that Linux hands over at their
// first write, and making room for an element writes nothing into it. So a
// picture of the largest size allowed costs its pixels' pages only as its
// decoder reaches them: a file that claims one and is cut short costs what
// was decoded of it, and a canvas that a small frame leaves black costs
// nothing for the black.
template <typename T>
struct ZeroedOnDemand {
  using value_type = T;
  ZeroedOnDemand() = default;
  template <typename U>
  constexpr ZeroedOnDemand(const ZeroedOnDemand<U>&) noexcept {}
  T* allocate(size_t count) {
    void* memory = std::calloc(count, sizeof(T));
    if (!memory) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, size_t) noexcept { std::free(memory); }
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;  // the zero already there
  }
  template <typename U, typename... Arguments>
  void construct(U* at, Arguments&&... arguments) {
    ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
  }
  friend bool operator==(ZeroedOnDemand, ZeroedOnDemand) { return true; }
};

// Pixel bytes, zero where nothing was written, as std::vector's. Room made
// again within the memory held after a shrink is zeroed by resize, which
// alone can make it.
class PixelBytes : public std::vector<uint8_t, ZeroedOnDemand<uint8_t>> {
 public:
  using vector::vector;
  void resize(size_type count) {
    const size_type before = size();
    const bool in_place = count <= capacity();
    vector::resize(count);
    if (in_place && count > before) std::memset(data() + before, 0, count - before);
  }
  void resize(size_type count, uint8_t value) { vector::resize(count, value); }
};

struct RgbImage {
  int width = 0, height = 0;
  PixelBytes rgb;  // row-major, 3 bytes a pixel
};

// Larger pictures are refused, from the size their header gives, before any
// pixel is decoded.
inline constexpr int kMaxPictureSide = 20000;
inline constexpr long kMaxPicturePixels = 40'000'000;

bool picture_size_allowed(int64_t width, int64_t height);
// "NAME: the picture is W x H pixels, too large to load (…)" when it is not.
void check_picture_size(const std::string& name, int64_t width, int64_t height);

enum class FitMode {
  fit,      // whole picture, aspect kept, black borders
  fill,     // screen covered, aspect kept, the overflow cut off
  stretch,  // whole picture on the whole screen
};

// How tall a PC-98 pixel is on its monitor, for a width of 1: the 640 x 400
// screen fills a 4:3 tube.
inline constexpr double kMonitorPixelHeight = 1.2;

// The picture resampled (by area averaging) to width x height screen pixels,
// each `pixel_height` times as tall as wide (1: square), so that it keeps its
// proportions on a monitor that shows them so. A picture of exactly width x
// height is already in the screen's form and is taken pixel for pixel.
RgbImage fit_picture(const RgbImage& picture, int width, int height, FitMode mode, double pixel_height = 1);

// How many screen pixels one pixel of a picture_width x picture_height
// picture becomes, across and down, when it is fitted as above.
struct FitScale {
  double across, down;
};
FitScale fit_scale(int picture_width, int picture_height, int width, int height, FitMode mode, double pixel_height = 1);

}  // namespace frontend
