/*
 * Compresses a whole body in one deflate call, and parses Accept-Encoding to decide whether the
 * client takes gzip.
 */
#include "server/gzip_body.h"

#include <zlib.h>

#include <cctype>
#include <stdexcept>

std::string GzipCompress(std::string_view bytes) {
  z_stream stream{};
  // 15 bits of window, +16 for the gzip wrapper rather than zlib's own.
  if (deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  // The buffer is sized to deflateBound plus 32 bytes, so a single Z_FINISH call has room to end
  // the stream.
  std::string out(deflateBound(&stream, uLong(bytes.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  // The whole input is given at once; avail_in is a uInt, so the size is cast down.
  stream.avail_in = uInt(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  const int result = deflate(&stream, Z_FINISH);
  // total_out trims the buffer to what was written. deflateEnd runs before the result check, so
  // the stream's memory is released on failure too.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return out;
}

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Bytes go through unsigned char before tolower, since negative char values other than EOF are
    // undefined for it.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// A q value of zero ("q=0", "q=0.0", "q=0.000") refuses the coding.
bool RefusedByQuality(std::string_view parameters) {
  // The first parameter named q, in either case, decides. For "level=1; q=0.00" the first part is
  // skipped and "0.00" refuses; "q=0.5" accepts. "q = 0" is no q parameter at all, because '='
  // must follow the q directly.
  while (!parameters.empty()) {
    const size_t semicolon = parameters.find(';');
    std::string_view parameter = Trim(parameters.substr(0, semicolon));
    parameters = semicolon == std::string_view::npos ? "" : parameters.substr(semicolon + 1);
    if (parameter.size() < 2 || std::tolower(static_cast<unsigned char>(parameter[0])) != 'q' ||
        parameter[1] != '=')
      continue;
    std::string_view value = Trim(parameter.substr(2));
    // To refuse, the value must start with 0 and hold only dots and zeros after it; an empty value
    // or "1" accepts.
    if (value.empty() || value[0] != '0') return false;
    for (char c : value.substr(1)) {
      if (c != '.' && c != '0') return false;
    }
    return true;
  }
  return false;
}

}  // namespace

bool AcceptsGzip(std::string_view acceptEncoding) {
  while (!acceptEncoding.empty()) {
    const size_t comma = acceptEncoding.find(',');
    const std::string_view item = acceptEncoding.substr(0, comma);
    acceptEncoding = comma == std::string_view::npos ? "" : acceptEncoding.substr(comma + 1);
    const size_t semicolon = item.find(';');
    const std::string_view coding = Trim(item.substr(0, semicolon));
    // Only the first item naming gzip or * counts. For "gzip;q=0, *" the answer is false, and the
    // * is never looked at.
    if (EqualsIgnoringCase(coding, "gzip") || coding == "*") {
      return semicolon == std::string_view::npos || !RefusedByQuality(item.substr(semicolon + 1));
    }
  }
  // An empty header, or one naming neither, takes no gzip.
  return false;
}
