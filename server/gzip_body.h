#pragma once
// gzip for answer bodies, with zlib.

#include <string>
#include <string_view>

// The bytes as a gzip stream (RFC 1952).
std::string GzipCompress(std::string_view bytes);

// Whether an Accept-Encoding value takes gzip (not with q=0).
bool AcceptsGzip(std::string_view acceptEncoding);
