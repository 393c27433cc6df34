#pragma once
// The browser build of the game, served as files from one folder: only what
// lies under that folder, with its content type, gzip for clients that take
// it where it pays, validation by ETag and a policy that lets the page run
// its WebAssembly and nothing else. Regular files only, sent from the open
// file as the client takes them, never read whole but to gzip a small one.

#include <optional>
#include <string>
#include <string_view>

#include "server/http_message.h"

class Router;

// The header sent with every file: the page's own scripts, its WebAssembly,
// its own data and pictures decoded from memory; no other origin, no inline
// script, no frames.
extern const char* const kPlayContentSecurityPolicy;

// The path below the prefix as a relative file name, or nothing when it is
// not one the server will open: a ".." or "." segment, an encoded "/", "\"
// or NUL, bad percent-encoding, or a hidden file. "" and a trailing "/"
// name the folder's index.html.
std::optional<std::string> RelativeFilePath(std::string_view pathBelowPrefix);

// "application/wasm" and the like, from the file name's ending.
std::string ContentTypeOf(std::string_view fileName);

// GET and HEAD on /play/...; /play itself redirects to /play/.
void AddPlayRoutes(Router& router, std::string webRoot);
