#include "text/converter.hpp"

#include <errno.h>
#include <iconv.h>

#include "files/failure.hpp"

namespace frontend {
namespace {
iconv_t descriptor(void* handle) { return static_cast<iconv_t>(handle); }
}  // namespace

Converter::Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
  if (descriptor(handle_) == reinterpret_cast<iconv_t>(-1))
    throw Failure(FailureKind::machine, std::string("iconv cannot convert ") + from + " to " + to);
}

Converter::~Converter() { iconv_close(descriptor(handle_)); }

std::optional<std::string> Converter::convert(std::string_view bytes) {
  std::string out;
  char buffer[256];
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  iconv(descriptor(handle_), nullptr, nullptr, nullptr, nullptr);
  for (;;) {
    char* next = buffer;
    size_t out_left = sizeof buffer;
    const size_t done = in_left ? iconv(descriptor(handle_), &in, &in_left, &next, &out_left)
                                : iconv(descriptor(handle_), nullptr, nullptr, &next, &out_left);
    out.append(buffer, next);
    if (done != static_cast<size_t>(-1)) {
      if (in_left == 0) return out;
    } else if (errno != E2BIG) {
      return std::nullopt;
    }
  }
}

}  // namespace frontend
