#pragma once
// Where a path leads through the symbolic links at its end, so that a file
// kept elsewhere (a dotfiles folder) is replaced where it lives and the link
// stays a link.

#include <optional>
#include <string>

// The path the links at the path's end lead to: the path itself when it is
// not a link, and the last name when that names nothing yet. Nothing, with
// the reason in words for the player, for a loop of links or a link that
// cannot be read.
std::optional<std::string> FollowFinalLinks(const std::string& path, std::string& reason);
