#include <iconv.h>

#include <stdexcept>

#include "text/cp932.hpp"

namespace frontend {
namespace {

// One iconv conversion, a character at a time.
class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // One character to the other encoding, or an empty string where it has no form there.
  std::string convert(std::string_view bytes) {
    char output[16];
    char* in = const_cast<char*>(bytes.data());
    size_t in_left = bytes.size();
    char* out = output;
    size_t out_left = sizeof output;
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(handle_, &in, &in_left, &out, &out_left) == static_cast<size_t>(-1) || in_left != 0) return {};
    return std::string(output, out);
  }

 private:
  iconv_t handle_;
};

}  // namespace

std::string cp932_character_to_utf8(std::string_view bytes) {
  static Converter to_unicode("UTF-8", "CP932");
  return to_unicode.convert(bytes);
}

std::string utf8_character_to_cp932(std::string_view character) {
  static Converter to_shift_jis("CP932", "UTF-8");
  return to_shift_jis.convert(character);
}

}  // namespace frontend
