#pragma once
// A network of this process's own, for a play-through that runs the game and
// the score server with their defaults: the default port is then free
// whatever else runs on the machine, and nothing outside can be reached.

#include <string>

// Moves this process, and the children it starts from now on, into a
// network namespace of its own whose only interface is a loopback, up.
// Needs root, or user namespaces (this process is then root in its own); must
// run before this process starts a thread. False, with the reason, when the
// system allows neither.
bool EnterPrivateNetwork(std::string* problem);
