#pragma once
// Games whose upload the score server did not take for now (no connection,
// too busy) wait in the data folder's "uploads" folder, one file each, and
// are sent again at the next start. At most kMostQueuedUploads wait; a newer
// one pushes out the oldest.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t kMostQueuedUploads = 16;

struct QueuedUpload {
  std::string name;    // the player's name when the game was played
  std::string ticket;  // its ticket's token
  std::string replay;  // the replay file's bytes
};

// The queue's folder in the given data folder; empty when that is.
std::string UploadQueueFolder(const std::string& dataFolder);

// Writes the upload atomically as a new file, making the folder first, and
// removes the oldest files beyond the bound. False when it cannot be kept;
// else the file's path in `path` when one is given.
bool QueueUpload(const std::string& folder, const QueuedUpload& upload, std::string* path = nullptr);
// The queued files' paths, oldest first.
std::vector<std::string> QueuedUploadFiles(const std::string& folder);
// A queued file's upload; nothing when it is damaged or unreadable.
std::optional<QueuedUpload> ReadQueuedUpload(const std::string& path);
void RemoveQueuedUpload(const std::string& path);

// The file's bytes and back, for the tests.
std::string EncodeQueuedUpload(const QueuedUpload& upload);
std::optional<QueuedUpload> DecodeQueuedUpload(std::string_view bytes);
