/*
 * Converts a string between two character sets with iconv, writing output in 256-byte chunks, and
 * stores the result only when all input converted and the final shift state flushed.
 * PlatUtf8ToBig5 applies it from UTF-8 to code page 950.
 */
#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>

namespace {

bool Convert(const char* to, const char* from, const std::string& in, std::string* out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string result;
  char buffer[256];
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    result.append(buffer, dst - buffer);
    // E2BIG only means the chunk filled; the loop keeps it and calls again, while any other error
    // ends the conversion.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      ok = false;  // a character without a form in the target, or a broken sequence
      break;
    }
  }
  if (ok) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) ok = false;
    result.append(buffer, dst - buffer);
  }
  iconv_close(cd);
  if (ok) *out = std::move(result);
  return ok;
}

}  // namespace

bool PlatUtf8ToBig5(const std::string& utf8, std::string* out) { return Convert("CP950", "UTF-8", utf8, out); }
