#pragma once
// Bytes as lowercase hex digits, two a byte: ticket fields, MACs, ETags.

#include <cstddef>
#include <string>

std::string HexText(const void* bytes, size_t size);
