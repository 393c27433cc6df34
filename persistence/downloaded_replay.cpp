#include "persistence/downloaded_replay.h"

#include "persistence/url_download.h"

DownloadedReplay ReplayFromDownload(const std::string& id, const Download& answer) {
  DownloadedReplay result;
  if (answer.status == 0) return result;
  const std::string what = "replay " + id + ": ";
  if (answer.status == 404) {
    result.problem = what + "no such replay on the score server";
  } else if (!answer.completed || answer.status != 200) {
    result.problem = what + "the score server answered " + std::to_string(answer.status);
  } else {
    std::string problem;
    result.replay = DecodeReplay(answer.body, problem);
    if (!result.replay) result.problem = what + problem;
  }
  return result;
}
