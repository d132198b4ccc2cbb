// The format of a picture file from its first bytes. Only the formats the
// gate reads are taken; for anything else the signature of what it most
// likely is gives the message a name, so that a drawing, an archive or a
// compressed file is refused as what it is, whatever its own name says.
#include <algorithm>
#include <cctype>

#include "media/picture_formats.hpp"

namespace frontend {
namespace {

bool starts(std::string_view bytes, std::string_view signature, size_t at = 0) {
  return bytes.size() >= at + signature.size() && bytes.substr(at, signature.size()) == signature;
}

// What a file of another kind is, by its signature.
struct Signature {
  std::string_view bytes;
  size_t at;
  const char* looks_like;
};
constexpr std::string_view operator""_b(const char* text, size_t size) { return {text, size}; }
constexpr Signature kOthers[] = {
    {"\x1F\x8B"_b, 0, "gzip-compressed data"},
    {"BZh"_b, 0, "bzip2-compressed data"},
    {"\xFD" "7zXZ\x00"_b, 0, "xz-compressed data"},
    {"\x28\xB5\x2F\xFD"_b, 0, "zstd-compressed data"},
    {"LZIP"_b, 0, "lzip-compressed data"},
    {"\x1F\x9D"_b, 0, "compress'd data"},
    {"\x5D\x00\x00"_b, 0, "LZMA-compressed data"},
    {"PK\x03\x04"_b, 0, "a ZIP archive"},
    {"7z\xBC\xAF\x27\x1C"_b, 0, "a 7-Zip archive"},
    {"Rar!\x1A\x07"_b, 0, "a RAR archive"},
    {"ustar"_b, 257, "a tar archive"},
    {"ID3"_b, 0, "audio with an ID3 tag"},
    {"II*\x00"_b, 0, "a TIFF picture"},
    {"MM\x00*"_b, 0, "a TIFF picture"},
    {"II+\x00"_b, 0, "a BigTIFF picture"},
    {"MM\x00+"_b, 0, "a BigTIFF picture"},
    {"\x00\x00\x01\x00"_b, 0, "a Windows icon"},
    {"\x00\x00\x02\x00"_b, 0, "a Windows cursor"},
    {"8BPS"_b, 0, "a Photoshop document"},
    {"\x00\x00\x00\x0CjP  \x0D\x0A\x87\x0A"_b, 0, "a JPEG 2000 picture"},
    {"\xFF\x4F\xFF\x51"_b, 0, "a JPEG 2000 picture"},
    {"\xFF\x0A"_b, 0, "a JPEG XL picture"},
    {"\x00\x00\x00\x0CJXL \x0D\x0A\x87\x0A"_b, 0, "a JPEG XL picture"},
    {"ftypavi"_b, 4, "an AVIF picture"},
    {"ftypheic"_b, 4, "a HEIF picture"},
    {"ftypheix"_b, 4, "a HEIF picture"},
    {"ftypmif1"_b, 4, "a HEIF picture"},
    {"ftypmsf1"_b, 4, "a HEIF picture"},
    {"ftyp"_b, 4, "an MP4 or QuickTime file"},
    {"RIFF"_b, 0, "a RIFF file that is no WebP picture (a sound or a video)"},
    {"FORM"_b, 0, "an IFF file"},
    {"%PDF"_b, 0, "a PDF document"},
    {"%!"_b, 0, "a PostScript document"},
    {"\x76\x2F\x31\x01"_b, 0, "an OpenEXR picture"},
    {"#?RADIANCE"_b, 0, "a Radiance HDR picture"},
    {"#?RGBE"_b, 0, "a Radiance HDR picture"},
    {"DDS "_b, 0, "a DirectDraw surface"},
    {"qoif"_b, 0, "a QOI picture"},
    {"farbfeld"_b, 0, "a farbfeld picture"},
    {"FLIF"_b, 0, "a FLIF picture"},
    {"\xD7\xCD\xC6\x9A"_b, 0, "a Windows metafile"},
    {"\x7F" "ELF"_b, 0, "a program (ELF)"},
    {"#!"_b, 0, "a script"},
    {"/* XPM */"_b, 0, "an XPM picture"},
    {"#define "_b, 0, "an XBM picture"},
    {"P1"_b, 0, "a PBM bitmap (plain)"},
    {"P4"_b, 0, "a PBM bitmap"},
    {"P2"_b, 0, "a plain (text) PGM picture: only binary PGM (P5) is read"},
    {"P3"_b, 0, "a plain (text) PPM picture: only binary PPM (P6) is read"},
    {"P7"_b, 0, "a PAM picture"},
    {"PF"_b, 0, "a PFM picture"},
    {"Pf"_b, 0, "a PFM picture"},
};

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Markup and text, judged by the first few kilobytes: an SVG or XPM file may
// open with a comment, a byte-order mark or blank lines.
std::string looks_like_text(std::string_view bytes) {
  const std::string head = lower(bytes.substr(0, kSniffedBytes));
  if (head.find("<svg") != std::string::npos) return "an SVG drawing";
  if (head.find("/* xpm */") != std::string::npos) return "an XPM picture";
  if (head.find("<!doctype html") != std::string::npos || head.find("<html") != std::string::npos)
    return "an HTML page";
  if (head.find("<?xml") != std::string::npos) return "an XML document";
  const std::string_view sample = bytes.substr(0, 512);
  const bool text = std::all_of(sample.begin(), sample.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 || byte == '\n' || byte == '\r' || byte == '\t' || byte == '\f';
  });
  return text ? "text" : "";
}

// "BM" then, at 14, the size of one of the BMP info headers that were ever
// defined (Windows, OS/2).
bool is_bmp_header(std::string_view bytes) {
  if (bytes.size() < 18) return false;
  const uint32_t size = uint32_t(uint8_t(bytes[14])) | uint32_t(uint8_t(bytes[15])) << 8 |
                        uint32_t(uint8_t(bytes[16])) << 16 | uint32_t(uint8_t(bytes[17])) << 24;
  for (const uint32_t known : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u})
    if (size == known) return true;
  return false;
}

// Whether the bytes end within `signature`: a picture cut short before its
// signature is whole. One byte says so only where it cannot begin a text.
bool ends_within(std::string_view bytes, std::string_view signature) {
  const bool telling = bytes.size() >= 2 || (!bytes.empty() && static_cast<unsigned char>(bytes[0]) >= 0x80);
  return telling && bytes.size() < signature.size() && signature.substr(0, bytes.size()) == bytes;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

Sniffed sniff_picture(std::string_view bytes) {
  if (bytes.empty()) return {PictureFormat::other, "an empty file"};
  if (starts(bytes, "\x89PNG\r\n\x1A\n")) return {PictureFormat::png, ""};
  if (starts(bytes, "\xFF\xD8\xFF")) return {PictureFormat::jpeg, ""};
  if (starts(bytes, "GIF87a") || starts(bytes, "GIF89a")) return {PictureFormat::gif, ""};
  if (starts(bytes, "BM") && is_bmp_header(bytes)) return {PictureFormat::bmp, ""};
  if (starts(bytes, "RIFF") && starts(bytes, "WEBP", 8)) return {PictureFormat::webp, ""};
  if (bytes.size() > 2 && (starts(bytes, "P5") || starts(bytes, "P6")) && blank(bytes[2]))
    return {bytes[1] == '5' ? PictureFormat::pgm : PictureFormat::ppm, ""};
  // Cut short within the signature: the format's reader says so.
  if (ends_within(bytes, "\x89PNG\r\n\x1A\n")) return {PictureFormat::png, ""};
  if (ends_within(bytes, "\xFF\xD8\xFF")) return {PictureFormat::jpeg, ""};
  if (ends_within(bytes, "GIF87a") || ends_within(bytes, "GIF89a")) return {PictureFormat::gif, ""};
  if (bytes.size() < 18 && (starts(bytes, "BM") || ends_within(bytes, "BM"))) return {PictureFormat::bmp, ""};
  if (bytes.size() < 12 && (ends_within(bytes, "RIFF") ||
                            (starts(bytes, "RIFF") && std::string_view("WEBP").starts_with(bytes.substr(std::min<size_t>(bytes.size(), 8))))))
    return {PictureFormat::webp, ""};
  for (const Signature& other : kOthers)
    if (starts(bytes, other.bytes, other.at)) return {PictureFormat::other, other.looks_like};
  return {PictureFormat::other, looks_like_text(bytes)};
}

}  // namespace frontend
