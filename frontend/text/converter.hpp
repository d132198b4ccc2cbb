// One iconv conversion between two encodings, kept open for reuse.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace frontend {

class Converter {
 public:
  // Throws Failure (machine) when the system's iconv cannot convert between them.
  Converter(const char* to, const char* from);
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The bytes in the other encoding, or nothing when some of them are not
  // text in the first or have no form in the second.
  std::optional<std::string> convert(std::string_view bytes);

 private:
  void* handle_;
};

}  // namespace frontend
